/*
 * The main window. It builds the tool bar and a splitter holding the project tree panel and the
 * tab window, and registers command, menu and notification handlers. It carries the open project
 * through opening, creating, saving, history and closing. Every command registered through
 * OnCommand checks the disabled set and catches failures, so a failing command does not end the
 * program. Opening a project copies its arrangement into the tree before core_ replaces the
 * project. It then rebuilds the structure menu, the settings script, the title and the history.
 * Closing asks to save first and then writes the window state to the settings file.
 */
#include "main_frame.h"

#include "command_ids.h"
#include "command_table.h"
#include "element_arrangement.h"
#include "exception.h"
#include "failure_report.h"
#include "new_project_dialog.h"
#include "project_file_guard.h"
#include "rk_dialog.h"
#include "rk_file_dialog.h"
#include "rk_handled.h"
#include "rk_os.h"
#include "rk_path.h"
#include "rk_shell_execute.h"
#include "rk_squirrel_virtual_machine.h"
#include "rk_wide_text.h"
#include "script_guard.h"
#include "settings_property_sheet.h"
#include "tree_commands.h"
#include "user_input_dialog.h"
#include "version_dialog.h"
#include "window_placement.h"

#include <map>
#include <optional>

namespace NemvoDeveloper {

using namespace CommandId;

namespace {

constexpr const char* kTitle = "Nemvo Derivezez";
constexpr const char* kStartErrorCaption = "実行ファイルの起動エラー";
constexpr int kToolBarHeight = 28;
constexpr int kSplitterBarWidth = 4;
constexpr int kSplitterMinimum = 24;

}  // namespace

// Members are initialized in declaration order, and these initializers read core_, windowState_,
// tree_ and treeContextMenu_, so those members must be declared before the ones that use them.
MainFrame::MainFrame(const SharedImages& images)
    : images_(images),
      windowState_(core_.GetSettings().GetFilePath()),
      menu_(images, windowState_.ReadTestMode()),
      toolBar_(images),
      splitter_(kSplitterBarWidth, kSplitterMinimum, kSplitterMinimum),
      treePanel_(true),
      treeToolBar_(images),
      tree_(core_.GetSettings(), images.GetImageList()),
      treeContextMenu_(images),
      treeCommands_(std::make_unique<TreeCommands>(static_cast<CommandSite&>(*this), tree_, treeContextMenu_)),
      tab_([this](const std::string& text) { ShowError(text, kStartErrorCaption); }),
      run_(*this, *this, images.GetBitmap(ND_ICON_EXTERNAL_PROGRAM).GetHandle())
{
}

MainFrame::~MainFrame() = default;

bool MainFrame::Created()
{
    UpdateTitleAndIcons();
    SetMenu(menu_.GetBar().GetHandle());
    CreateChildren();
    RegisterCommands();
    RegisterNotifications();
    // When PrepareToClose refuses, for instance because the user cancelled the save question, the
    // close is marked handled and the default processing that would destroy the window is skipped.
    OnClose([this] { return PrepareToClose() ? WMResult{WMResult::CallDefault, 0} : RkHandled(); });
    // The project is what the user works on first.
    SetFocusedControl(tree_);
    return true;
}

// ---------------------------------------------------------------- layout

void MainFrame::CreateChildren()
{
    // The splitter is created before its panes, which are its children, and treePanel_ is created
    // before the tree tool bar and tree it holds; the panes are assigned only once they exist.
    toolBar_.Create(CreateParameter(this, kMainToolBarWindow));
    splitter_.Create(CreateParameter(this));
    treePanel_.Create(CreateParameter(&splitter_));
    tab_.Create(CreateParameter(&splitter_, kTabWindow));
    tab_.ConnectTo(splitter_);
    splitter_.SetFirstPane(&treePanel_);
    splitter_.SetSecondPane(&tab_);
    splitter_.SetPosition(windowState_.ReadSplitterPosition());
    treeToolBar_.Create(CreateParameter(&treePanel_));
    tree_.Create(CreateParameter(&treePanel_, kTreeWindow));

    OnSize([this](UINT, int width, int height) {
        LayOut(width, height);
        return RkHandled();
    });
    treePanel_.OnSize([this](UINT, int width, int height) {
        treeToolBar_.MoveWindow(0, 0, width, kToolBarHeight);
        // The tree fills the panel below a fixed-height tool bar: a 300-pixel-high panel gives the
        // tree 272 pixels, starting at y 28.
        tree_.MoveWindow(0, kToolBarHeight, width, height - kToolBarHeight);
        return RkHandled();
    });
    for (RkWindow* child : std::initializer_list<RkWindow*>{&toolBar_, &splitter_, &treePanel_, &treeToolBar_, &tree_,
                                                            &tab_}) {
        child->Show();
    }
}

void MainFrame::LayOut(int width, int height)
{
    toolBar_.MoveWindow(0, 0, width, kToolBarHeight);
    // The splitter is inset one pixel on the left, right and bottom: an 800×600 client area gives
    // a 798×571 splitter at (1, 28).
    splitter_.MoveWindow(1, kToolBarHeight, width - 2, height - kToolBarHeight - 1);
}

// ---------------------------------------------------------------- commands

void MainFrame::OnCommand(int command, std::function<void()> handler)
{
    AddCommandHandler(command, [this, command, handler = std::move(handler)](int, HWND) {
        // The enabled check runs at dispatch time, so a disabled command is ignored whatever sent
        // it.
        if (IsCommandEnabled(command)) {
            GuardCommand(handler);
        }
        return RkHandled();
    });
}

// One failed command must not end the program: what it did not expect is
// logged and shown, and the window goes on with what the command left.
void MainFrame::GuardCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& failure) {
        // Only std::exception failures are caught; the box then shows either the application's
        // message or the failure's debug text.
        LogFailure(failure);
        const FailureBox box = FailureEndingACommand(failure);
        ShowError(box.text, box.caption);
    }
}

void MainFrame::SetCommandEnabled(int command, bool enabled)
{
    // Because this is a set, repeated calls do not stack: one enable undoes any number of
    // disables.
    if (enabled) {
        disabledCommands_.erase(command);
    } else {
        disabledCommands_.insert(command);
    }
    // The command may appear in the main menu, the tree's context menu, both, or neither; a menu
    // without it yields nothing and is skipped.
    for (const std::optional<RkMenuItem>& item : {menu_.FindCommand(command), treeContextMenu_.FindCommand(command)}) {
        if (item) {
            item->SetEnabled(enabled);
        }
    }
    for (RkToolBar* bar : std::initializer_list<RkToolBar*>{&toolBar_, &treeToolBar_}) {
        const RkToolBarButton button = bar->GetButton(command);
        enabled ? button.Enable() : button.Disable();
    }
}

void MainFrame::SetProjectCommandsEnabled(bool enabled)
{
    for (const RkMenuItem& item : menu_.GetProjectItems()) {
        item.SetEnabled(enabled);
    }
    // A build and an external program with output that run on keep the
    // states they gave their commands.
    for (const CommandRow& row : CommandTable()) {
        if (row.needsProject) {
            // For example, while a build holds kMake, opening a project leaves kMake disabled even
            // though enabled is true.
            SetCommandEnabled(row.id, enabled && !buildCommands_.IsHeldByBuild(row.id));
        }
    }
    // The kill command follows whether an external program is running, not whether a project is
    // open.
    SetCommandEnabled(kKillExternalProgram, run_.IsExternalProgramRunning());
    treeCommands_->SetProjectOpen(enabled);
}

void MainFrame::RegisterCommands()
{
    RegisterFileCommands();
    RegisterProjectCommands();
    RegisterToolCommands();
    treeCommands_->Register();
    buildCommands_.Register();
    // The two places where external program popups hang: the external slot of the Tools menu, and
    // a fixed position in the tree's context menu.
    run_.Register({menu_.GetMenu(MenuId::kTools), MainMenu::SlotOf(MenuId::kExternal)},
                  {treeContextMenu_.GetMenu(), TreeContextMenu::kExternalProgramsPosition});
    projectSettingsCommands_.Register();
    for (int command = kFirstTest; command <= kLastTest; ++command) {
        // Test ids get empty handlers, so they pass the enabled check and do nothing.
        OnCommand(command, [] {});
    }
}

void MainFrame::RegisterFileCommands()
{
    OnCommand(kExit, [this] { RkWindow::Close(); });
    OnCommand(kNewProject, [this] { CreateNewProject(); });
    OnCommand(kOpenProject, [this] {
        if (!AskSaveIfModified()) {
            return;
        }
        RkOpenFileDialog dialog;
        dialog.AddFilter("Nemvo Developer プロジェクトファイル(*.nmp)", {"*.nmp"});
        dialog.AddFilter("すべてのファイル(*.*)", {"*.*"});
        const std::string& path = core_.GetProject().GetPath();
        // An empty path means no project is loaded, so the dialog starts in the module's folder
        // instead of the project's.
        dialog.SetInitialFolder(path.empty() ? GetModuleDirectory() : core_.GetProjectFolderPath());
        if (dialog.Show(this)) {
            OpenProject(dialog.GetFileName());
        }
    });
    OnCommand(kSaveProject, [this] { SaveProject(); });
    OnCommand(kClearHistory, [this] {
        const int answer = RkMessageBox(MB_YESNO, "プロジェクトの履歴を消去します。よろしいですか？", "消去確認",
                                        MB_ICONWARNING)
                               .SetOption(MB_DEFBUTTON2)
                               .Show(*this);
        // The in-memory history is cleared only after the settings file has accepted the empty
        // list, which keeps the menu and the file in agreement.
        if (answer == IDYES && GuardSettingsFile([this] {
                windowState_.WriteProjectHistory({}, core_.GetSettings().ProjectHistoryCountMax);
            })) {
            history_.clear();
            RebuildHistoryMenu();
        }
    });
    AddMenuHandler(menu_.GetMenu(MenuId::kHistory).GetHandle(), [this](RkMenuItem item) {
        GuardCommand([&] {
            // Item positions match history_ indexes, because RebuildHistoryMenu appends the
            // entries in order; the placeholder of an empty history fails the bound check and is
            // ignored.
            const auto position = static_cast<size_t>(item.GetPosition());
            if (position < history_.size() && AskSaveIfModified()) {
                // The path is copied, since OpenProject rewrites history_ through AddToHistory and
                // a reference into it would dangle.
                const std::string path = history_[position].second;
                OpenProject(path);
            }
        });
        return RkHandled();
    });
}

void MainFrame::RegisterProjectCommands()
{
    OnCommand(kAddFolder, [this] {
        // The new folder is added to both the project and the tree, and marking the project
        // modified makes closing ask to save.
        tree_.AddElement(core_.GetProject().AddDirectory("名称未設定"));
        modified_ = true;
    });
    OnCommand(kRemove, [this] { RemoveSelection(); });
    AddMenuHandler(menu_.GetMenu(MenuId::kStructures).GetHandle(), [this](RkMenuItem item) {
        GuardCommand([&] { ChooseStructure(item.GetPosition()); });
        return RkHandled();
    });
    AddCommandHandler(kStructureSelector, [this](int code, HWND) {
        // Only a selection change acts; every other combo box notice is still reported handled.
        if (code == CBN_SELCHANGE) {
            ChooseStructure(toolBar_.GetStructureSelector().GetSelectedIndex());
        }
        return RkHandled();
    });
}

void MainFrame::RegisterToolCommands()
{
    OnCommand(kOpenFolderWindow, [this] { OpenFolder(false); });
    OnCommand(kOpenConsole, [this] { OpenFolder(true); });
    OnCommand(kEnvironmentSettings, [this] {
        GuardSettingsFile([this] { SettingsPropertySheet(core_.GetSettings()).ShowAndSave(this); });
        // These rebuilds run whether or not the settings write succeeded.
        RebuildSettingsScript();
        RebuildAccelerators();
    });
    OnCommand(kVersion, [this] { VersionDialog(core_.GetSettings()).ShowDialog(this); });
}

void MainFrame::RegisterNotifications()
{
    // The tool bars' tooltips ask for their texts by command id.
    for (const CommandRow& row : CommandTable()) {
        // Rows with an empty tooltip get no handler.
        if (*row.tooltip == '\0') {
            continue;
        }
        // The handler is keyed by the command id, which the tool bars' tooltips send as the sender
        // id; the text is converted to wide once, here.
        AddNotifyHandler(static_cast<UINT_PTR>(row.id), [tooltip = RkToWide(row.tooltip)](NMHDR* header) {
            if (header->code != TTN_GETDISPINFOW) {
                return WMResult{WMResult::CallDefault, 0};
            }
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
            // The copy is cut to the size of the fixed szText buffer and always ends with a
            // terminating zero.
            lstrcpynW(info->szText, tooltip.c_str(), static_cast<int>(std::size(info->szText)));
            info->lpszText = info->szText;
            return RkHandled();
        });
    }
    RegisterExternalProgramDropDown();
}

// The button's body drops the same menu as its arrow.
void MainFrame::RegisterExternalProgramDropDown()
{
    AddNotifyHandler(kMainToolBarWindow, [this](NMHDR* header) {
        const auto* notice = reinterpret_cast<const NMTOOLBARW*>(header);
        // Only the drop-down arrow of the external programs button is handled here; every other
        // tool bar notice goes to the default handling.
        if (header->code != static_cast<UINT>(TBN_DROPDOWN) || notice->iItem != kExternalPrograms) {
            return WMResult{WMResult::CallDefault, 0};
        }
        DropExternalProgramMenu();
        return WMResult{WMResult::Handled, TBDDRET_DEFAULT};
    });
    OnCommand(kExternalPrograms, [this] { DropExternalProgramMenu(); });
}

void MainFrame::DropExternalProgramMenu()
{
    if (IsCommandEnabled(kExternalPrograms)) {
        const RECT button = toolBar_.GetButton(kExternalPrograms).GetRect();
        // The button's bottom-left corner is converted to screen coordinates, so the popup opens
        // directly under the button.
        const POINT below = toolBar_.ClientToScreen(button.left, button.bottom);
        // This is whatever popup currently hangs in the Tools menu's external slot, so it shows
        // the latest rebuild.
        RkMenu::Wrap(menu_.GetSubMenuItem(MenuId::kExternal).GetSubMenu(), false).TrackPopup(*this, below.x, below.y);
    }
}

void MainFrame::ChooseStructure(int position)
{
    // Out-of-range positions, such as -1 from a selector with no selection, are ignored.
    if (position < 0 || static_cast<size_t>(position) >= core_.GetProject().GetStructures().size()) {
        return;
    }
    core_.SetCurrentStructureIndex(static_cast<size_t>(position));
    // The menu's radio check and the selector are both updated, so whichever of the two chose the
    // structure, the other shows it.
    menu_.GetMenu(MenuId::kStructures).CheckRadio(position, 0, -1);
    toolBar_.GetStructureSelector().Select(position);
}

void MainFrame::RemoveSelection()
{
    const ElementItem selected = tree_.GetSelectedItem();
    // Only a selected leaf other than the root can be removed; a folder that still has children is
    // left alone.
    if (selected.IsNull() || selected == tree_.GetRoot() || !selected.GetFirstChild().IsNull()) {
        return;
    }
    Project::Element* element = selected.GetValue();
    const int answer = RkMessageBox(MB_YESNO, element->GetDisplayName() + " をプロジェクトから削除します。よろしいですか？",
                                    "削除確認", MB_ICONWARNING)
                           .SetOption(MB_DEFBUTTON2)
                           .Show(*this);
    if (answer != IDYES) {
        return;
    }
    Project& project = core_.GetProject();
    for (Project::ElementList* list : {&project.GetDirectories(), &project.GetFiles()}) {
        // The element is matched by address in both owning lists, so only the list that actually
        // holds it changes.
        std::erase_if(*list, [element](const auto& held) { return held.get() == element; });
    }
    selected.Delete();
    modified_ = true;
}

const Project::Element* MainFrame::GetSelectedElement()
{
    const ElementItem selected = tree_.GetSelectedItem();
    return selected.IsNull() ? nullptr : selected.GetValue();
}

void MainFrame::ShowEditedProject()
{
    RebuildStructureMenu();
    UpdateTitleAndIcons();
    tree_.RefreshRoot();
}

void MainFrame::OpenFolder(bool console)
{
    const std::string folder = core_.GetProjectFolderPath();
    if (console) {
        // The console opens cmd.exe with the project folder as its working directory; otherwise
        // the folder opens with the explore verb.
        if (!RkShellExecute(this, "", "cmd.exe", "", folder, SW_SHOWNORMAL)) {
            ShowError("コマンドプロンプトを開けませんでした。\r\n実行ファイル : cmd.exe", "コマンドプロンプトオープンエラー");
        }
    } else if (!RkShellExecute(this, "explore", folder, "", "", SW_SHOWNORMAL)) {
        ShowError("フォルダを開けませんでした。\r\nフォルダ : " + folder, "フォルダオープンエラー");
    }
}

// ---------------------------------------------------------------- project

bool MainFrame::GuardProjectFile(const std::function<void()>& action)
{
    return NemvoDeveloper::GuardProjectFile(
        action, [this](const std::string& text, const std::string& caption) { ShowError(text, caption); });
}

bool MainFrame::GuardSettingsFile(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const RkOs::WriteFileException& e) {
        ShowError("設定ファイルの書き込み中にエラーが発生しました。\r\nファイル : " + core_.GetSettings().GetFilePath() +
                      "\r\nメッセージ : " + e.GetSystemMessageText(),
                  "システムコールエラー");
    }
    return false;
}

bool MainFrame::GuardScript(const std::function<bool()>& body)
{
    return NemvoDeveloper::GuardScript(body, [this](const std::string& text) { ShowError(text, kScriptErrorCaption); });
}

void MainFrame::OpenProject(const std::string& path)
{
    std::optional<LoadedProject> loaded;
    // loaded stays empty when the guard caught a file failure, and ShowProject runs only after a
    // successful load.
    if (GuardProjectFile([&] { loaded.emplace(LoadProjectFile(path)); })) {
        ShowProject(std::move(*loaded));
    }
}

void MainFrame::ShowProject(LoadedProject loaded)
{
    // The tree takes the new elements before the old project goes, so no
    // item ever points at an element that no longer exists.
    tree_.WithoutRedraw([&] { loaded.arrangement.CopyTo(tree_); });
    core_.ReplaceProject(std::move(loaded.project));
    modified_ = false;
    SetProjectCommandsEnabled(true);
    const ElementItem root = tree_.GetRoot();
    root.Select();
    // Only a root that has children is expanded.
    if (!root.GetFirstChild().IsNull()) {
        root.Expand();
    }
    RebuildStructureMenu();
    RebuildSettingsScript();
    UpdateTitleAndIcons();
    // This runs after the replacement, so the new project's name and path are recorded.
    AddToHistory();
}

void MainFrame::CreateNewProject()
{
    if (!AskSaveIfModified()) {
        return;
    }
    NewProjectDialog dialog;
    // Any result other than 1 is treated as a cancel.
    if (dialog.ShowDialog(this) != 1) {
        return;
    }
    const std::string& path = dialog.GetPath();
    const int answer = RkMessageBox(MB_YESNO,
                                    "以下の設定でプロジェクトを新規に作成します。よろしいですか？"
                                    "\r\nプロジェクトフォルダ : " +
                                        GetDirectoryPart(path) + "\r\nプロジェクトファイル名 : " + GetFileName(path),
                                    "プロジェクト新規作成の確認", MB_ICONINFORMATION)
                           .Show(*this);
    // Refusing either question stops before any file is written.
    if (answer != IDYES || !MayReplaceProjectFile(path)) {
        return;
    }
    // The default project is read whole before anything is written, so a
    // broken one leaves no half project behind.
    const bool created = GuardProjectFile([&] {
        LoadedProject project = LoadProjectFile(GetDefaultProjectPath());
        project.project->SetPath(path);
        project.project->Save(project.arrangement);
    });
    if (created) {
        // The new file is opened the same way as any other project, so a file that fails to load
        // again is reported.
        OpenProject(path);
    }
}

// A new project aimed at a file that exists would replace that project:
// the user confirms it once more, with No as the safe answer.
bool MainFrame::MayReplaceProjectFile(const std::string& path)
{
    if (!FileExists(path)) {
        return true;
    }
    const int answer = RkMessageBox(MB_YESNO,
                                    "このプロジェクトファイルは既に存在します。上書きすると元のプロジェクトは失われます。"
                                    "上書きしますか？\r\nプロジェクトファイル : " +
                                        path,
                                    "プロジェクトファイル上書きの確認", MB_ICONWARNING)
                           .SetOption(MB_DEFBUTTON2)
                           .Show(*this);
    return answer == IDYES;
}

void MainFrame::SaveProject()
{
    GuardProjectFile([this] {
        core_.GetProject().Save(tree_);
        modified_ = false;
    });
}

bool MainFrame::AskSaveIfModified()
{
    if (!modified_) {
        return true;
    }
    const int answer = RkMessageBox(MB_YESNOCANCEL, "プロジェクトは変更されています。上書き保存しますか？",
                                    "プロジェクトの上書き保存の確認", MB_ICONWARNING)
                           .Show(*this);
    // Cancel stops the caller's action, and No lets it go on without saving. Yes saves, and the
    // action goes on only if the save succeeded, since a failed save leaves modified_ true.
    if (answer == IDCANCEL) {
        return false;
    }
    if (answer == IDNO) {
        return true;
    }
    SaveProject();
    return !modified_;
}

void MainFrame::AddToHistory()
{
    const int maxCount = core_.GetSettings().ProjectHistoryCountMax;
    const Project& project = core_.GetProject();
    // The history is reread from the settings file each time, capped at the current maximum; an
    // existing entry with the same path is removed before the project goes to the front, so each
    // path appears once: [B, A] with A opened gives [A, B].
    history_ = windowState_.ReadProjectHistory(maxCount);
    std::erase_if(history_, [&](const auto& entry) { return entry.second == project.GetPath(); });
    history_.emplace_front(project.GetName(), project.GetPath());
    // If this write fails, the in-memory list and the menu still show the new order.
    GuardSettingsFile([&] { windowState_.WriteProjectHistory(history_, maxCount); });
    RebuildHistoryMenu();
}

void MainFrame::LoadHistory()
{
    history_ = windowState_.ReadProjectHistory(core_.GetSettings().ProjectHistoryCountMax);
    RebuildHistoryMenu();
}

void MainFrame::RebuildHistoryMenu()
{
    const RkMenu& menu = menu_.GetMenu(MenuId::kHistory);
    menu.DeleteAll();
    if (history_.empty()) {
        menu.AppendItem("(なし)", 0).SetEnabled(false);
        return;
    }
    for (const auto& [name, path] : history_) {
        // Each item reads "name : path", with the project icon beside it.
        menu.AppendItem(name + " : " + path, 0).SetBitmap(images_.GetBitmap(ND_ICON_PROJECT).GetHandle());
    }
}

void MainFrame::RebuildStructureMenu()
{
    const RkMenu& menu = menu_.GetMenu(MenuId::kStructures);
    RkDropDownList& selector = toolBar_.GetStructureSelector();
    menu.DeleteAll();
    selector.Clear();
    const Project::StructureList& structures = core_.GetProject().GetStructures();
    for (const auto& structure : structures) {
        menu.AppendItem(structure->Name, 0);
        selector.AddText(structure->Name);
    }
    // Without a current structure, no entry is checked or selected.
    if (!core_.HasCurrentStructure()) {
        return;
    }
    const Project::Structure* current = &core_.GetCurrentStructure();
    for (size_t i = 0; i < structures.size(); ++i) {
        // The current structure is found by address, not by name, so two structures with the same
        // name are still told apart.
        if (structures[i].get() == current) {
            menu.CheckRadio(static_cast<int>(i), 0, -1);
            selector.Select(static_cast<int>(i));
        }
    }
}

void MainFrame::UpdateTitleAndIcons()
{
    const Project& project = core_.GetProject();
    // The title is "name - title", or just the title when the project has no name.
    SetText(project.GetName().empty() ? std::string(kTitle) : project.GetName() + " - " + kTitle);
    SetBigIcon(images_.GetIcon(ND_ICON_PROGRAM).GetHandle());
    SetSmallIcon(images_.GetSmallIcon(ND_ICON_PROGRAM_SMALL).GetHandle());
    // The pair is emptied first, so the program's icons set above stay in use when the project has
    // no icon or its icon file fails to load; the pair then keeps any loaded icons alive while the
    // window uses them.
    projectIcons_ = {};
    if (!project.GetUseIcon()) {
        return;
    }
    try {
        const std::string path = project.GetIconFileAbsolutePath();
        projectIcons_ = {RkIcon::FromFile(path, project.GetIconFileIndex(), true),
                         RkIcon::FromFile(path, project.GetIconFileIndex(), false)};
    } catch (const RkWindowsSystemCallException&) {
        return;
    }
    SetBigIcon(projectIcons_.first.GetHandle());
    SetSmallIcon(projectIcons_.second.GetHandle());
}

// ---------------------------------------------------------------- settings

void MainFrame::RebuildAccelerators()
{
    std::map<RkShortcutKey, int> table;
    for (const CommandRow& row : CommandTable()) {
        // Only rows that define a key enter the map; for duplicate keys, emplace keeps the first
        // row.
        if (row.key.GetKey() != 0) {
            table.emplace(row.key, row.id);
        }
    }
    // A user key never takes a key of the table above (whose meaning the
    // menus show), and of two equal user keys the first counts.
    const Settings& settings = core_.GetSettings();
    for (const auto& [key, command] : {std::pair{settings.CompileKey, kCompile}, std::pair{settings.BuildKey, kMake},
                                       std::pair{settings.RebuildKey, kRebuild}, std::pair{settings.ExecuteKey, kRun}}) {
        if (key.GetKey() != 0) {
            // try_emplace leaves an existing key untouched: a compile key equal to a table key
            // keeps the table's command.
            table.try_emplace(key, command);
        }
    }
    SetAccelerators(*this, table);
}

void MainFrame::RebuildSettingsScript()
{
    // The old script is destroyed before the new one is made.
    settingsScript_.reset();
    settingsScript_ = std::make_unique<SquirrelVM>(*this, core_.HasCurrentStructure());
    // With the script disabled, the external program menus are left as they were.
    if (!settingsScript_->IsEnabled()) {
        return;
    }
    const bool built = GuardScript([this] {
        const std::string& path = core_.GetSettings().ExtensionScriptPath;
        // An empty path runs no file, and the menus are built from the VM's state as it is.
        if (!path.empty()) {
            settingsScript_->DoFile(path, false);
        }
        run_.RebuildExternalProgramMenus(*settingsScript_);
        return true;
    });
    if (!built) {
        // After a script failure, which GuardScript has already shown, both menus show only their
        // placeholder.
        run_.ShowNoExternalPrograms();
    }
}

std::string MainFrame::AskUserInput(const std::string& prompt)
{
    UserInputDialog dialog(prompt);
    dialog.ShowDialog(this);
    // The text is returned whatever way the dialog was closed.
    return dialog.GetText();
}

void MainFrame::ShowError(const std::string& text, const std::string& caption)
{
    RkMessageBox(MB_OK, text, caption, MB_ICONERROR).Show(*this);
}

// ---------------------------------------------------------------- closing

bool MainFrame::PrepareToClose()
{
    if (!AskSaveIfModified()) {
        return false;
    }
    tab_.LetGoOfChannels();
    // The window closes all the same: the user asked to quit.
    GuardSettingsFile([this] {
        windowState_.WritePlacement(ToPlacementRecord(GetPlacement()));
        windowState_.WriteSplitterPosition(splitter_.GetPosition());
        windowState_.WriteLastProject(core_.GetProject().GetPath());
    });
    return true;
}

}  // namespace NemvoDeveloper
