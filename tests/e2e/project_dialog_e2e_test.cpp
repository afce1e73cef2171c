// The project settings dialog as a user meets it: every field of two
// structures entered on the seven pages, kept through OK, save, close and a
// new start; edits thrown away by every way of leaving without OK; the
// structures dialog; the list of variables; the default project.

#include "nd_e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace RkDriver;
using namespace NdE2e;

// A settings file is given, so the program does not start as on a first start.
const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n";
// Captions in tab order; an index into this array is the page index used throughout the file.
const char* const kPageCaptions[] = {"アプリケーション", "コンパイル1", "コンパイル2", "警告", "リンク", "その他", "共通"};
const char* const kUseOutputEdit = "実行結果をタブに出力する。";
const char* const kUseInputDialog = "標準入力ダイアログを使用する。";

// Control ids as this test expects them; kOk and kCancel end both the settings dialog and the
// structures dialog.
constexpr int kStructureSelector = 10001;
constexpr int kEditStructures = 10002;
constexpr int kOk = 10003;
constexpr int kCancel = 10004;

// Clicks a control with the mouse; wait for what the click does.
void ClickButton(const Window& button)
{
    // Activates the top-level window first so the click reaches it.
    Window(::GetAncestor(button.Handle(), GA_ROOT)).Activate();
    Click(button.Center());
}

// True while any window of that thread holds the mouse capture, which a button does from its press
// until its release; a failing GetGUIThreadInfo gives false.
bool HoldsTheMouse(const Window& window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return ::GetGUIThreadInfo(window.ThreadId(), &info) && info.hwndCapture != nullptr;
}

// Clicks a button whose command may change nothing that shows, and waits
// until the command has run: pressed, the button takes the focus; released,
// it lets the mouse go and then tells its dialog, which answers the next
// message only after the command. The focus must be elsewhere before.
void ClickAndWaitForCommand(const Window& button)
{
    // With the focus already on the button, the wait below would succeed at once and prove
    // nothing.
    if (button.HasFocus()) {
        throw Failure("the focus is on " + button.Text() + " already: its click would not show");
    }
    ClickButton(button);
    // The focus shows the press, and the lost capture shows the release.
    WaitUntil([&] { return button.HasFocus() && !HoldsTheMouse(button); }, "the click on " + button.Text());
}

// Clicks into a control, which takes the focus.
void ClickToFocus(const Window& control)
{
    ClickButton(control);
    WaitUntil([&] { return control.HasFocus(); }, "the focus in " + control.ClassName());
}

// Clicks a row of a list box, as a user chooses it.
void ClickRow(const Window& list, int row)
{
    // The row height and the first visible row place the row on the client area. Example: height
    // 16, top 0 and row 2 click at y = 2*16+8 = 40.
    const auto height = static_cast<int>(::SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0));
    const auto top = static_cast<int>(::SendMessageW(list.Handle(), LB_GETTOPINDEX, 0, 0));
    Window(::GetAncestor(list.Handle(), GA_ROOT)).Activate();
    // x 8 is just inside the left edge of the row.
    Click(list.ClientToScreen(8, (row - top) * height + height / 2));
    // The click counts once the list has the focus and the row is selected.
    WaitUntil([&] { return list.HasFocus() && list.SelectedIndex() == row; }, "the row " + std::to_string(row));
}

// Clicks the close box in the window's caption, found where the window
// answers that it is.
void ClickCloseBox(const Window& window)
{
    // Scans the top 40 pixel rows and, from right to left, the 59 rightmost columns; the first
    // point reported as the close box is clicked.
    const RECT rect = window.Rect();
    for (int y = rect.top; y < rect.top + 40; ++y) {
        for (int x = rect.right - 1; x > rect.right - 60; --x) {
            // WM_NCHITTEST reads its point as screen coordinates.
            if (::SendMessageW(window.Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                window.Activate();
                // A few pixels inside the box, clear of its edge.
                Click({x - 3, y + 3});
                return;
            }
        }
    }
    // Thrown when no scanned point reports the close box.
    throw Failure("no close box in " + window.Text());
}

// Clicks a button and waits for what it does.
void PressAndWait(const Window& button, const std::function<bool()>& done, const std::string& what)
{
    ClickButton(button);
    WaitUntil(done, what);
}

// The project settings dialog of a running program.
class SettingsDialog {
public:
    explicit SettingsDialog(Window window) : window_(window) {}

    // Opened from the main window's project menu and found by its title.
    static SettingsDialog Open(const Session& session, const Window& main)
    {
        ChooseMenu(main, {"プロジェクト(&P)", "プロジェクト設定(&P)..."});
        return SettingsDialog(session.WaitForWindow({.text = "プロジェクト設定"}));
    }

    const Window& GetWindow() const { return window_; }
    Window NameEdit() const { return window_.Wait({.className = "Edit"}); }
    Window Selector() const { return window_.Wait({.id = kStructureSelector}); }
    Window Tab() const { return window_.Wait({.className = "SysTabControl32"}); }

    // Clicks the page's tab as a user does and waits until the page shows.
    Window ShowPage(int index) const
    {
        window_.Activate();
        // Clicks the middle of the tab.
        Click(Center(TabControl(Tab()).TabRect(index)));
        // Waits for both the selection and the page's visibility, because the page shows only
        // after the dialog has handled the tab change.
        WaitUntil([&] { return TabControl(Tab()).Selected() == index && Page(index).IsVisible(); },
                  std::string("the page ") + kPageCaptions[index]);
        return Page(index);
    }

    // The pages are the RKPANEL children of the tab control, taken in child order as page order;
    // at() throws std::out_of_range for an index past them.
    Window Page(int index) const
    {
        std::vector<Window> pages;
        for (const Window& child : Tab().Children()) {
            if (child.ClassName() == "RKPANEL") {
                pages.push_back(child);
            }
        }
        return pages.at(static_cast<size_t>(index));
    }

    // The n-th control of a class on the shown page (in creation order).
    Window Control(int page, const std::string& className, int nth) const
    {
        // The page is shown first if it is hidden, then the nth control of the class is taken in
        // Descendants order.
        return ShownPage(page).Descendants({.className = className}).at(static_cast<size_t>(nth));
    }

    Window Labelled(int page, const std::string& caption) const
    {
        // Found by caption; used for check boxes and for labelled buttons.
        return ShownPage(page).Wait({.text = caption});
    }

    // Chosen and told to the dialog in one sent step, so that the pages show
    // the structure when this returns.
    void ChooseStructure(const std::string& name) const
    {
        const Window selector = Selector();
        const std::vector<std::string> items = selector.Items();
        // The position in the items is the index CB_SETCURSEL takes.
        const auto found = std::find(items.begin(), items.end(), name);
        // On failure ASSERT_NE returns from this method, and nothing is selected.
        ASSERT_NE(found, items.end()) << name;
        ::SendMessageW(selector.Handle(), CB_SETCURSEL, static_cast<WPARAM>(found - items.begin()), 0);
        ::SendMessageW(window_.Handle(), WM_COMMAND, MAKEWPARAM(kStructureSelector, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(selector.Handle()));
        // CB_SETCURSEL sends no notification, so the CBN_SELCHANGE above stands in for the
        // control's own; SendMessageW returns only after the dialog has handled it.
        EXPECT_EQ(selector.SelectedText(), name);
    }

    // Ends the dialog with a button and waits until it is gone.
    void End(int button) const
    {
        ClickButton(window_.Wait({.id = button}));
        // Done once the dialog window no longer exists.
        WaitUntil([&] { return !window_.Exists(); }, "the dialog to close");
    }

private:
    // Halves with integer division, as Sheet::ShowPage does.
    static POINT Center(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

    // Clicks the tab only when the page is hidden, so repeated lookups on the page already shown
    // cause no clicks.
    Window ShownPage(int page) const
    {
        const Window shown = Page(page);
        if (!shown.IsVisible()) {
            ShowPage(page);
        }
        return shown;
    }

    Window window_;
};

// ---------------------------------------------------------------- the fields

enum class Kind { kEdit, kChoice, kEditableChoice, kCheck };

// A simple field: a control found on its page, and the value each of the
// two structures gets ("1"/"0" for check boxes).
struct Field {
    // An index into kPageCaptions.
    int page;
    Kind kind;
    // For kCheck this is the caption, and nth is not used.
    std::string locator;  // class of the n-th control, or the check box's caption
    int nth;
    // The values entered and expected in Debug and in Release.
    std::string debug;
    std::string release;
};

// hello.nmp has the same values in both structures: each value below
// differs from it, so every field is changed in both.
const Field kFields[] = {
    {0, Kind::kChoice, "ComboBox", 0, "x64", "x64"},
    {0, Kind::kChoice, "ComboBox", 1, "ダイナミックリンクライブラリ", "Windowsアプリケーション"},
    {0, Kind::kEdit, "Edit", 0, "出力 \"デバッグ\" ソ表", " 前後に空白 "},
    {0, Kind::kEdit, "Edit", 1, "能力.dll", "\"引用\""},
    {0, Kind::kEdit, "Edit", 2, "--name \"a b\" @@project_name@@", "  "},
    {0, Kind::kEdit, "Edit", 3, "@@project_folder_path@@\\実行", "C:\\作業 フォルダ"},
    {0, Kind::kCheck, kUseOutputEdit, 0, "0", "1"},
    {0, Kind::kCheck, kUseInputDialog, 0, "1", "0"},
    {1, Kind::kChoice, "ComboBox", 0, "最大限の最適化 (/Ox)", "サイズの最小化 (/O1)"},
    {1, Kind::kChoice, "ComboBox", 1, "マルチスレッド デバッグ DLL (/MDd)", "マルチスレッド DLL (/MD)"},
    {1, Kind::kCheck, "C++ の例外を有効にする。 (/EHsc)", 0, "0", "0"},
    {1, Kind::kCheck, "プリコンパイル済みヘッダーを使用する。(/Yu)", 0, "1", "1"},
    {1, Kind::kEditableChoice, "ComboBox", 2, "src\\hello.c", "stdafx 表.cpp"},
    {1, Kind::kEditableChoice, "ComboBox", 3, "src\\hello.h", "\"stdafx.h\""},
    {1, Kind::kCheck, "対象ヘッダファイルを強制インクルードする。(/FI)", 0, "0", "0"},
    {3, Kind::kChoice, "ComboBox", 0, "レベル4", "すべて表示"},
    {3, Kind::kCheck, "警告をエラーとして扱う (/WX)", 0, "1", "1"},
    {5, Kind::kCheck, "著作権メッセージを表示しない (/nologo)", 0, "0", "0"},
    {5, Kind::kEdit, "Edit", 0, "/GS- /D \"X=表示\"", " /Zi"},
    {5, Kind::kEdit, "Edit", 1, "/l 0x411", "/n \"リソース\""},
    {5, Kind::kEdit, "Edit", 2, "scripts\\ビルド.nut", ""},
};

Window FieldControl(const SettingsDialog& dialog, const Field& field)
{
    // Check boxes are found by caption; every other kind by class and position on its page.
    return field.kind == Kind::kCheck ? dialog.Labelled(field.page, field.locator)
                                      : dialog.Control(field.page, field.locator, field.nth);
}

std::string Shown(const SettingsDialog& dialog, const Field& field)
{
    const Window control = FieldControl(dialog, field);
    // A choice gives its selected item, a check box "1" or "0", and an edit or editable choice its
    // text (the default branch).
    switch (field.kind) {
    case Kind::kChoice:
        return control.SelectedText();
    case Kind::kCheck:
        return control.IsChecked() ? "1" : "0";
    default:
        return control.Text();
    }
}

void Enter(const SettingsDialog& dialog, const Field& field, const std::string& value)
{
    const Window control = FieldControl(dialog, field);
    switch (field.kind) {
    case Kind::kChoice:
        control.Select(value);
        break;
    case Kind::kCheck:
        // Each click toggles the box, so it is clicked only when the state differs; the wait
        // confirms the change.
        if (Shown(dialog, field) != value) {
            PressAndWait(control, [&] { return Shown(dialog, field) == value; }, field.locator);
        }
        break;
    default:
        // Editable choices have their text set rather than an item selected, so a value need not
        // be one of the list's items, such as "stdafx 表.cpp".
        control.SetText(value);
    }
}

const std::string& ValueOf(const Field& field, bool debug)
{
    return debug ? field.debug : field.release;
}

// ---------------------------------------------------------------- the lists

// What the lists of a structure hold after the user's edits.
struct Lists {
    // The include and define lists of page 2, the warning list of page 3 and the library list of
    // page 4.
    std::vector<std::string> includes;
    std::vector<std::string> defines;
    std::vector<std::string> warnings;  // as listed
    std::vector<std::string> libraries;
};

Window IncludeList(const SettingsDialog& dialog)
{
    // The first list box on page 2 holds the include paths, and the second the defines.
    return dialog.Control(2, "ListBox", 0);
}

Window DefineList(const SettingsDialog& dialog)
{
    return dialog.Control(2, "ListBox", 1);
}

Window PageButton(const SettingsDialog& dialog, int page, int id)
{
    // The page is shown first so its button can be clicked.
    dialog.ShowPage(page);
    return dialog.Page(page).Wait({.id = id});
}

void Toggle(const SettingsDialog& dialog, const Window& list, int page, int button, int index)
{
    // The old text lets the wait tell a toggled row from an unchanged one: same row selected,
    // different text.
    const std::string before = list.Items().at(static_cast<size_t>(index));
    list.Select(index);
    PressAndWait(PageButton(dialog, page, button),
                 [&] { return list.SelectedIndex() == index && list.SelectedText() != before; }, "the toggle");
}

void Delete(const SettingsDialog& dialog, const Window& list, int page, int button, int index)
{
    const size_t count = list.Items().size();
    list.Select(index);
    // Done when the list has one row fewer.
    PressAndWait(PageButton(dialog, page, button), [&] { return list.Items().size() == count - 1; }, "the delete");
}

// Types the text into the define's box as a user does before the button,
// so that the focus leaves the buttons.
void EnterDefine(const SettingsDialog& dialog, const std::string& text)
{
    // The define edit is the first edit on page 2.
    const Window edit = dialog.Control(2, "Edit", 0);
    ClickToFocus(edit);
    edit.SetText(text);
}

void AddDefine(const SettingsDialog& dialog, const std::string& text, size_t expectedCount)
{
    // PageButton clicks the page's tab, so it runs before the edit takes the focus.
    const Window add = PageButton(dialog, 2, 10013);
    EnterDefine(dialog, text);
    // A duplicate changes nothing that shows, so the wait is on the command itself and the count
    // then tells whether a row was added. Example: "WIN32" twice leaves 1.
    ClickAndWaitForCommand(add);
    EXPECT_EQ(DefineList(dialog).Items().size(), expectedCount) << text;
}

void AddWarning(const SettingsDialog& dialog, const std::string& number)
{
    const Window list = dialog.Control(3, "ListBox", 0);
    const size_t count = list.Items().size();
    dialog.Control(3, "Edit", 0).SetText(number);
    // The warning number goes into page 3's first edit; done when the list has one more row.
    PressAndWait(PageButton(dialog, 3, 10016), [&] { return list.Items().size() == count + 1; }, "the warning");
}

Lists ShownLists(const SettingsDialog& dialog)
{
    // Reading the four lists shows pages 2, 3 and 4 in turn.
    return {IncludeList(dialog).Items(), DefineList(dialog).Items(), dialog.Control(3, "ListBox", 0).Items(),
            dialog.Control(4, "ListBox", 0).Items()};
}

void ExpectLists(const SettingsDialog& dialog, const Lists& expected, const std::string& structure)
{
    const Lists shown = ShownLists(dialog);
    EXPECT_EQ(shown.includes, expected.includes) << structure;
    EXPECT_EQ(shown.defines, expected.defines) << structure;
    EXPECT_EQ(shown.warnings, expected.warnings) << structure;
    EXPECT_EQ(shown.libraries, expected.libraries) << structure;
}

void ExpectFields(const SettingsDialog& dialog, bool debug, const std::string& structure)
{
    for (const Field& field : kFields) {
        EXPECT_EQ(Shown(dialog, field), ValueOf(field, debug))
            << structure << ", page " << kPageCaptions[field.page] << ", " << field.locator << " " << field.nth;
    }
}

// ---------------------------------------------------------------- the project

// hello.nmp with long lists in Debug and a few entries in Release; the
// icon comes from a file on another drive than the project.
std::string ProjectWithLists(std::string text)
{
    // Forty include paths for Debug, each of the form "..\inc N\表示", and three libraries: one
    // relative, one on drive Z: and one bare name.
    std::string debugLists;
    for (int i = 0; i < 40; ++i) {
        debugLists += "IncludePath" + std::to_string(i) + "=..\\inc " + std::to_string(i) + "\\表示\r\n";
    }
    debugLists += "LibraryPath0=..\\lib\\a.lib\r\nLibraryPath1=Z:\\sdk\\b.lib\r\nLibraryPath2=ソ.lib\r\n";
    const std::string releaseLists = "IncludePath0=Z:\\sdk\\include\r\nIncludePath1=..\\share\r\n";
    // Inserts the lines before the first marker found from "from" and returns the position just
    // after that marker, so the next search skips it. Example: at 100, 50 characters of lines and
    // a 14-character marker give 164.
    const auto insertBefore = [&](const std::string& marker, const std::string& lines, size_t from) {
        const size_t at = text.find(marker, from);
        text.insert(at, lines);
        return at + lines.size() + marker.size();
    };
    // The first "WarningLevel=3" is taken to be Debug's, and the search for the second starts
    // after it.
    const size_t afterDebug = insertBefore("WarningLevel=3", debugLists, 0);
    insertBefore("WarningLevel=3", releaseLists, afterDebug);
    const std::string icon = "IconFilePath=";
    // Replaces the key and the two characters after it with the key, a path on drive C: and a line
    // end.
    text.replace(text.find(icon), icon.size() + 2, icon + "C:\\windows\\system32\\shell32.dll\r\n");
    return text;
}

SessionOptions OptionsWithLists()
{
    SessionOptions options = Options(kSettings, "hello\\hello.nmp");
    // Only the project file is changed; the other files stay as copied.
    for (auto& [path, bytes] : options.files) {
        if (path == "hello\\hello.nmp") {
            bytes = ProjectWithLists(bytes);
        }
    }
    return options;
}

// Where the program resolves a path relative to the project folder.
std::string Resolved(const Session& session, const std::string& relative)
{
    // Cuts the last component off the project folder to get the folder above it, which a "..\"
    // path from the project reaches. Example: "D:\s\hello" and "inc 0\表示" give "D:\s\inc 0\表示".
    std::string path = session.PathOf("hello");
    path.resize(path.rfind('\\'));
    return path + "\\" + relative;
}

// The structures dialog of a running program.
struct StructuresDialog {
    Window window;
    Window List() const { return window.Wait({.className = "ListBox"}); }
    Window NameEdit() const { return window.Wait({.className = "Edit"}); }

    static StructuresDialog Open(const Session& session, const SettingsDialog& dialog)
    {
        // Opened with the settings dialog's button and found by its title.
        ClickButton(dialog.GetWindow().Wait({.id = kEditStructures}));
        return {session.WaitForWindow({.text = "構成の編集"})};
    }

    // Copy and create with a name; the selection is the copy's source.
    void Create(const std::string& name, int source) const
    {
        const size_t count = List().Items().size();
        List().Select(source);
        NameEdit().SetText(name);
        // Button 10001 of this dialog creates the copy; it is done when the list has one more row.
        PressAndWait(window.Wait({.id = 10001}), [&] { return List().Items().size() == count + 1; }, "the copy");
    }

    void ExpectRefused(const Session& session, const std::string& name, int source, const std::string& message) const
    {
        const std::vector<std::string> before = List().Items();
        List().Select(source);  // -1: none
        NameEdit().SetText(name);
        // Clicked without waiting, since the error box is awaited next.
        ClickButton(window.Wait({.id = 10001}));
        const MessageDialog box = session.WaitForMessageBox("エラー");
        EXPECT_EQ(box.Message(), message);
        box.Press(IDOK);
        WaitUntil([&] { return !box.GetWindow().Exists(); }, "the error box to close");
        // A refusal leaves the list as it was and the dialog open.
        EXPECT_EQ(List().Items(), before);
        EXPECT_TRUE(window.Exists());
    }

    void End(int button) const
    {
        ClickButton(window.Wait({.id = button}));
        WaitUntil([&] { return !window.Exists(); }, "the structures dialog to close");
    }
};

void EnterDebug(const Session& session, const SettingsDialog& dialog, Lists& debug)
{
    for (const Field& field : kFields) {
        Enter(dialog, field, field.debug);
    }
    // The input dialog only counts with output in the tab; its check stays.
    EXPECT_FALSE(dialog.Labelled(0, kUseInputDialog).IsEnabled());
    EXPECT_TRUE(dialog.Labelled(0, kUseInputDialog).IsChecked());
    // With the precompiled header check on, its source file choice is enabled.
    EXPECT_TRUE(dialog.Control(1, "ComboBox", 2).IsEnabled());

    debug.includes = IncludeList(dialog).Items();
    // Confirms that ProjectWithLists put all forty paths into Debug.
    ASSERT_EQ(debug.includes.size(), 40u);
    // Toggling row 0 turns "..\inc 0\表示" into the full path above the project folder.
    Toggle(dialog, IncludeList(dialog), 2, 10011, 0);
    debug.includes[0] = Resolved(session, "inc 0\\表示");
    // Deletes row 5; the expected list drops the same entry.
    Delete(dialog, IncludeList(dialog), 2, 10010, 5);
    debug.includes.erase(debug.includes.begin() + 5);
    // After the deletion, row 7 holds what was "inc 8".
    Toggle(dialog, IncludeList(dialog), 2, 10011, 7);
    EXPECT_EQ(IncludeList(dialog).SelectedText(), Resolved(session, "inc 8\\表示"));
    // The second toggle turns the path back, so the list matches the expected one again.
    Toggle(dialog, IncludeList(dialog), 2, 10011, 7);
    EXPECT_EQ(IncludeList(dialog).Items(), debug.includes) << "toggled twice: as it was";

    // Duplicates are refused while a case difference makes a new entry: WIN32, WIN32 again and
    // win32 give 1, 1 and 2 rows.
    AddDefine(dialog, "WIN32", 1);
    AddDefine(dialog, "WIN32", 1);
    AddDefine(dialog, "win32", 2);
    AddDefine(dialog, "NAME=\"表示 ソ\"", 3);
    DefineList(dialog).Select(0);
    // Selecting a define puts its text into the edit.
    WaitUntil([&] { return dialog.Control(2, "Edit", 0).Text() == "WIN32"; }, "the define in the edit");
    // A change to a text that is listed already does nothing.
    const Window change = PageButton(dialog, 2, 10014);
    EnterDefine(dialog, "win32");
    ClickAndWaitForCommand(change);
    EXPECT_EQ(DefineList(dialog).Items().at(0), "WIN32");
    // A new text is set without moving the focus, and the change shows in row 0, so PressAndWait
    // is enough here.
    dialog.Control(2, "Edit", 0).SetText("_DEBUG");
    PressAndWait(PageButton(dialog, 2, 10014), [&] { return DefineList(dialog).Items().at(0) == "_DEBUG"; },
                 "the changed define");
    debug.defines = {"_DEBUG", "win32", "NAME=\"表示 ソ\""};
    EXPECT_EQ(DefineList(dialog).Items(), debug.defines);

    // The list shows the numbers in its own order, not the order they were added.
    for (const char* number : {"4996", "100", "99999999999"}) {
        AddWarning(dialog, number);
    }
    EXPECT_EQ(dialog.Control(3, "ListBox", 0).Items(), (std::vector<std::string>{"100", "4996", "99999999999"}));
    // Too many digits for a number: dropped when the structure is kept.
    debug.warnings = {"100", "4996"};

    const Window libraries = dialog.Control(4, "ListBox", 0);
    // Row 0, "..\lib\a.lib", becomes the full path.
    Toggle(dialog, libraries, 4, 10021, 0);
    // Clicking row 1 puts the focus in the list, away from the button, as ClickAndWaitForCommand
    // requires.
    ClickRow(libraries, 1);
    ClickAndWaitForCommand(PageButton(dialog, 4, 10021));  // another drive: no relative path, so no change
    // Removes row 2, "ソ.lib".
    Delete(dialog, libraries, 4, 10020, 2);
    debug.libraries = {Resolved(session, "lib\\a.lib"), "Z:\\sdk\\b.lib"};
    EXPECT_EQ(libraries.Items(), debug.libraries);
}

void EnterRelease(const Session& session, const SettingsDialog& dialog, Lists& release)
{
    for (const Field& field : kFields) {
        Enter(dialog, field, field.release);
    }
    // Release holds "Z:\sdk\include" and "..\share": row 1 becomes full and row 0 goes, leaving
    // only share.
    Toggle(dialog, IncludeList(dialog), 2, 10011, 1);
    Delete(dialog, IncludeList(dialog), 2, 10010, 0);
    release.includes = {Resolved(session, "share")};
    AddDefine(dialog, "NDEBUG", 1);
    release.defines = {"NDEBUG"};
    // 4100 is added and deleted again, so only 26812 remains.
    AddWarning(dialog, "4100");
    Delete(dialog, dialog.Control(3, "ListBox", 0), 3, 10017, 0);
    AddWarning(dialog, "26812");
    release.warnings = {"26812"};

    // A library chosen in the open dialog.
    const Window libraries = dialog.Control(4, "ListBox", 0);
    // Button 10018 opens the file dialog, which is awaited next, so a plain click is used.
    ClickButton(PageButton(dialog, 4, 10018));
    const Window open = session.WaitForWindow({.className = "#32770", .text = "開く"});
    // The full path is typed into the dialog's name edit, and Enter confirms it.
    open.Wait({.className = "Edit"}).SetText(session.PathOf("hello\\lib\\リリース.lib"));
    open.Activate();
    PressKeys("Enter");
    WaitUntil([&] { return libraries.Items().size() == 1; }, "the chosen library");
    release.libraries = {session.PathOf("hello\\lib\\リリース.lib")};
    EXPECT_EQ(libraries.Items(), release.libraries);
}

void ExpectStructure(const SettingsDialog& dialog, const std::string& name, const Lists& lists, bool debugValues)
{
    // Fields and lists are read only after the structure has been chosen.
    dialog.ChooseStructure(name);
    ExpectFields(dialog, debugValues, name);
    ExpectLists(dialog, lists, name);
}

// A path of drive C: as the project folder reaches it.
std::string RelativeToProject(const Session& session, const std::string& pathOnC)
{
    const std::string folder = session.PathOf("hello");
    std::string up;
    // One "..\" per backslash in the project folder's path climbs to the drive root. Example:
    // "C:\s\hello" has two, giving "..\..\windows\system32\shell32.dll".
    for (size_t at = folder.find('\\'); at != std::string::npos; at = folder.find('\\', at + 1)) {
        up += "..\\";
    }
    return up + pathOnC;
}

// ---------------------------------------------------------------- the tests

TEST(ProjectDialog, EveryFieldOfEveryStructureSurvivesOkSaveAndANewStart)
{
    SessionOptions options = OptionsWithLists();
    // An empty file the open dialog can choose as a library.
    options.files.emplace_back("hello\\lib\\リリース.lib", "");
    Session session(std::move(options));
    Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");

    SettingsDialog dialog = SettingsDialog::Open(session, main);
    EXPECT_EQ(TabControl(dialog.Tab()).Captions(),
              std::vector<std::string>(std::begin(kPageCaptions), std::end(kPageCaptions)));
    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release"}));
    EXPECT_EQ(dialog.Selector().SelectedText(), "Debug");
    // The source choices before any edit.
    EXPECT_EQ(dialog.Control(1, "ComboBox", 2).Items(), (std::vector<std::string>{"src\\hello.c", "src\\hello.rc"}));
    EXPECT_EQ(dialog.Control(1, "ComboBox", 3).Items(), (std::vector<std::string>{"src\\hello.h"}));
    const std::string name = "テスト \"名前\" ソ表";
    dialog.NameEdit().SetText(name);

    Lists debug;
    EnterDebug(session, dialog, debug);
    const Window useIcon = dialog.Labelled(6, "タイトルバーに指定したアイコンを使用する。");
    const Window changeIcon = dialog.Labelled(6, "アイコン変更...");
    // The icon change button is enabled only while the icon check is on.
    EXPECT_FALSE(changeIcon.IsEnabled());
    PressAndWait(useIcon, [&] { return useIcon.IsChecked() && changeIcon.IsEnabled(); }, "the icon check");

    dialog.ChooseStructure("Release");
    // Release's output folder edit still shows its own value after Debug's edits.
    EXPECT_EQ(dialog.Control(0, "Edit", 0).Text(), "Release") << "Release shows its own values";
    Lists release;
    EnterRelease(session, dialog, release);
    // Back and forth: each structure keeps its edits.
    ExpectStructure(dialog, "Debug", debug, true);
    ExpectStructure(dialog, "Release", release, false);

    // A structure named like another but for letter case: a copy of Debug.
    const StructuresDialog structures = StructuresDialog::Open(session, dialog);
    // An exact duplicate name is refused.
    structures.ExpectRefused(session, "Release", 0, "構成名 Release は既に存在します。");
    // "release" differs from "Release" only in case and is accepted as a copy of Debug, row 0.
    structures.Create("release", 0);
    SaveScreenshot(structures.window, "project_dialog_structures");
    structures.End(kOk);
    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release", "release"}));
    EXPECT_EQ(dialog.Selector().SelectedText(), "Debug") << "the first structure after the structures dialog";
    // The copy has Debug's fields and lists.
    ExpectStructure(dialog, "release", debug, true);
    // Only release's output folder changes; Release still shows its own values below.
    dialog.Control(0, "Edit", 0).SetText("小文字");
    ExpectStructure(dialog, "Release", release, false);
    // The structure chosen at OK becomes the main window's current one.
    dialog.ChooseStructure("release");
    dialog.End(kOk);

    // The main window takes the name, the structures and the one shown at OK.
    WaitUntil([&] { return main.Text() == name + " - Nemvo Derivezez"; }, "the new title");
    // The tree's root takes the new project name.
    EXPECT_EQ(Tree(main).Read().ChildLabels(), std::vector<std::string>{name});
    EXPECT_EQ(StructureSelector(main).Items(), (std::vector<std::string>{"Debug", "Release", "release"}));
    EXPECT_EQ(StructureSelector(main).SelectedText(), "release");
    EXPECT_TRUE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "release"}).checked);
    EXPECT_FALSE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "Release"}).checked);

    main.Activate();
    // Ctrl+S saves, and the wait looks for the third structure's name in the file.
    PressKeys("Ctrl+S");
    WaitUntil([&] { return IniValue(session.ReadFile("hello\\hello.nmp"), "Structure2", "Name") == "release"; },
              "the save");
    const std::string saved = session.ReadFile("hello\\hello.nmp");
    EXPECT_EQ(IniValue(saved, "Structure0", "NoWarning0"), "100");
    EXPECT_EQ(IniValue(saved, "Structure0", "NoWarning1"), "4996");
    // The number with too many digits is not saved.
    EXPECT_EQ(IniValue(saved, "Structure0", "NoWarning2"), "");
    EXPECT_EQ(IniValue(saved, "Project", "UseIcon"), "1");
    // Kept relative to the project from OK on.
    EXPECT_EQ(IniValue(saved, "Project", "IconFilePath"), RelativeToProject(session, "windows\\system32\\shell32.dll"));
    // A session that closes with 0 after the save shows no unsaved changes were left.
    EXPECT_EQ(session.Close(), 0u) << "saved: no question";

    // A new start on the saved file checks that everything was read back.
    session.Restart("hello\\hello.nmp");
    main = session.MainWindow();
    WaitUntil([&] { return main.Text() == name + " - Nemvo Derivezez"; }, "the saved project");
    dialog = SettingsDialog::Open(session, main);
    EXPECT_EQ(dialog.NameEdit().Text(), name);
    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release", "release"}));
    ExpectStructure(dialog, "Debug", debug, true);
    ExpectStructure(dialog, "Release", release, false);
    dialog.ChooseStructure("release");
    EXPECT_EQ(dialog.Control(0, "Edit", 0).Text(), "小文字");
    EXPECT_TRUE(dialog.Labelled(6, "タイトルバーに指定したアイコンを使用する。").IsChecked());
    EXPECT_TRUE(dialog.Labelled(6, "アイコン変更...").IsEnabled());
    dialog.ChooseStructure("Debug");
    // All seven pages are shown in turn for the screenshots.
    for (int page = 0; page < 7; ++page) {
        dialog.ShowPage(page);
        SaveScreenshot(dialog.GetWindow(), "project_dialog_page" + std::to_string(page + 1));
    }
    dialog.End(kCancel);
    EXPECT_EQ(session.Close(), 0u);
}

// ---------------------------------------------------------------- leaving without OK

// Everything the dialog shows of the project, structure by structure.
std::vector<std::string> DescribeDialog(const SettingsDialog& dialog)
{
    // The project name and icon check come first, then for each structure a header, every field,
    // and each list's size with its first entry.
    std::vector<std::string> shown{dialog.NameEdit().Text(),
                                   dialog.Labelled(6, "タイトルバーに指定したアイコンを使用する。").IsChecked() ? "1" : "0"};
    for (const std::string& structure : dialog.Selector().Items()) {
        // Choosing each structure in turn leaves the last one selected.
        dialog.ChooseStructure(structure);
        shown.push_back("[" + structure + "]");
        for (const Field& field : kFields) {
            shown.push_back(Shown(dialog, field));
        }
        const Lists lists = ShownLists(dialog);
        for (const auto* list : {&lists.includes, &lists.defines, &lists.warnings, &lists.libraries}) {
            // Example: includes {"a", "b"} give "2 a", and an empty list gives "0".
            shown.push_back(std::to_string(list->size()) + (list->empty() ? "" : " " + list->front()));
        }
    }
    return shown;
}

// Edits on several pages of both structures, the project's name and icon,
// and a new structure.
void ChangeEverywhere(const Session& session, const SettingsDialog& dialog)
{
    dialog.NameEdit().SetText("捨てる名前");
    dialog.ChooseStructure("Debug");
    dialog.Control(0, "Edit", 0).SetText("捨てる");
    AddDefine(dialog, "THROWN_AWAY", 1);
    dialog.Control(3, "ComboBox", 0).Select("すべて表示");
    dialog.ChooseStructure("Release");
    dialog.Control(5, "Edit", 0).SetText("/捨てる");
    dialog.Control(0, "ComboBox", 0).Select("x64");
    const Window useIcon = dialog.Labelled(6, "タイトルバーに指定したアイコンを使用する。");
    PressAndWait(useIcon, [&] { return useIcon.IsChecked(); }, "the icon check");
    const StructuresDialog structures = StructuresDialog::Open(session, dialog);
    // A copy of Release, row 1.
    structures.Create("捨てる構成", 1);
    structures.End(kOk);
    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release", "捨てる構成"}));
}

TEST(ProjectDialog, CancelTheCloseBoxAndEscapeChangeNothingInMemoryOrOnDisk)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    // The file's bytes before anything, to compare after each way of leaving.
    const std::string onDisk = session.ReadFile("hello\\hello.nmp");

    SettingsDialog first = SettingsDialog::Open(session, main);
    // The baseline that each reopened dialog must match.
    const std::vector<std::string> unchanged = DescribeDialog(first);
    // What the example project holds, so that the comparison below means something.
    ASSERT_GE(unchanged.size(), 3u);
    EXPECT_EQ(unchanged[0], "hello");
    EXPECT_EQ(unchanged[1], "0");
    EXPECT_EQ(unchanged[2], "[Debug]");
    first.End(kCancel);

    const struct {
        const char* way;
        std::function<void(const SettingsDialog&)> leave;
    } ways[] = {
        {"キャンセル", [](const SettingsDialog& dialog) { ClickButton(dialog.GetWindow().Wait({.id = kCancel})); }},
        {"close box", [](const SettingsDialog& dialog) { ClickCloseBox(dialog.GetWindow()); }},
        {"Escape",
         [](const SettingsDialog& dialog) {
             // Page 2 is shown and the name edit clicked, so Escape goes to an edit rather than a
             // button.
             dialog.ShowPage(2);
             ClickButton(dialog.NameEdit());
             PressKeys("Escape");
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const SettingsDialog dialog = SettingsDialog::Open(session, main);
        ChangeEverywhere(session, dialog);
        // Only the first way saves a screenshot of the changed dialog.
        if (&way == &ways[0]) {
            SaveScreenshot(dialog.GetWindow(), "project_dialog_changed_before_leaving");
        }
        way.leave(dialog);
        WaitUntil([&] { return !dialog.GetWindow().Exists(); }, "the dialog to close");

        EXPECT_EQ(main.Text(), "hello - Nemvo Derivezez");
        EXPECT_EQ(Tree(main).Read().ChildLabels(), std::vector<std::string>{"hello"});
        EXPECT_EQ(StructureSelector(main).Items(), (std::vector<std::string>{"Debug", "Release"}));
        EXPECT_EQ(StructureSelector(main).SelectedText(), "Debug");
        // The project file must be unchanged byte for byte.
        EXPECT_EQ(session.ReadFile("hello\\hello.nmp"), onDisk);
        const SettingsDialog again = SettingsDialog::Open(session, main);
        // The reopened dialog must show exactly the baseline.
        EXPECT_EQ(DescribeDialog(again), unchanged);
        again.End(kCancel);
    }
    // Nothing to save: the program ends without asking.
    EXPECT_EQ(session.Close(), 0u);
    // Closing must not have written the file either.
    EXPECT_EQ(session.ReadFile("hello\\hello.nmp"), onDisk);
}

// ---------------------------------------------------------------- the structures dialog

std::vector<std::string> StructureMenu(const Window& main)
{
    // The labels of the submenu that lists the structures.
    const Menu bar = MenuBar(main);
    std::vector<std::string> names;
    for (const MenuItem& item : bar.Item({"ビルド(&B)", "現在のプロジェクト構成(&P)"}).items) {
        names.push_back(item.Label());
    }
    return names;
}

void DeleteStructure(const StructuresDialog& structures, int index)
{
    const size_t count = structures.List().Items().size();
    structures.List().Select(index);
    // Button 10002 deletes the selected structure; done when the list has one row fewer.
    PressAndWait(structures.window.Wait({.id = 10002}), [&] { return structures.List().Items().size() == count - 1; },
                 "the deleted structure");
}

TEST(ProjectDialog, StructuresAreCopiedRefusedTellApartByCaseAndDeletedDownToOne)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");

    SettingsDialog dialog = SettingsDialog::Open(session, main);
    // Release is chosen here, but the source for copies is taken from the list's own selection.
    dialog.ChooseStructure("Release");
    StructuresDialog structures = StructuresDialog::Open(session, dialog);
    EXPECT_EQ(structures.List().Items(), (std::vector<std::string>{"Debug", "Release"}));
    const struct {
        std::string name;
        int source;
        std::string message;
    } refusals[] = {
        {"", 0, "作成する構成名を入力してください。"},
        {"Debug", 1, "構成名 Debug は既に存在します。"},
        {"新しい構成", -1, "コピー元となる構成を選んでください。"},
    };
    for (const auto& refusal : refusals) {
        // An empty name, an existing name with source 1, and a new name with no selected source
        // are each refused with their message.
        structures.ExpectRefused(session, refusal.name, refusal.source, refusal.message);
    }
    // Only the letter case differs: a structure of its own, copied from Release.
    structures.Create("debug", 1);
    // Now an exact match of "debug" is refused too.
    structures.ExpectRefused(session, "debug", 0, "構成名 debug は既に存在します。");
    structures.Create("DEBUG", 0);
    EXPECT_EQ(structures.List().Items(), (std::vector<std::string>{"Debug", "Release", "debug", "DEBUG"}));
    structures.End(kOk);

    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release", "debug", "DEBUG"}));
    EXPECT_EQ(dialog.Selector().SelectedText(), "Debug");
    // Each copy shows its source's output folder: debug came from Release and DEBUG from Debug.
    const std::pair<std::string, std::string> outputFolders[] = {
        {"debug", "Release"}, {"DEBUG", "Debug"}, {"Debug", "Debug"}, {"Release", "Release"}};
    for (const auto& [structure, output] : outputFolders) {
        dialog.ChooseStructure(structure);
        EXPECT_EQ(dialog.Control(0, "Edit", 0).Text(), output) << structure;
    }
    dialog.ChooseStructure("debug");
    dialog.Control(0, "Edit", 0).SetText("小文字");
    dialog.ChooseStructure("DEBUG");
    // A change to one of the names that differ only in case leaves the other as it was.
    EXPECT_EQ(dialog.Control(0, "Edit", 0).Text(), "Debug") << "the other case keeps its own values";
    dialog.End(kOk);

    WaitUntil([&] { return StructureSelector(main).Items().size() == 4; }, "the new structures");
    EXPECT_EQ(StructureSelector(main).Items(), (std::vector<std::string>{"Debug", "Release", "debug", "DEBUG"}));
    // DEBUG was chosen last before OK, so the main window shows it.
    EXPECT_EQ(StructureSelector(main).SelectedText(), "DEBUG");
    EXPECT_EQ(StructureMenu(main), (std::vector<std::string>{"Debug", "Release", "debug", "DEBUG"}));
    EXPECT_TRUE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "DEBUG"}).checked);
    EXPECT_FALSE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "debug"}).checked);

    // Down to one; the last one stays.
    dialog = SettingsDialog::Open(session, main);
    structures = StructuresDialog::Open(session, dialog);
    // Deleting rows 0, 2, 0 of Debug, Release, debug, DEBUG leaves Release, debug, DEBUG, then
    // Release, debug, then debug.
    for (const int index : {0, 2, 0}) {
        DeleteStructure(structures, index);
    }
    EXPECT_EQ(structures.List().Items(), std::vector<std::string>{"debug"});
    // Clicking the row puts the focus in the list, so the delete button's click shows.
    ClickRow(structures.List(), 0);
    ClickAndWaitForCommand(structures.window.Wait({.id = 10002}));
    EXPECT_EQ(structures.List().Items(), std::vector<std::string>{"debug"}) << "the last structure cannot go";
    SaveScreenshot(structures.window, "project_dialog_structures_last");
    structures.End(kOk);
    EXPECT_EQ(dialog.Selector().Items(), std::vector<std::string>{"debug"});
    // The remaining structure keeps the output folder set earlier.
    EXPECT_EQ(dialog.Control(0, "Edit", 0).Text(), "小文字");
    dialog.End(kOk);

    WaitUntil([&] { return StructureSelector(main).Items().size() == 1; }, "one structure");
    EXPECT_EQ(StructureSelector(main).SelectedText(), "debug");
    EXPECT_EQ(StructureMenu(main), std::vector<std::string>{"debug"});
    main.Activate();
    PressKeys("Ctrl+S");
    WaitUntil([&] { return IniValue(session.ReadFile("hello\\hello.nmp"), "Structure0", "Name") == "debug"; },
              "the save");
    const std::string saved = session.ReadFile("hello\\hello.nmp");
    EXPECT_EQ(IniValue(saved, "Structure0", "OutputDirectoryName"), "小文字");
    // The file has no section past the single remaining structure.
    EXPECT_EQ(saved.find("[Structure1]"), std::string::npos) << "the structures after the last are gone";
    EXPECT_EQ(session.Close(), 0u);
}

// ---------------------------------------------------------------- the list of variables

TEST(ProjectDialog, TheListOfVariablesCopiesANameAndComesBackAfterClosing)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    const SettingsDialog dialog = SettingsDialog::Open(session, main);
    const Window showButton = dialog.Labelled(0, "使用可能変数一覧ダイアログの表示");
    // With visible false the hidden window is found: it already exists while the project dialog is
    // open.
    EXPECT_FALSE(session.WaitForWindow({.text = "使用可能変数一覧", .visible = false}).IsVisible())
        << "made with the dialog, shown only when asked";

    ClickButton(showButton);
    const Window variables = session.WaitForWindow({.text = "使用可能変数一覧"});
    const ListView list(variables.Wait({.className = "SysListView32"}));
    EXPECT_EQ(list.ColumnCaptions(), (std::vector<std::string>{"変数名", "説明"}));
    // No file variable: it has a value only for programs opened on a file.
    const std::vector<std::vector<std::string>> rows = VariableRows(false);
    // The rows must match the hand-written list exactly, order included.
    EXPECT_EQ(list.Rows(), rows);
    SaveScreenshot(variables, "project_variables_dialog");

    // The row under the cursor is the one copied, whichever was selected.
    for (const int row : {2, 9, 0}) {
        // The clipboard is preset, so a copy has to replace it.
        SetClipboardText("前の内容");
        const RECT rect = list.RowRect(row);
        // Right-clicks 20 pixels inside the row's left edge, at its vertical middle.
        RightClick({rect.left + 20, (rect.top + rect.bottom) / 2});
        WaitUntil([&] { return !OpenPopupMenus(variables).empty(); }, "the context menu");
        const std::vector<Menu> menus = OpenPopupMenus(variables);
        // The context menu has a single item.
        ASSERT_EQ(menus.front().items.size(), 1u);
        EXPECT_EQ(menus.front().items[0].caption, "変数名をコピー(&C)");
        // The right click selects the row under the cursor.
        EXPECT_EQ(list.SelectedRows(), std::vector<int>{row});
        if (row == 9) {
            SaveScreenshot(variables, "project_variables_dialog_menu");
        }
        // Reading the clipboard opens it, and the program gives up a copy
        // to a clipboard held open: wait for the copy without opening it.
        const DWORD before = ::GetClipboardSequenceNumber();
        ChoosePopupItem(variables, {"変数名をコピー(&C)"});
        WaitUntil([&] { return ::GetClipboardSequenceNumber() != before; }, "the copy");
        // The number changes as the copy begins: the text follows.
        WaitUntil([&] { return ClipboardText() == rows[static_cast<size_t>(row)][0]; }, "the copied name");
    }

    // Closing only hides it; the button shows the same list again.
    ClickCloseBox(variables);
    // Closing hides the list but leaves the window in place.
    WaitUntil([&] { return !variables.IsVisible(); }, "the list to hide");
    EXPECT_TRUE(variables.Exists());
    ClickButton(showButton);
    WaitUntil([&] { return variables.IsVisible(); }, "the list to show again");
    EXPECT_EQ(list.Rows(), rows);
    dialog.End(kCancel);
    // The list window is destroyed with the project dialog.
    EXPECT_FALSE(variables.Exists()) << "gone with the project dialog";
    EXPECT_EQ(session.Close(), 0u);
}

// ---------------------------------------------------------------- the default project

TEST(ProjectDialog, TheDefaultProjectIsEditedSavedWithoutElementsAndStartsTheNextNewProject)
{
    SessionOptions options = Options(kSettings, "hello\\hello.nmp");
    // A stale element and a third structure: saving keeps neither the
    // element nor a structure deleted in the dialog.
    options.defaultProject = "[Project]\r\nName=既定の名前\r\nUseIcon=0\r\nIconFilePath=\r\nIconFileIndex=0\r\n"
                             "Element1=stale.c\t1\t0\r\n"
                             "[Structure0]\r\nName=Debug\r\nOutputDirectoryName=Debug\r\nTargetName=target.exe\r\n"
                             "[Structure1]\r\nName=Release\r\nOutputDirectoryName=Release\r\n"
                             "[Structure2]\r\nName=Extra\r\nOutputDirectoryName=Extra\r\n";
    Session session(std::move(options));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    // The two icons are read at 16 pixels from the program's resources; they must differ for the
    // checks on each dialog to tell them apart.
    const Image projectIcon = ResourceIcon(session.ProgramPath(), ND_ICON_PROJECT_SETTINGS, 16);
    const Image defaultIcon = ResourceIcon(session.ProgramPath(), ND_ICON_DEFAULT_PROJECT, 16);
    ASSERT_NE(projectIcon.pixels, defaultIcon.pixels);

    ChooseMenu(main, {"ツール(&T)", "デフォルトプロジェクトの編集(&D)..."});
    // The default project dialog has its own title, but SettingsDialog handles it the same way.
    SettingsDialog dialog(session.WaitForWindow({.text = "デフォルトのプロジェクト設定"}));
    EXPECT_EQ(WindowIcon(dialog.GetWindow(), true).pixels, defaultIcon.pixels);
    EXPECT_EQ(dialog.NameEdit().Text(), "既定の名前");
    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release", "Extra"}));
    EXPECT_EQ(dialog.Selector().SelectedText(), "Debug");
    dialog.NameEdit().SetText("新しい 既定名");
    const StructuresDialog structures = StructuresDialog::Open(session, dialog);
    // Deletes Release, row 1, leaving Debug and Extra.
    DeleteStructure(structures, 1);
    structures.End(kOk);
    dialog.Control(0, "Edit", 0).SetText("出力 既定");
    dialog.Control(0, "Edit", 1).SetText("既定.exe");
    SaveScreenshot(dialog.GetWindow(), "project_dialog_default_project");
    dialog.End(kOk);
    // The file is written after the dialog has gone: a round trip through the
    // main window's queue waits for the end of the command.
    main.Activate();

    // The default project is written to default.nmp in the session folder.
    const std::string saved = session.ReadFile("default.nmp");
    EXPECT_EQ(IniValue(saved, "Project", "Name"), "新しい 既定名");
    // The stale element is not saved.
    EXPECT_EQ(saved.find("Element"), std::string::npos) << saved;
    EXPECT_EQ(IniValue(saved, "Structure0", "OutputDirectoryName"), "出力 既定");
    EXPECT_EQ(IniValue(saved, "Structure0", "TargetName"), "既定.exe");
    // Extra moves up to Structure1 once Release is gone.
    EXPECT_EQ(IniValue(saved, "Structure1", "Name"), "Extra");
    EXPECT_EQ(saved.find("[Structure2]"), std::string::npos) << saved;
    // The open project is another one: untouched.
    EXPECT_EQ(main.Text(), "hello - Nemvo Derivezez");
    EXPECT_EQ(StructureSelector(main).Items(), (std::vector<std::string>{"Debug", "Release"}));

    // The next new project starts from it.
    ChooseMenu(main, {"ファイル(&F)", "新規プロジェクト(&N)..."});
    const Window newProject = session.WaitForWindow({.text = "新規プロジェクト"});
    // The first edit takes the file name and the second the folder.
    newProject.Wait({.className = "Edit"}).SetText("neu.nmp");
    newProject.Descendants({.className = "Edit"}).at(1).SetText(session.PathOf("neu"));
    ClickButton(newProject.Wait({.text = "OK"}));
    // The confirmation box is answered with Yes.
    session.WaitForMessageBox("プロジェクト新規作成の確認").Press(IDYES);
    WaitUntil([&] { return main.Text() == "新しい 既定名 - Nemvo Derivezez"; }, "the new project");
    // The new project starts with the default project's structures.
    EXPECT_EQ(StructureSelector(main).Items(), (std::vector<std::string>{"Debug", "Extra"}));
    const std::string created = session.ReadFile("neu\\neu.nmp");
    EXPECT_EQ(IniValue(created, "Structure0", "OutputDirectoryName"), "出力 既定");
    EXPECT_EQ(IniValue(created, "Structure1", "Name"), "Extra");

    dialog = SettingsDialog::Open(session, main);
    // The normal project dialog shows the project icon, not the default one.
    EXPECT_EQ(WindowIcon(dialog.GetWindow(), true).pixels, projectIcon.pixels);
    EXPECT_EQ(dialog.NameEdit().Text(), "新しい 既定名");
    EXPECT_EQ(dialog.Control(0, "Edit", 0).Text(), "出力 既定");
    EXPECT_EQ(dialog.Control(0, "Edit", 1).Text(), "既定.exe");
    dialog.End(kCancel);
    EXPECT_EQ(session.Close(), 0u);
}

}  // namespace
