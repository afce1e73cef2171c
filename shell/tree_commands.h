#pragma once
// The commands of the project tree (open a file, add new and existing
// files, move up and down, rename a folder), what the tree's selection
// enables, its mouse (context menu, double click) and its drag and drop.

#include "command_site.h"
#include "main_tree.h"
#include "tree_context_menu.h"
#include "tree_drag_drop.h"

#include <string>

namespace NemvoDeveloper {

class TreeCommands {
public:
    // The drag-and-drop objects (and OLE) live from here on.
    TreeCommands(CommandSite& site, MainTree& tree, TreeContextMenu& contextMenu);

    // Once the main window and its tree exist.
    void Register();
    // With a project every context-menu item is on, then the selection
    // decides; without one all are off.
    void SetProjectOpen(bool open);

private:
    void RegisterCommands();
    void RegisterNotifications();
    void RegisterKeys();
    RkWindow::WMResult OnTreeNotify(NMHDR* header);
    // F2, Delete and Enter run their commands; true for those keys.
    bool RunKeyCommand(WORD key);

    void OpenSelectedFile();
    void AddNewFile();
    void AddExistingFiles();
    // Adds the file when it lies under the project folder, else says why
    // not; true when added.
    bool AddFile(const std::string& path);
    void ShowSelectionState();
    void ShowContextMenu();
    // From the keyboard: below the selected item's label.
    void ShowContextMenuAtSelection();
    void Drop(const ElementItem& dragged, const ElementItem& target);

    CommandSite& site_;
    MainTree& tree_;
    TreeContextMenu& contextMenu_;
    TreeDragDrop dragDrop_;
    // A double click whose first click opened or closed a folder opens no
    // file. Moves expand folders too; only a click of the user starts anew.
    bool toggledSinceClick_ = false;
};

}  // namespace NemvoDeveloper
