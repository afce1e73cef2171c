/*
 * Connects the project tree to the main window's command site. Menu commands, tree notifications,
 * keys and drag and drop all end in TreeCommands methods, which act on MainTree and the Project
 * and call MarkModified after each change. ShowSelectionState runs on each selection change and
 * sets which commands and which context-menu item are enabled. Register must run once the window
 * and its tree exist. The drop target registered there is revoked in the main window's destroy
 * handler. Keys become posted WM_COMMAND messages, so they take the same route as menu clicks.
 */
#include "tree_commands.h"

#include "command_ids.h"
#include "file_input_dialog.h"
#include "rk_handle.h"
#include "rk_handled.h"
#include "rk_os.h"
#include "rk_path.h"
#include "rk_shell_execute.h"
#include "rk_wide_text.h"

namespace NemvoDeveloper {

using namespace CommandId;

namespace {

// True only for a non-null item whose element is of type T; for example, Holds<Project::File> is
// false on a folder.
template <typename T>
bool Holds(const ElementItem& item)
{
    return !item.IsNull() && dynamic_cast<const T*>(item.GetValue()) != nullptr;
}

// Opened for appending and closed at once: an existing file keeps its
// content. A typed path may name folders that do not exist yet; they are
// made first. A file that cannot be made stays in the project all the same.
void CreateFileIfMissing(const std::string& path)
{
    const std::string folder = GetDirectoryPart(path);
    if (!IsDirectory(folder)) {
        RkOs::CreateDirectories(folder);
    }
    // OPEN_ALWAYS makes the file only when it is absent. The call's result is not looked at, in
    // keeping with the rule above.
    const RkHandle file(::CreateFileW(RkToWide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

// dragDrop_ reports each finished drop back to Drop, which decides and performs the move.
TreeCommands::TreeCommands(CommandSite& site, MainTree& tree, TreeContextMenu& contextMenu)
    : site_(site),
      tree_(tree),
      contextMenu_(contextMenu),
      dragDrop_(tree_, [this](const ElementItem& dragged, const ElementItem& target) { Drop(dragged, target); })
{
}

void TreeCommands::Register()
{
    RegisterCommands();
    RegisterNotifications();
    RegisterKeys();
    // Comes after the handlers because it needs the tree's window handle, and it must precede any
    // drag.
    dragDrop_.RegisterTarget();
    // The main window goes before its children: the tree still exists.
    site_.GetWindow().OnDestroy(
        [this] {
            // The target has to be revoked while the tree's window still exists. CallDefault lets
            // the main window's own destroy handling go on.
            dragDrop_.RevokeTarget();
            return RkWindow::WMResult{RkWindow::WMResult::CallDefault, 0};
        },
        true);
}

void TreeCommands::RegisterCommands()
{
    site_.OnCommand(kOpenFile, [this] { OpenSelectedFile(); });
    site_.OnCommand(kAddNewFile, [this] { AddNewFile(); });
    site_.OnCommand(kAddExistingFiles, [this] { AddExistingFiles(); });
    site_.OnCommand(kMoveDown, [this] {
        tree_.MoveSelectionDown();
        // A move changes the project's order, so the project is marked modified at once.
        site_.MarkModified();
    });
    site_.OnCommand(kMoveUp, [this] {
        tree_.MoveSelectionUp();
        site_.MarkModified();
    });
    // This only starts the in-place edit; the project is marked modified when TVN_ENDLABELEDITW
    // reports a change.
    site_.OnCommand(kRenameFolder, [this] { tree_.EditSelectedLabel(); });
}

void TreeCommands::RegisterNotifications()
{
    // Every WM_NOTIFY from the child with id kTreeWindow is handed to OnTreeNotify.
    site_.GetWindow().AddNotifyHandler(kTreeWindow, [this](NMHDR* header) { return OnTreeNotify(header); });
}

// F2, Delete and Enter run their commands; Shift+F10 and the menu key open
// the context menu, as every Windows program takes them. The menu key comes
// as the platform's keyboard context menu; Shift+F10 is handled here whole,
// so that the default procedure makes no second menu of it.
void TreeCommands::RegisterKeys()
{
    tree_.AddMessageHandler(
        WM_KEYDOWN,
        [this](WPARAM key, LPARAM) {
            // Keys that run a command are swallowed; any other key, such as an arrow, gets the
            // tree's default handling.
            return RunKeyCommand(static_cast<WORD>(key)) ? RkHandled()
                                                         : RkWindow::WMResult{RkWindow::WMResult::CallDefault, 0};
        },
        true);
    // Shift+F10 on its press; its release would open the menu bar.
    for (const UINT message : {WM_SYSKEYDOWN, WM_SYSKEYUP}) {
        tree_.AddMessageHandler(
            message,
            [this, message](WPARAM key, LPARAM) {
                // The high bit of GetKeyState is set while Shift is down. F10 alone, or any other
                // system key, keeps its default meaning.
                if (key != VK_F10 || (::GetKeyState(VK_SHIFT) & 0x8000) == 0) {
                    return RkWindow::WMResult{RkWindow::WMResult::CallDefault, 0};
                }
                // Both the press and the release are swallowed, but only the press opens the menu,
                // so one Shift+F10 gives one menu.
                if (message == WM_SYSKEYDOWN) {
                    ShowContextMenuAtSelection();
                }
                return RkHandled();
            },
            true);
    }
    tree_.AddMessageHandler(
        WM_CONTEXTMENU,
        [this](WPARAM, LPARAM position) {
            // A menu asked for by key comes without a point.
            if (static_cast<short>(LOWORD(position)) != -1 || static_cast<short>(HIWORD(position)) != -1) {
                // Coordinates other than (-1, -1) come from the mouse and are left to the default
                // handling.
                return RkWindow::WMResult{RkWindow::WMResult::CallDefault, 0};
            }
            ShowContextMenuAtSelection();
            return RkHandled();
        },
        true);
}

bool TreeCommands::RunKeyCommand(WORD key)
{
    // A key counts only without Ctrl or Alt, because GetKeyState is negative while a key is held.
    // So Ctrl+Delete or Alt+Enter fall through to the default.
    constexpr std::pair<WORD, int> kKeyCommands[] = {
        {VK_F2, kRenameFolder}, {VK_DELETE, kRemove}, {VK_RETURN, kOpenFile}};
    for (const auto& [commandKey, command] : kKeyCommands) {
        if (key == commandKey && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
            // The command's own route, which refuses it while it is off.
            site_.GetWindow().PostMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
            return true;
        }
    }
    return false;
}

RkWindow::WMResult TreeCommands::OnTreeNotify(NMHDR* header)
{
    switch (header->code) {
    case TVN_SELCHANGEDW:
        ShowSelectionState();
        return RkHandled();
    // A click starts a new count. An expand or collapse after it marks the double click that
    // follows as a toggle rather than an open.
    case NM_CLICK:
        toggledSinceClick_ = false;
        return RkHandled();
    case TVN_ITEMEXPANDEDW:
        toggledSinceClick_ = true;
        return RkHandled();
    case NM_RCLICK:
        ShowContextMenu();
        // Nonzero tells the tree that the right click is handled, so the tree does no default
        // processing of it.
        return RkHandled(TRUE);
    case NM_DBLCLK:
        if (!toggledSinceClick_) {
            OpenSelectedFile();
        }
        return RkHandled();
    case TVN_BEGINDRAGW: {
        const auto* drag = reinterpret_cast<const NMTREEVIEWW*>(header);
        // The notification gives the item and the start point. DragItem runs the whole OLE drag
        // loop before it returns.
        dragDrop_.DragItem(ElementItem(RkTreeItem(&tree_, drag->itemNew.hItem)), drag->ptDrag);
        return RkHandled();
    }
    case TVN_BEGINLABELEDITW:
        // For this notification TRUE cancels the edit, so an edit starts only where BeginLabelEdit
        // allows it.
        return RkHandled(tree_.BeginLabelEdit(*reinterpret_cast<const NMTVDISPINFOW*>(header)) ? FALSE : TRUE);
    case TVN_ENDLABELEDITW:
        // FALSE stops the tree from applying the typed text itself. The project is marked modified
        // only when EndLabelEdit reports that it changed something.
        if (tree_.EndLabelEdit(*reinterpret_cast<const NMTVDISPINFOW*>(header))) {
            site_.MarkModified();
        }
        return RkHandled(FALSE);
    default:
        return {RkWindow::WMResult::CallDefault, 0};
    }
}

// ---------------------------------------------------------------- commands

void TreeCommands::OpenSelectedFile()
{
    const ElementItem selected = tree_.GetSelectedItem();
    // Only file items open. Enter and double click also lead here.
    if (!Holds<Project::File>(selected)) {
        return;
    }
    const std::string& text = selected.GetValue()->GetText();
    const std::string folder = site_.GetDeveloper().GetProjectFolderPath();
    // The stored text is relative to the project, so the project folder is passed as the working
    // folder, where that name resolves.
    if (!RkShellExecute(&site_.GetWindow(), "", text, "", folder, SW_SHOWDEFAULT)) {
        site_.ShowError("ファイルを開けませんでした。\r\nファイル : " + text, "ファイルオープンエラー");
    }
}

bool TreeCommands::AddFile(const std::string& path)
{
    Project& project = site_.GetDeveloper().GetProject();
    // A result that is still absolute, or that climbs out with "..\", lies outside the project
    // folder. For example, with project C:\p, C:\p\src\a.c gives src\a.c and is added, while
    // C:\q\a.c gives ..\q\a.c and is refused.
    const std::string relative = project.MakeRelativePath(path);
    if (!IsRelative(relative) || relative.starts_with("..\\")) {
        site_.ShowError("プロジェクトにはプロジェクトフォルダ配下のファイルのみ追加できます。\r\nファイル : " + path,
                         "ファイル追加エラー");
        return false;
    }
    // The element that Project::AddFile returns is the one the tree shows, stored under its
    // canonical relative path.
    tree_.AddElement(project.AddFile(Canonicalize(relative)));
    site_.MarkModified();
    return true;
}

void TreeCommands::AddNewFile()
{
    FileInputDialog dialog(site_.GetDeveloper().GetProjectFolderPath());
    // Cancelling (any result other than 1) or a refused path returns early, so no file is made
    // outside the project.
    if (dialog.ShowDialog(&site_.GetWindow()) != 1 || !AddFile(dialog.GetPath())) {
        return;
    }
    // A typed relative path names a file under the project folder, not under
    // the program's current folder.
    const Project& project = site_.GetDeveloper().GetProject();
    CreateFileIfMissing(project.GetAbsolutePath(project.MakeRelativePath(dialog.GetPath())));
}

void TreeCommands::AddExistingFiles()
{
    RkOpenFileDialog dialog;
    dialog.SetMultipleSelection(true);
    dialog.SetInitialFolder(site_.GetDeveloper().GetProjectFolderPath());
    AddSourceFileFilters(dialog);
    if (!dialog.Show(&site_.GetWindow())) {
        return;
    }
    // Each chosen file is checked on its own: one outside the project shows its error, and the
    // rest are still added.
    for (const std::string& path : dialog.GetChosenPaths()) {
        AddFile(path);
    }
}

// ---------------------------------------------------------------- selection

void TreeCommands::SetProjectOpen(bool open)
{
    if (open) {
        ShowSelectionState();
    } else {
        // Without a project, only the external-program item is switched off here.
        contextMenu_.GetExternalProgramItem().SetEnabled(false);
    }
}

void TreeCommands::ShowSelectionState()
{
    const ElementItem selected = tree_.GetSelectedItem();
    const bool isFolder = Holds<Project::Directory>(selected);
    const bool isFile = Holds<Project::File>(selected);
    // A folder can be removed only while it has no children. An item that is neither a file nor a
    // folder turns all five commands off.
    const bool removable = isFile || (isFolder && selected.GetFirstChild().IsNull());
    const bool movable = isFile || isFolder;
    for (const auto& [command, enabled] : {std::pair{kOpenFile, isFile}, std::pair{kRemove, removable},
                                           std::pair{kMoveDown, movable}, std::pair{kMoveUp, movable},
                                           std::pair{kRenameFolder, isFolder}}) {
        site_.SetCommandEnabled(command, enabled);
    }
    // The external-program submenu opens only files, so it follows isFile.
    contextMenu_.GetExternalProgramItem().SetEnabled(isFile);
}

void TreeCommands::ShowContextMenu()
{
    // The message position is the right click's screen point; HitTest needs client coordinates.
    const POINT cursor = GetMessagePosition();
    const POINT client = tree_.ScreenToClient(cursor.x, cursor.y);
    // Right-clicking an item selects it first, so the menu refers to the clicked item. A click on
    // empty space keeps the old selection.
    if (const RkTreeItem hit = tree_.HitTest(client.x, client.y); !hit.IsNull()) {
        hit.Select();
    }
    // With nothing selected, no menu is shown.
    if (!tree_.GetSelectedItem().IsNull()) {
        contextMenu_.GetMenu().TrackPopup(site_.GetWindow(), cursor.x, cursor.y);
    }
}

void TreeCommands::ShowContextMenuAtSelection()
{
    const ElementItem selected = tree_.GetSelectedItem();
    if (selected.IsNull()) {
        return;
    }
    // GetRect(true) covers only the label, so the menu appears just under the text.
    const RECT label = selected.GetRect(true);
    const POINT below = tree_.ClientToScreen(label.left, label.bottom);
    contextMenu_.GetMenu().TrackPopup(site_.GetWindow(), below.x, below.y);
}

// ---------------------------------------------------------------- drag and drop

void TreeCommands::Drop(const ElementItem& dragged, const ElementItem& target)
{
    // Only a Move changes the project, and a drop into the element's own subtree gets an error.
    // Every other kind changes nothing.
    const DropDecision decision = tree_.DecideDrop(dragged, target);
    if (decision.kind == DropDecision::Kind::IntoItself) {
        site_.ShowError("要素を自身の配下には転送できません。", "ERROR");
    } else if (decision.kind == DropDecision::Kind::Move) {
        tree_.MoveItem(dragged, decision.placement);
        site_.MarkModified();
    }
}

}  // namespace NemvoDeveloper
