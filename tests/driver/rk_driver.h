#pragma once
// The end-to-end test driver: runs a real Windows program (NemvoDeveloper.exe
// or a test double) under Wine in its own folder and uses it from outside, as
// a person would, with no test-only code path in the program.
//
//   RkDriver::Session session({
//       .program = RkDriver::HostPath(RK_E2E_PROGRAM),
//       .settings = settingsText,                  // the test's own settings file
//       .files = {{"hello\\hello.nmp", projectText}},
//       .arguments = "hello\\hello.nmp",
//       .mainWindow = RkDriver::Match{.className = "RKPANEL", .textSuffix = "Nemvo Derivezez"},
//   });
//   RkDriver::Window main = session.MainWindow();
//   EXPECT_TRUE(RkDriver::MenuBar(main).Item({"ファイル(&F)", "プロジェクトを上書き保存する(&S)"}).enabled);
//   RkDriver::TreeView tree(main.Wait({.id = 3000}));
//   RkDriver::Drag(tree.ItemPoint({"hello", "main.c"}), tree.ItemPoint({"hello", "src"}));
//   RkDriver::PressKeys("Ctrl+S");
//   RkDriver::ChooseMenu(main, {"プロジェクト(&P)", "管理ディレクトリの追加(&F)"});
//   RkDriver::SaveScreenshot(main, "hello_new_folder");   // artifacts/hello_new_folder.png
//   main.Close();
//   RkDriver::MessageDialog box = session.WaitForMessageBox("プロジェクトの上書き保存の確認");
//   box.Press(IDNO);
//   EXPECT_EQ(session.WaitForExit(), 0u);
//   EXPECT_EQ(session.ReadFile("hello\\hello.nmp").find("名称未設定"), std::string::npos);
//
// See README.md beside this file for the whole picture.
//
// What works under Wine and how:
// - Windows of another process are found with EnumWindows/GetWindow and
//   their texts, edits, combo and list boxes are read and set with the
//   controls' own messages (Wine carries those strings across processes).
// - Tree views, list views, tabs and toolbars keep their structures in the
//   program's memory: the driver reads them through a buffer that it
//   allocates inside that process (VirtualAllocEx, ReadProcessMemory).
// - Another process's menus cannot be read with GetMenuItemInfo under Wine.
//   A small probe library (rk_driver_probe.dll) is loaded into the program's
//   UI thread for one query at a time by a message hook and describes the
//   menu bar and the open pop-up menus (captions, ids, enabled, checked,
//   highlighted). Menu commands are chosen with real keys (Alt, arrows,
//   Enter), checked step by step against the highlighted item.
// - Keyboard and mouse input is real: SendInput from the test process goes
//   through the Wine server to the program, with the cursor, the button
//   state and the focus as a person's input leaves them. That includes
//   double-clicks, right-clicks, Japanese text (as Unicode key packets) and
//   OLE drag and drop inside the program and to another program (the drop
//   target must be an OLE drop target: Wine's drag loop sends no
//   WM_DROPFILES).
// - Screenshots copy the window's rectangle from the screen once the window
//   has painted and two captures agree; PNG files go to the build's
//   artifacts folder.
//
// Every step that cannot be done (a window that does not appear in time, a
// control that does not answer, a disabled menu item) throws Failure.

#include "rk_gui_kit.h"
#include "rk_test_support.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace RkDriver {

using Image = RkGui::Image;

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Milliseconds a wait gives the program before it fails.
constexpr int kTimeout = 10000;

// Polls until the condition holds; false when it still does not after the
// timeout.
bool WaitFor(const std::function<bool()>& condition, int timeoutMilliseconds = kTimeout);
// As WaitFor, but throws Failure naming what did not happen.
void WaitUntil(const std::function<bool()>& condition, std::string_view what, int timeoutMilliseconds = kTimeout);

// ------------------------------------------------------------------ windows

// Which windows a search takes. Empty fields take any window. The texts are
// the ones the window system keeps for the window (captions, labels, button
// texts); an edit's contents are read with Window::Text.
struct Match {
    std::string className{};             // compared without case
    std::optional<std::string> text{};   // the whole window text
    std::string textPrefix{};            // the window text starts with this
    std::string textSuffix{};            // the window text ends with this
    std::optional<int> id{};             // the control id
    bool visible = true;               // only visible windows

    bool operator()(HWND window) const;
    std::string Describe() const;
};

struct TreeItem;

class Window {
public:
    Window() = default;
    explicit Window(HWND handle) : handle_(handle) {}

    HWND Handle() const { return handle_; }
    bool Exists() const { return handle_ != nullptr && ::IsWindow(handle_); }
    explicit operator bool() const { return Exists(); }
    bool operator==(const Window& other) const { return handle_ == other.handle_; }

    std::string Text() const;
    std::string ClassName() const;
    int Id() const;
    DWORD ProcessId() const;
    DWORD ThreadId() const;
    LONG Style() const;
    RECT Rect() const;                  // on the screen
    POINT Center() const;               // on the screen
    POINT ClientToScreen(int x, int y) const;
    bool IsVisible() const;
    bool IsEnabled() const;
    bool IsChecked() const;             // check boxes and radio buttons
    bool HasFocus() const;              // the keyboard focus of its thread

    Window Parent() const;
    std::vector<Window> Children() const;                // direct children in z-order
    std::vector<Window> Descendants(const Match& match = {}) const;  // depth first
    Window Find(const Match& match) const;                // the first, or an empty Window
    Window Wait(const Match& match, int timeoutMilliseconds = kTimeout) const;  // throws

    // Texts, through the controls' own messages.
    void SetText(std::string_view text) const;          // WM_SETTEXT
    void TypeChars(std::string_view text) const;        // WM_CHAR, one character at a time
    void ReplaceText(std::string_view text) const;      // select all, delete, TypeChars
    // Combo boxes and list boxes.
    std::vector<std::string> Items() const;
    int SelectedIndex() const;                          // -1 when nothing is selected
    std::string SelectedText() const;
    // Selects the entry and tells the parent, as a choice by the user does;
    // the parent has handled the choice on return.
    void Select(int index) const;
    void Select(std::string_view text) const;

    // Posted, so that a modal window that the action opens does not hold the
    // test: wait for its effect.
    void Press() const;                                 // a button (BM_CLICK)
    void PostCommand(int id) const;                     // WM_COMMAND as a menu item sends it
    void Close() const;                                 // WM_CLOSE
    // Makes the window's top-level window the foreground window.
    void Activate() const;

private:
    HWND handle_ = nullptr;
};

// Visible or hidden top-level windows of a process (0: of every process).
std::vector<Window> TopLevelWindows(DWORD processId, const Match& match = {});
Window WaitForTopLevel(DWORD processId, const Match& match, int timeoutMilliseconds = kTimeout);

// A message box or other small dialog ("#32770").
class MessageDialog {
public:
    explicit MessageDialog(Window window) : window_(window) {}
    Window GetWindow() const { return window_; }
    std::string Caption() const;
    std::string Message() const;                        // the text beside the icon
    std::vector<std::string> ButtonTexts() const;
    void Press(int buttonId) const;                      // IDOK, IDYES, IDNO, IDCANCEL, ...

private:
    Window window_;
};

// ------------------------------------------------------------------ common controls

struct TreeItem {
    HTREEITEM handle = nullptr;
    std::string label;
    bool selected = false;
    bool expanded = false;
    bool dropHighlighted = false;
    int image = -1;
    std::vector<TreeItem> children;                      // also when collapsed

    // A descendant by labels, or nullptr.
    const TreeItem* Find(std::initializer_list<std::string_view> path) const;
    std::vector<std::string> ChildLabels() const;
};

class TreeView {
public:
    explicit TreeView(Window window) : window_(window) {}
    Window GetWindow() const { return window_; }
    // The whole tree under an invisible root whose children are the top-level items.
    TreeItem Read() const;
    // The item at a path of labels from a top-level item; throws when missing.
    TreeItem Item(std::initializer_list<std::string_view> path) const;
    // Labels from the top-level item to the selected item; empty without one.
    std::vector<std::string> SelectedPath() const;
    // The item's label on the screen, and a point in its middle.
    RECT ItemRect(HTREEITEM item) const;
    POINT ItemPoint(std::initializer_list<std::string_view> path) const;
    // Makes an item visible (scrolling and expanding its parents).
    void EnsureVisible(HTREEITEM item) const;

private:
    Window window_;
};

class ListView {
public:
    explicit ListView(Window window) : window_(window) {}
    std::vector<std::string> ColumnCaptions() const;
    std::vector<std::vector<std::string>> Rows() const;  // the text of every column
    std::vector<int> SelectedRows() const;
    RECT RowRect(int row) const;                          // on the screen

private:
    Window window_;
};

class TabControl {
public:
    explicit TabControl(Window window) : window_(window) {}
    std::vector<std::string> Captions() const;
    int Selected() const;
    RECT TabRect(int index) const;                        // on the screen

private:
    Window window_;
};

struct ToolbarButton {
    int id = 0;
    BYTE state = 0;      // TBSTATE_*
    BYTE style = 0;      // BTNS_*
    bool Enabled() const { return (state & TBSTATE_ENABLED) != 0; }
    bool Checked() const { return (state & TBSTATE_CHECKED) != 0; }
    bool Separator() const { return (style & BTNS_SEP) != 0; }
};

class Toolbar {
public:
    explicit Toolbar(Window window) : window_(window) {}
    std::vector<ToolbarButton> Buttons() const;          // separators included
    ToolbarButton Button(int id) const;                   // throws when missing
    RECT ButtonRect(int id) const;                        // on the screen

private:
    Window window_;
};

// ------------------------------------------------------------------ menus

struct MenuItem {
    int position = 0;
    int id = 0;                  // 0 for separators and submenus without one
    std::string caption;         // with the mnemonic and the shortcut text
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool radio = false;
    bool highlighted = false;    // selected in an open menu
    bool hasSubmenu = false;
    std::vector<MenuItem> items; // the submenu's items

    // The caption without the shortcut text after a tab or "\b".
    std::string Label() const;
};

struct Menu {
    std::vector<MenuItem> items;

    // The item at a path of captions (whole or without the shortcut text);
    // throws Failure when missing.
    const MenuItem& Item(std::initializer_list<std::string_view> path) const;
    const MenuItem* Find(std::initializer_list<std::string_view> path) const;
    // The first item with this command id at any depth, or nullptr.
    const MenuItem* FindId(int id) const;
};

// The menu bar of a top-level window, read inside its process.
Menu MenuBar(Window topLevel);
// The pop-up menus of the window's thread that are shown now, outermost
// first (a context menu, or the menus opened from the menu bar).
std::vector<Menu> OpenPopupMenus(Window window);
// Chooses a command from the menu bar with the keyboard as a person does
// (Alt, arrow keys, Enter). Throws when the item is missing or disabled.
void ChooseMenu(Window topLevel, std::initializer_list<std::string_view> path);
// Chooses from the context menu that is open now (shown with a right-click).
void ChoosePopupItem(Window window, std::initializer_list<std::string_view> path);

// ------------------------------------------------------------------ real input

// Keys by name: "Ctrl+S", "Alt+F4", "Shift+Tab", "F5", "Enter", "Escape",
// "Delete", "Up", "A", "Ctrl+Shift+N"... pressed to the foreground window.
void PressKeys(std::string_view chord);
void PressKey(WORD virtualKey, bool ctrl = false, bool alt = false, bool shift = false);
// Types text (Japanese too) as Unicode key packets into the focused control.
void TypeText(std::string_view text);

void MoveMouse(POINT screen);
void Click(POINT screen);
void DoubleClick(POINT screen);
void RightClick(POINT screen);
// A drag with the left button held, in steps a test can watch (and take
// screenshots between): press at `from`, move, drop. A drag that is not
// dropped releases the button when it ends.
class MouseDrag {
public:
    explicit MouseDrag(POINT from);
    MouseDrag(const MouseDrag&) = delete;
    MouseDrag& operator=(const MouseDrag&) = delete;
    ~MouseDrag();
    // Moves in small steps with the button held.
    void MoveTo(POINT to);
    // Releases the button where the mouse is.
    void Drop();

private:
    void Settle() const;

    HWND source_;
    POINT at_;
    bool held_ = false;
};
// Presses the left button at `from`, moves to `to` and releases it there.
void Drag(POINT from, POINT to);

// Clicks the middle of a window.
void Click(const Window& window);

// ------------------------------------------------------------------ screenshots and files

// What the screen shows of the window, once it has painted.
Image Capture(const Window& window);
Image CaptureDesktop();
// Saves a PNG in the artifacts folder; returns its path.
std::string SaveScreenshot(const Window& window, std::string_view name);
std::string SaveDesktopScreenshot(std::string_view name);
// A path in the build's artifacts folder (made when missing).
std::string ArtifactPath(std::string_view name);
// A path of the Linux host (as CMake gives them) in Wine's form: "Z:\...".
std::string HostPath(std::string_view path);

// ------------------------------------------------------------------ icons and the clipboard

// The window's small or large icon (WM_GETICON) drawn at its own size over
// black; empty when it has none. The probe draws it inside the program:
// under Wine, WM_GETICON from another process answers no icon.
Image WindowIcon(const Window& window, bool small);
// An icon resource of an executable file, loaded at size x size and drawn
// as WindowIcon draws: the same icon gives the same pixels.
Image ResourceIcon(const std::string& file, int resourceId, int size);

// The clipboard's text (as CP932), empty when it holds none. Both wait
// while another program has the clipboard open, and hold it open for a
// moment themselves: to wait for a program's copy, watch
// GetClipboardSequenceNumber rather than reading again and again.
std::string ClipboardText();
void SetClipboardText(std::string_view text);

// ------------------------------------------------------------------ programs

class Process {
public:
    // Starts the program with "program" arguments in the folder (empty: the
    // program's folder).
    static Process Start(const std::string& program, std::string_view arguments = {},
                         const std::string& folder = {});
    Process() = default;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // Kills a program that still runs.
    ~Process();

    DWORD Id() const { return id_; }
    bool IsRunning() const;
    // The exit code, or nullopt when it still runs after the timeout.
    std::optional<DWORD> WaitForExit(int timeoutMilliseconds = kTimeout) const;
    void Kill();

private:
    HANDLE handle_ = nullptr;
    DWORD id_ = 0;
};

struct SessionOptions {
    std::string program{};                        // copied into the session's folder
    std::vector<std::string> tools{};             // more executables copied beside it
    std::optional<std::string> settings{};        // the settings file (program path, extension "ini")
    std::optional<std::string> defaultProject{};  // "default.nmp" beside the program
    std::vector<std::pair<std::string, std::string>> files{};  // more files: relative path, bytes
    std::string arguments{};                      // the command line after the program
    std::optional<Match> mainWindow{};            // waited for at start when given
    int startTimeout = 20000;
};

// One run of a program in a private folder that holds its own copy, its
// settings file and its default project. The folder is removed at the end;
// when the running GoogleTest test has failed, its files are first copied
// to the artifacts folder (under the test's name).
class Session {
public:
    explicit Session(SessionOptions options);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    const std::string& Folder() const;
    std::string PathOf(std::string_view relative) const;
    std::string ProgramPath() const;
    std::string SettingsPath() const;
    std::string ReadFile(std::string_view relative) const;
    bool FileExists(std::string_view relative) const;

    DWORD ProcessId() const { return process_.Id(); }
    bool IsRunning() const { return process_.IsRunning(); }
    // The main window of the options' match (waited for when not yet found).
    Window MainWindow(int timeoutMilliseconds = kTimeout);
    Window WaitForWindow(const Match& match, int timeoutMilliseconds = kTimeout) const;
    // A message box (or other "#32770" dialog) with this caption.
    MessageDialog WaitForMessageBox(std::string_view caption, int timeoutMilliseconds = kTimeout) const;

    // Asks the main window to close and waits for the program to end; a
    // program that does not end in time is killed and Failure is thrown.
    DWORD Close(int timeoutMilliseconds = kTimeout);
    std::optional<DWORD> WaitForExit(int timeoutMilliseconds = kTimeout) const;
    void Kill();
    // Starts the program again in the same folder (after it ended).
    void Restart(std::string_view arguments);
    // Copies the folder's files to artifacts/<name>/.
    void CollectFiles(std::string_view name) const;

private:
    void Start(std::string_view arguments);

    SessionOptions options_;
    RkTest::TemporaryDirectory folder_;
    Process process_;
    Window mainWindow_;
};

// ------------------------------------------------------------------ the drop target tool

// What tools/drop_target recorded for one drop.
struct DropRecord {
    std::vector<std::string> formats;   // the formats the data offered
    std::string form;                   // the file-drop block's form: "wide" or "ansi"
    std::vector<std::string> paths;     // as the block holds them, in CP932
};
std::vector<DropRecord> ReadDropRecords(const std::string& logPath);

}  // namespace RkDriver
