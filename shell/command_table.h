#pragma once
// Every command of the main window in one table: its caption, tooltip,
// picture and default key, whether it needs an open project, and where it
// appears. The menu bar, both tool bars, the tree's context menu, the
// accelerators, the tooltips and the commands that need a project are all
// built from it: a command is one row here and one handler.
//
// A place is a list of slots counted from 0. A row names its slot in each
// place it appears in; the places' own entries (submenus, the structure
// selector) take slots of their own, and a slot that nobody takes is a
// separator.

#include "rk_shortcut_key.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace NemvoDeveloper {

// The popup menus of the menu bar and the submenus inside them.
enum class MenuId { kNone, kFile, kHistory, kProject, kBuild, kStructures, kRun, kTools, kFolder, kExternal, kHelp, kTest };

struct MenuSlot {
    MenuId menu = MenuId::kNone;
    int slot = 0;
};

struct CommandRow {
    int id;
    // The menu items' caption, without the key; "" for a button alone.
    const char* caption;
    // The tool bar buttons' tooltip; "" without a button.
    const char* tooltip;
    // The shared icon of its items and buttons; 0 for none.
    int icon;
    // Shown after the caption and in the accelerators; none when its key
    // code is 0.
    RkShortcutKey key;
    bool needsProject;
    MenuSlot menu;
    std::optional<int> mainBar;
    std::optional<int> treeBar;
    std::optional<int> contextMenu;
};

std::span<const CommandRow> CommandTable();
const CommandRow* FindCommand(int id);

// The caption of the command's menu items: the caption, then "\b" and the
// key's text when it has a key ("\b" right-aligns it in the menu).
std::string MenuCaption(const CommandRow& row);
// "Ctrl+N", "F5", "Shift+F4": the keys that menus show, in the program's own
// words rather than the system's key names.
std::string MenuKeyText(RkShortcutKey key);

// The rows of a place by slot, at least minimumSize slots long: nullptr
// where no row is (a separator or one of the place's own entries).
std::vector<const CommandRow*> SlotsOf(std::optional<int> CommandRow::*place, size_t minimumSize = 0);
std::vector<const CommandRow*> SlotsOf(MenuId menu, size_t minimumSize = 0);

}  // namespace NemvoDeveloper
