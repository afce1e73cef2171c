// The environment settings as a user meets them: the sheet at the first
// start, every page edited and confirmed or cancelled, the shortcut key and
// external-program dialogs with the variables list, the settings read back
// after a restart, and a confirmed sheet taking effect at once (the build
// shortcut, the external-program menus); besides, the version information
// and a new project.

#include "nd_build_support.h"
#include "nd_e2e_support.h"
#include "nd_settings_sheet.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

using namespace RkDriver;
using namespace NdE2e;

const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n";
const char* const kProgramDialogTitle = "外部プログラムの設定";

// ------------------------------------------------------------------ the sheet

void SetEditTexts(const Window& page, const std::vector<std::string>& texts)
{
    // Each text goes to the edit at the same index in the order Edits returns them, so the list
    // must match the page's edit order. A size mismatch fails through ASSERT_EQ, which only
    // returns from this helper, and no text is set.
    const std::vector<Window> edits = Edits(page);
    ASSERT_EQ(edits.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        edits[i].SetText(texts[i]);
    }
}

// Check boxes are Button-class windows too, so this finds both push buttons and check boxes by
// their caption. It waits until one appears.
Window ButtonOf(const Window& parent, const std::string& caption)
{
    return parent.Wait({.className = "Button", .text = caption});
}

// Pressing toggles the box, so it is pressed only when the state differs, and asking for the state
// it already has does nothing. The wait covers a press that takes effect after Press returns.
void SetChecked(const Window& box, bool checked)
{
    if (box.IsChecked() != checked) {
        box.Press();
        WaitUntil([&] { return box.IsChecked() == checked; }, "the check box to change");
    }
}

// Used for buttons that close their dialog. The wait keeps the next step from running while the
// dialog still exists.
void PressAndWaitClosed(const Window& button, const Window& dialog)
{
    button.Press();
    WaitUntil([&] { return !dialog.Exists(); }, "the dialog to close");
}

// ------------------------------------------------------------------ the pages' values

struct Compiler {
    // The order is the same as the page's edits and as kCompilerKeys, so index i of texts is the
    // value of kCompilerKeys[i].
    std::vector<std::string> texts;  // make, compiler, resource compiler, INCLUDE, LIB, LIBPATH
};

// Key stems only: the tests append "X86" or "X64", so for example "MakeCommandPath" becomes
// "MakeCommandPathX86".
const char* const kCompilerKeys[] = {"MakeCommandPath",           "CompilerPath",           "ResourceCompilerPath",
                                     "EnvironmentVariableInclude", "EnvironmentVariableLib", "EnvironmentVariableLibpath"};

// The values mix non-ASCII folders, spaces, semicolons and %VAR% references. This checks that the
// sheet and the file keep each value exactly as typed.
const Compiler kX86 = {{"C:\\ツール\\表示\\nmake.exe", "C:\\Program Files\\VC\\bin\\cl.exe", "D:\\ソフト\\rc.exe",
                        "C:\\VC\\include;C:\\SDK\\include;%INCLUDE%", "C:\\VC\\lib;%LIB%;",
                        "%SystemRoot%\\lib;C:\\a b\\lib"}};
// "%%LIB%%" is a doubled percent form, kept to show it is not collapsed or expanded on the way
// through the file.
const Compiler kX64 = {{"C:\\VC\\bin\\amd64\\nmake.exe", "C:\\VC\\bin\\amd64\\cl.exe", "C:\\VC\\bin\\amd64\\rc.exe",
                        "C:\\VC\\include;%INCLUDE%", "C:\\VC\\lib\\amd64;%%LIB%%", "%LIBPATH%;C:\\表\\lib"}};
const std::string kEditorPath = "C:\\エディタ\\ソフト.exe";
// The argument begins and ends with a quote. The file wraps such a value in one more pair of
// quotes, which the EditorArgument check expects.
const std::string kEditorArgument = "\"@@file@@\" -n @@line@@ /title \"a b\"";
const std::string kScriptPath = "D:\\スクリプト\\拡張 設定.nut";

// One external program, holding the dialog's fields and the keys of an ExternalProgramN section.
// The default values are what a fresh Add dialog must show, as AddProgram checks.
struct Program {
    std::string name;
    bool forOpenFile = false;
    std::string path;
    std::string argument;
    std::string folder;
    bool useOutputEdit = false;
    bool useInputDialog = false;

    // The defaulted comparison checks every field, which lets EXPECT_EQ compare a dialog's or
    // file's program with an expected one.
    bool operator==(const Program&) const = default;
};

// gtest uses this to print a Program when a comparison fails. The fields appear in declaration
// order, separated by '|', and the bools print as 1 or 0.
std::ostream& operator<<(std::ostream& out, const Program& p)
{
    return out << p.name << "|" << p.forOpenFile << "|" << p.path << "|" << p.argument << "|" << p.folder << "|"
               << p.useOutputEdit << "|" << p.useInputDialog;
}

// This program is already in the file before the sheet opens. It is the row the programs page
// starts with.
const Program kOldProgram = {"古い", false, "C:\\old.exe", "", "", false, false};
// This program has the open-file kind and uses @@ variables in its argument and folder, which are
// stored and shown as typed.
const Program kOpener = {"メモ帳で開く", true, "C:\\Windows\\notepad.exe", "\"@@file@@\"", "@@project_folder_path@@",
                         false, false};
// This program turns on both check boxes. Its argument has double and single quotes, spaces and
// %PATH%, to test a full round trip.
const Program kEcho = {"echo 引数", false, "C:\\ツール\\表示\\echo.exe", "-a \"x y\" 'q' %PATH%;x", "C:\\作業 フォルダ",
                       true, true};

// A value as the program reads it back: the file keeps one that starts and
// ends with a quote inside another pair of quotes.
std::string Stored(const std::string& settings, const std::string& section, const std::string& key)
{
    // Exactly one outer pair is removed, and only when the value has at least two characters and
    // quotes at both ends. For example, the file's EditorArgument, made of a quote, then
    // kEditorArgument, then a quote, comes back as kEditorArgument. A lone quote or a quote at one
    // end only is returned unchanged.
    const std::string raw = IniValue(settings, section, key);
    return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"' ? raw.substr(1, raw.size() - 2) : raw;
}

std::string ProgramSection(const Program& p, int number)
{
    // Writes the section in the file's own form: CRLF line ends, bools as "1" or "0", and values
    // unquoted. Numbering is up to the caller; the file's sections run from 0.
    return "[ExternalProgram" + std::to_string(number) + "]\r\nName=" + p.name +
           "\r\nForOpenFile=" + (p.forOpenFile ? "1" : "0") + "\r\nPath=" + p.path + "\r\nArgument=" + p.argument +
           "\r\nCurrentDirectory=" + p.folder + "\r\nUseOutputEdit=" + (p.useOutputEdit ? "1" : "0") +
           "\r\nUseInputDialog=" + (p.useInputDialog ? "1" : "0") + "\r\n";
}

Program ProgramFromFile(const std::string& settings, int number)
{
    // The bools are true only for the exact text "1". Every value passes through Stored, so an
    // argument the file quoted compares equal to the typed one.
    const std::string section = "ExternalProgram" + std::to_string(number);
    return {Stored(settings, section, "Name"),          Stored(settings, section, "ForOpenFile") == "1",
            Stored(settings, section, "Path"),          Stored(settings, section, "Argument"),
            Stored(settings, section, "CurrentDirectory"), Stored(settings, section, "UseOutputEdit") == "1",
            Stored(settings, section, "UseInputDialog") == "1"};
}

// ------------------------------------------------------------------ the external-program dialog

struct ProgramDialog {
    // The program dialog's top-level window. Every accessor below looks its controls up again on
    // each call.
    Window window;

    // name, path, argument, folder
    std::vector<Window> TextEdits() const { return Edits(window); }
    // This is the dialog's only combo box. Read treats index 0 as the normal kind and any other
    // index as the open-file kind.
    Window Kind() const { return window.Wait({.className = "ComboBox"}); }
    Window UseOutputEdit() const { return ButtonOf(window, "結果をタブに出力する。"); }
    Window UseInputDialog() const { return ButtonOf(window, "標準入力ダイアログを使用する。"); }

    Program Read() const
    {
        // The four edits, in dialog order, are name, path, argument and folder. at() throws if the
        // dialog shows fewer than four.
        const std::vector<Window> edits = TextEdits();
        return {edits.at(0).Text(), Kind().SelectedIndex() != 0, edits.at(1).Text(),   edits.at(2).Text(),
                edits.at(3).Text(), UseOutputEdit().IsChecked(),  UseInputDialog().IsChecked()};
    }

    void Fill(const Program& p) const
    {
        SetEditTexts(window, {p.name, p.path, p.argument, p.folder});
        // The kind is chosen by item caption; these are the two items the combo box lists.
        Kind().Select(p.forOpenFile ? "個別ファイルオープン" : "通常");
        SetChecked(UseOutputEdit(), p.useOutputEdit);
        // The input dialog only goes with output in the tab.
        WaitUntil([&] { return UseInputDialog().IsEnabled() == p.useOutputEdit; }, "the input check box's state");
        // With output off, the input box stays disabled and is left untouched, so the
        // p.useInputDialog value is not applied in that case.
        if (p.useOutputEdit) {
            SetChecked(UseInputDialog(), p.useInputDialog);
        }
    }

    // OK and Cancel both wait until the dialog is gone, so the page's list is updated before the
    // caller reads it.
    void Ok() const { PressAndWaitClosed(ButtonOf(window, "OK"), window); }
    void Cancel() const { PressAndWaitClosed(ButtonOf(window, "キャンセル"), window); }
};

ProgramDialog WaitForProgramDialog(const Session& session)
{
    // The program dialog is a top-level window of the session, found by its title like the sheet's
    // other dialogs.
    return {session.WaitForWindow(Sheet::Match(kProgramDialogTitle))};
}

// The external-programs page. Its list and buttons are found by control id, 10001 for the list and
// 10002 to 10006 for up, down, add, edit and delete.
struct ProgramsPage {
    Window page;

    // The list is looked up anew on each call rather than kept, so each call reads the page's list
    // control as it is at that moment.
    ListView List() const { return ListView(page.Wait({.id = 10001})); }
    Window Button(int id) const { return page.Wait({.className = "Button", .id = id}); }
    Window Up() const { return Button(10002); }
    Window Down() const { return Button(10003); }
    Window Add() const { return Button(10004); }
    Window Edit() const { return Button(10005); }
    Window Delete() const { return Button(10006); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // The name is the first column of each row, so rows come back in the list's display order.
        for (const std::vector<std::string>& row : List().Rows()) {
            names.push_back(row.at(0));
        }
        return names;
    }

    // Up, down, add, edit, delete: which can be used.
    std::vector<bool> ButtonStates() const
    {
        // The states are in the order of the buttons' ids, 10002 to 10006.
        return {Up().IsEnabled(), Down().IsEnabled(), Add().IsEnabled(), Edit().IsEnabled(), Delete().IsEnabled()};
    }

    void SelectRow(int row) const
    {
        // The click lands 20 pixels in from the row's left edge, at its vertical middle. For
        // example, a row from top 40 to bottom 60 is clicked at y 50. The wait then requires that
        // row and no other to be selected.
        const RECT rect = List().RowRect(row);
        Click(POINT{rect.left + 20, (rect.top + rect.bottom) / 2});
        WaitUntil([&] { return List().SelectedRows() == std::vector<int>{row}; }, "the row's selection");
    }

    void AddProgram(const Session& session, const Program& program) const
    {
        // After Add, the dialog must start empty; only then is it filled and confirmed. Ok waits
        // for it to close, so the new row is present on return.
        Add().Press();
        const ProgramDialog dialog = WaitForProgramDialog(session);
        EXPECT_EQ(dialog.Read(), Program{}) << "a new program starts with the defaults";
        dialog.Fill(program);
        dialog.Ok();
    }
};

// ------------------------------------------------------------------ the shortcut key dialog

// Sets a row's key with the dialog; the chord is pressed as the user does.
void ChooseShortcut(const Session& session, const Window& page, int row, const std::string& caption,
                    const std::string& chord, const std::string& expectedText)
{
    // Row n's button has id 10001+n, so row 0 is compile and row 1 is build. The dialog is
    // activated after its edit has the focus, so the synthesized chord reaches that edit. The
    // shown text can differ from the chord: "Ctrl+Shift+F12" shows as "Shift+Ctrl+F12". Button
    // 10003 then confirms the key.
    page.Wait({.className = "Button", .id = 10001 + row}).Press();
    const Window dialog = session.WaitForWindow(Sheet::Match(caption));
    const Window edit = dialog.Wait({.className = "Edit", .id = 10001});
    WaitUntil([&] { return edit.HasFocus(); }, "the key's edit to have the focus");
    dialog.Activate();
    PressKeys(chord);
    WaitUntil([&] { return edit.Text() == expectedText; }, "the key's text " + expectedText);
    PressAndWaitClosed(dialog.Wait({.className = "Button", .id = 10003}), dialog);
}

// ------------------------------------------------------------------ tests

TEST(Settings, FirstStartShowsTheSheetUntilTheSettingsAreWritten)
{
    // With no settings file at all, the session is told not to wait for a main window, because the
    // sheet appears first.
    SessionOptions options = Options(std::nullopt);
    options.mainWindow.reset();
    Session session(std::move(options));

    // The sheet comes before the main window is shown, so it gets the time
    // of a start.
    const int startTimeout = SessionOptions{}.startTimeout;
    Sheet sheet = Sheet::WaitFor(session, startTimeout);
    // No main window exists while the first-start sheet is open.
    EXPECT_TRUE(TopLevelWindows(session.ProcessId(), MainWindowMatch()).empty());
    EXPECT_EQ(sheet.TabCaptions(), (std::vector<std::string>{"コンパイラx86", "コンパイラx64", "連携", "表示",
                                                             "ショートカット", "外部プログラム", "その他"}));
    // The first page is the x86 compiler page, with six empty edits.
    EXPECT_EQ(EditTexts(sheet.CurrentPage()), std::vector<std::string>(6));
    // The sheet has no Apply button.
    EXPECT_FALSE(sheet.GetWindow().Find({.className = "Button", .text = "適用(&A)"}));
    // A value is typed and then cancelled, which proves below that cancelling discards it.
    SetEditTexts(sheet.CurrentPage(), {"C:\\捨てる\\nmake.exe", "", "", "", "", ""});
    sheet.Cancel();

    // Cancelled, the program still starts, with nothing written.
    Window main = session.WaitForWindow(MainWindowMatch());
    EXPECT_EQ(main.Text(), "Nemvo Derivezez");
    EXPECT_FALSE(session.FileExists("NemvoDeveloper.ini"));
    // The session is killed, not closed, so the next start again finds no settings file.
    session.Kill();

    // So the sheet comes again; OK writes what it holds.
    session.Restart("");
    sheet = Sheet::WaitFor(session, startTimeout);
    EXPECT_EQ(EditTexts(sheet.CurrentPage()), std::vector<std::string>(6)) << "the cancelled text is gone";
    SetEditTexts(sheet.CurrentPage(), kX86.texts);
    sheet.Ok();
    main = session.WaitForWindow(MainWindowMatch());
    std::string settings = session.ReadFile("NemvoDeveloper.ini");
    EXPECT_EQ(IniValue(settings, "Compiler", "MakeCommandPathX86"), kX86.texts[0]);
    // The compile key gets a value even though the shortcut page was never visited.
    EXPECT_EQ(IniValue(settings, "ShortcutKey", "CompileKey"), "01000000");
    main.Close();
    // Closing the main window ends the process with exit code 0.
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));

    // Written once, the settings open the program directly from now on.
    session.Restart("");
    main = session.WaitForWindow(MainWindowMatch(), startTimeout);
    // No sheet window is open once the settings file exists.
    EXPECT_TRUE(TopLevelWindows(session.ProcessId(), Sheet::Match(Sheet::kTitle)).empty());
    const Sheet again = Sheet::Open(session, main);
    // The x86 values written by the first OK are shown when the sheet is opened from the menu.
    EXPECT_EQ(EditTexts(again.CurrentPage()), kX86.texts);
    again.Cancel();
    main.Close();
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
}

TEST(Settings, EveryFieldRoundTripsThroughOkAndARestart)
{
    // The file starts with one program, which becomes the row the page shows first.
    Session session(Options(kSettings + ProgramSection(kOldProgram, 0)));
    Window main = session.MainWindow();
    Sheet sheet = Sheet::Open(session, main);
    SaveScreenshot(sheet.GetWindow(), "settings_page_compiler");

    SetEditTexts(sheet.CurrentPage(), kX86.texts);
    SetEditTexts(sheet.ShowPage("コンパイラx64"), kX64.texts);
    Window page = sheet.ShowPage("連携");
    SetEditTexts(page, {kEditorPath, kEditorArgument});
    SaveScreenshot(sheet.GetWindow(), "settings_page_combination");
    page = sheet.ShowPage("表示");
    // The view page's single option is turned off; it is checked afterwards as
    // TreeUseOriginalIcon=0.
    SetChecked(ButtonOf(page, "ツリーのファイルのアイコンに Nemvo Developer のアイコンを使用する。"), false);
    SaveScreenshot(sheet.GetWindow(), "settings_page_view");

    page = sheet.ShowPage("ショートカット");
    ChooseShortcut(session, page, 0, "コンパイル", "Ctrl+F7", "Ctrl+F7");
    ChooseShortcut(session, page, 1, "ビルド", "Shift+F11", "Shift+F11");
    ChooseShortcut(session, page, 2, "再構築", "Alt+F3", "Alt+F3");
    ChooseShortcut(session, page, 3, "実行", "Ctrl+Shift+F12", "Shift+Ctrl+F12");
    // Every row shows its key after the four dialogs, and the last one is in the shown order, not
    // the pressed one.
    EXPECT_EQ(EditTexts(page), (std::vector<std::string>{"Ctrl+F7", "Shift+F11", "Alt+F3", "Shift+Ctrl+F12"}));
    SaveScreenshot(sheet.GetWindow(), "settings_page_shortcut");

    // Two programs added after the one there was; the last moved up, the
    // first deleted.
    const ProgramsPage programs{sheet.ShowPage("外部プログラム")};
    EXPECT_EQ(programs.List().ColumnCaptions(),
              (std::vector<std::string>{"名前", "タイプ", "ファイルパス", "引数", "作業フォルダ"}));
    // Only Add is usable with one program and no selection: moving, editing and deleting all need
    // a selected row.
    EXPECT_EQ(programs.ButtonStates(), (std::vector<bool>{false, false, true, false, false}));
    programs.AddProgram(session, kOpener);
    programs.AddProgram(session, kEcho);
    EXPECT_EQ(programs.Names(), (std::vector<std::string>{"古い", "メモ帳で開く", "echo 引数"}));
    // The kind column shows "個別" for an open-file program and "通常" for a normal one.
    EXPECT_EQ(programs.List().Rows().at(1),
              (std::vector<std::string>{"メモ帳で開く", "個別", kOpener.path, kOpener.argument, kOpener.folder}));
    EXPECT_EQ(programs.List().Rows().at(2).at(1), "通常");
    EXPECT_EQ(programs.List().SelectedRows(), std::vector<int>{2}) << "the new program is selected";
    // The new program is the last row, so Down is disabled while Up, Edit and Delete are enabled.
    EXPECT_EQ(programs.ButtonStates(), (std::vector<bool>{true, false, true, true, true}));
    SaveScreenshot(sheet.GetWindow(), "settings_page_external_programs");
    // Up swaps the selected row with the one above, and the selection follows the moved row to
    // index 1.
    programs.Up().Press();
    WaitUntil([&] { return programs.Names() == std::vector<std::string>{"古い", "echo 引数", "メモ帳で開く"}; },
              "the program to move up");
    EXPECT_EQ(programs.List().SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(programs.ButtonStates(), (std::vector<bool>{true, true, true, true, true}));
    programs.SelectRow(0);
    // The first row cannot move up, so Up is disabled.
    EXPECT_EQ(programs.ButtonStates(), (std::vector<bool>{false, true, true, true, true}));
    // The old program, the first row, is deleted; the rows below it move up.
    programs.Delete().Press();
    WaitUntil([&] { return programs.Names().size() == 2; }, "the program to go");
    EXPECT_EQ(programs.Names(), (std::vector<std::string>{"echo 引数", "メモ帳で開く"}));
    EXPECT_EQ(programs.List().SelectedRows(), std::vector<int>{0}) << "the remaining first program is selected";

    SetEditTexts(sheet.ShowPage("その他"), {kScriptPath});
    SaveScreenshot(sheet.GetWindow(), "settings_page_other");
    // The file before OK, kept to show that OK leaves the window's own section alone.
    const std::string before = session.ReadFile("NemvoDeveloper.ini");
    sheet.Ok();

    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    // Each stem plus "X86" or "X64" must hold the text typed at the same index on its page.
    for (size_t i = 0; i < std::size(kCompilerKeys); ++i) {
        EXPECT_EQ(IniValue(settings, "Compiler", kCompilerKeys[i] + std::string("X86")), kX86.texts[i]);
        EXPECT_EQ(IniValue(settings, "Compiler", kCompilerKeys[i] + std::string("X64")), kX64.texts[i]);
    }
    EXPECT_EQ(IniValue(settings, "Compiler", "EditorPath"), kEditorPath);
    // The argument that starts and ends with a quote is written inside one more pair of quotes.
    EXPECT_EQ(IniValue(settings, "Compiler", "EditorArgument"), "\"" + kEditorArgument + "\"");
    EXPECT_EQ(IniValue(settings, "Compiler", "TreeUseOriginalIcon"), "0");
    EXPECT_EQ(IniValue(settings, "Compiler", "ExtensionScriptPath"), kScriptPath);
    // The file holds each key as an encoded value. The compile key's value here is the same one
    // the CancelAfterEditingEveryPageChangesNothing test shows as Ctrl+F7.
    EXPECT_EQ(IniValue(settings, "ShortcutKey", "CompileKey"), "09007600");
    EXPECT_EQ(IniValue(settings, "ShortcutKey", "BuildKey"), "05007a00");
    EXPECT_EQ(IniValue(settings, "ShortcutKey", "RebuildKey"), "11007200");
    EXPECT_EQ(IniValue(settings, "ShortcutKey", "ExecuteKey"), "0d007b00");
    // Programs are numbered from 0 in list order, so the moved-up echo is section 0. The deleted
    // old program leaves no third section behind.
    EXPECT_EQ(ProgramFromFile(settings, 0), kEcho);
    EXPECT_EQ(ProgramFromFile(settings, 1), kOpener);
    EXPECT_EQ(settings.find("[ExternalProgram2]"), std::string::npos);
    // The window's own entries stay as they were.
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "TestMode"), IniValue(before, "NemvoDeveloper", "TestMode"));

    // After a restart the sheet shows every value again.
    EXPECT_EQ(session.Close(), 0u);
    session.Restart("");
    main = session.MainWindow();
    // The file right after the restart, compared at the end to show that the final Cancel writes
    // nothing.
    const std::string restarted = session.ReadFile("NemvoDeveloper.ini");
    sheet = Sheet::Open(session, main);
    EXPECT_EQ(EditTexts(sheet.CurrentPage()), kX86.texts);
    EXPECT_EQ(EditTexts(sheet.ShowPage("コンパイラx64")), kX64.texts);
    EXPECT_EQ(EditTexts(sheet.ShowPage("連携")), (std::vector<std::string>{kEditorPath, kEditorArgument}));
    EXPECT_FALSE(ButtonOf(sheet.ShowPage("表示"), "ツリーのファイルのアイコンに Nemvo Developer のアイコンを使用する。")
                     .IsChecked());
    EXPECT_EQ(EditTexts(sheet.ShowPage("ショートカット")),
              (std::vector<std::string>{"Ctrl+F7", "Shift+F11", "Alt+F3", "Shift+Ctrl+F12"}));
    const ProgramsPage again{sheet.ShowPage("外部プログラム")};
    EXPECT_EQ(again.Names(), (std::vector<std::string>{"echo 引数", "メモ帳で開く"}));
    // No row is selected when the page is shown after a restart, so only Add is enabled.
    EXPECT_EQ(again.ButtonStates(), (std::vector<bool>{false, false, true, false, false})) << "nothing selected";
    // A double click edits the row: every field is there.
    const RECT row = again.List().RowRect(0);
    DoubleClick(POINT{row.left + 20, (row.top + row.bottom) / 2});
    ProgramDialog dialog = WaitForProgramDialog(session);
    EXPECT_EQ(dialog.Read(), kEcho);
    dialog.Cancel();
    again.SelectRow(1);
    // Edit opens the same dialog as a double click, for the selected row.
    again.Edit().Press();
    dialog = WaitForProgramDialog(session);
    EXPECT_EQ(dialog.Read(), kOpener);
    dialog.Cancel();
    EXPECT_EQ(EditTexts(sheet.ShowPage("その他")), std::vector<std::string>{kScriptPath});
    sheet.Cancel();
    // The file must be byte for byte what it was after the restart.
    EXPECT_EQ(session.ReadFile("NemvoDeveloper.ini"), restarted);
}

TEST(Settings, CancelAfterEditingEveryPageChangesNothing)
{
    // The file holds an x86 compiler, an editor, the icon option, a build key and one program.
    // Each of these must survive a cancelled sheet.
    const std::string original =
        kSettings + "[Compiler]\r\nCompilerPathX86=C:\\vc\\cl.exe\r\nEditorPath=C:\\ed.exe\r\n"
                    "TreeUseOriginalIcon=1\r\n[ShortcutKey]\r\nBuildKey=09007600\r\n" +
        ProgramSection(kOldProgram, 0);
    Session session(Options(original));
    const Window main = session.MainWindow();
    Sheet sheet = Sheet::Open(session, main);
    SetEditTexts(sheet.CurrentPage(), kX86.texts);
    SetEditTexts(sheet.ShowPage("コンパイラx64"), kX64.texts);
    SetEditTexts(sheet.ShowPage("連携"), {kEditorPath, kEditorArgument});
    SetChecked(ButtonOf(sheet.ShowPage("表示"), "ツリーのファイルのアイコンに Nemvo Developer のアイコンを使用する。"),
               false);
    Window page = sheet.ShowPage("ショートカット");
    // The file's BuildKey value is shown as "Ctrl+F7"; keys the file lacks are empty.
    EXPECT_EQ(EditTexts(page), (std::vector<std::string>{"", "Ctrl+F7", "", ""}));
    ChooseShortcut(session, page, 1, "ビルド", "F2", "F2");
    // Deleting the only program leaves nothing to edit or delete.
    const ProgramsPage programs{sheet.ShowPage("外部プログラム")};
    programs.SelectRow(0);
    // With the only row selected, Edit and Delete are enabled; Up and Down are not.
    EXPECT_EQ(programs.ButtonStates(), (std::vector<bool>{false, false, true, true, true}));
    programs.Delete().Press();
    WaitUntil([&] { return programs.Names().empty(); }, "the only program to go");
    EXPECT_EQ(programs.ButtonStates(), (std::vector<bool>{false, false, true, false, false}));
    SetEditTexts(sheet.ShowPage("その他"), {kScriptPath});
    sheet.Cancel();
    // Cancel after editing every page leaves the file byte for byte unchanged.
    EXPECT_EQ(session.ReadFile("NemvoDeveloper.ini"), original);

    // The settings the program holds are unchanged too: the sheet shows them.
    sheet = Sheet::Open(session, main);
    // Only the x86 compiler path from the file is filled; the other five edits stay empty.
    EXPECT_EQ(EditTexts(sheet.CurrentPage()),
              (std::vector<std::string>{"", "C:\\vc\\cl.exe", "", "", "", ""}));
    EXPECT_EQ(EditTexts(sheet.ShowPage("連携")), (std::vector<std::string>{"C:\\ed.exe", ""}));
    EXPECT_TRUE(
        ButtonOf(sheet.ShowPage("表示"), "ツリーのファイルのアイコンに Nemvo Developer のアイコンを使用する。").IsChecked());
    EXPECT_EQ(EditTexts(sheet.ShowPage("ショートカット")), (std::vector<std::string>{"", "Ctrl+F7", "", ""}));
    EXPECT_EQ(ProgramsPage{sheet.ShowPage("外部プログラム")}.Names(), std::vector<std::string>{"古い"});
    sheet.Cancel();

    // OK without a visit to the programs keeps them.
    sheet = Sheet::Open(session, main);
    // Only the make path changes before OK. OK still writes the untouched programs and the build
    // key back as they were.
    Edits(sheet.CurrentPage()).at(0).SetText("C:\\nmake.exe");
    sheet.Ok();
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    EXPECT_EQ(IniValue(settings, "Compiler", "MakeCommandPathX86"), "C:\\nmake.exe");
    EXPECT_EQ(ProgramFromFile(settings, 0), kOldProgram);
    EXPECT_EQ(IniValue(settings, "ShortcutKey", "BuildKey"), "09007600");
}

TEST(Settings, TheShortcutAndProgramDialogs)
{
    Session session(Options(kSettings));
    const Window main = session.MainWindow();
    Sheet sheet = Sheet::Open(session, main);
    Window page = sheet.ShowPage("ショートカット");

    // Button 10002 is row 1, the build key, as in ChooseShortcut.
    page.Wait({.className = "Button", .id = 10002}).Press();
    const Window dialog = session.WaitForWindow(Sheet::Match("ビルド"));
    const Window edit = dialog.Wait({.className = "Edit", .id = 10001});
    WaitUntil([&] { return edit.HasFocus(); }, "the key's edit to have the focus");
    dialog.Activate();
    PressKeys("Ctrl+F7");
    WaitUntil([&] { return edit.Text() == "Ctrl+F7"; }, "Ctrl+F7");
    SaveScreenshot(dialog, "shortcut_key_dialog");
    // Ctrl alone is no key; "消" clears the key.
    PressKey(VK_CONTROL);
    WaitUntil([&] { return edit.Text().empty(); }, "Ctrl alone to clear the key");
    PressKeys("Alt+F8");
    WaitUntil([&] { return edit.Text() == "Alt+F8"; }, "Alt+F8");
    ButtonOf(dialog, "消").Press();
    WaitUntil([&] { return edit.Text().empty(); }, "the clear button");
    PressAndWaitClosed(ButtonOf(dialog, "OK"), dialog);
    // Confirming a cleared key leaves the build row empty.
    EXPECT_EQ(EditTexts(page).at(1), "");

    // Closing the dialog keeps the key shown before.
    ChooseShortcut(session, page, 1, "ビルド", "Ctrl+F7", "Ctrl+F7");
    EXPECT_EQ(EditTexts(page).at(1), "Ctrl+F7");
    // This time the dialog is closed by its window frame, not by a button, so the F4 typed into it
    // must be discarded.
    page.Wait({.className = "Button", .id = 10002}).Press();
    const Window closed = session.WaitForWindow(Sheet::Match("ビルド"));
    closed.Activate();
    PressKeys("F4");
    WaitUntil([&] { return closed.Wait({.className = "Edit"}).Text() == "F4"; }, "F4");
    closed.Close();
    WaitUntil([&] { return !closed.Exists(); }, "the dialog to close");
    EXPECT_EQ(EditTexts(page).at(1), "Ctrl+F7");
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "ShortcutKey", "BuildKey"), "")
        << "nothing reaches the file before OK";

    // The program dialog: the input dialog goes with the output tab.
    const ProgramsPage programs{sheet.ShowPage("外部プログラム")};
    programs.Add().Press();
    const ProgramDialog program = WaitForProgramDialog(session);
    // The kind list has two items, in this order; Fill selects them by these captions.
    EXPECT_EQ(program.Kind().Items(), (std::vector<std::string>{"通常", "個別ファイルオープン"}));
    // A new program has output to the tab off, so the input check box starts disabled.
    EXPECT_FALSE(program.UseInputDialog().IsEnabled());
    program.Fill(kEcho);
    EXPECT_TRUE(program.UseInputDialog().IsEnabled());
    SaveScreenshot(program.window, "external_program_dialog");
    program.Cancel();
    EXPECT_TRUE(programs.Names().empty()) << "cancelled, nothing is added";
    // An empty program is stored as it is.
    programs.Add().Press();
    // OK on an untouched dialog adds a program whose every field is empty.
    WaitForProgramDialog(session).Ok();
    WaitUntil([&] { return programs.Names() == std::vector<std::string>{""}; }, "the empty program");
    sheet.Ok();
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    // The Ctrl+F7 chosen earlier is stored as this value.
    EXPECT_EQ(IniValue(settings, "ShortcutKey", "BuildKey"), "09007600");
    // The empty program is written as section 0 and reads back equal to the defaults.
    EXPECT_EQ(ProgramFromFile(settings, 0), Program{});
    EXPECT_NE(settings.find("[ExternalProgram0]"), std::string::npos);
}

TEST(Settings, TheVersionDialogShowsTheCompilersProductVersions)
{
    Session session(Options(kSettings));
    const Window main = session.MainWindow();
    const auto showVersion = [&] {
        ChooseMenu(main, {"ヘルプ(&H)", "バージョン情報(&A)..."});
        return session.WaitForWindow(Sheet::Match("バージョン情報"));
    };
    // The texts of the dialog's static labels, in the order Descendants returns them; the checks
    // below rely on that order.
    const auto labels = [](const Window& dialog) {
        std::vector<std::string> texts;
        for (const Window& label : dialog.Descendants({.className = "Static"})) {
            texts.push_back(label.Text());
        }
        return texts;
    };
    // Index 1 on each compiler page is the compiler path, per the Compiler field order. Each call
    // opens the sheet, sets both paths and confirms.
    const auto setCompilers = [&](const std::string& x86, const std::string& x64) {
        const Sheet sheet = Sheet::Open(session, main);
        Edits(sheet.CurrentPage()).at(1).SetText(x86);
        Edits(sheet.ShowPage("コンパイラx64")).at(1).SetText(x64);
        sheet.Ok();
    };

    // No compilers yet: nothing after the prefixes.
    Window dialog = showVersion();
    std::vector<std::string> texts = labels(dialog);
    // An ASSERT stops the test here, so the indexes below stay in range.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "Nemvo Derivezez");
    EXPECT_EQ(texts[1], "version 1.1.2");
    // The build line holds a date and time in the form yyyy/mm/dd hh:mm:ss.
    EXPECT_TRUE(std::regex_match(texts[2], std::regex("Build at : 20[0-9]{2}/[01][0-9]/[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << texts[2];
    EXPECT_EQ(texts[3], "コンパイラのバージョン");
    EXPECT_EQ(texts[4], "x86 : ");
    EXPECT_EQ(texts[5], "x64 : ");
    // The close button starts with the focus.
    WaitUntil([&] { return ButtonOf(dialog, "閉").HasFocus(); }, "the focus on 閉");
    PressAndWaitClosed(ButtonOf(dialog, "閉"), dialog);

    // A program with a version resource, and a plain file.
    setCompilers(session.ProgramPath(), session.PathOf("hello\\version.txt"));
    dialog = showVersion();
    texts = labels(dialog);
    EXPECT_EQ(texts.at(4), "x86 : 1.1.2");
    EXPECT_EQ(texts.at(5), "x64 : ");
    SaveScreenshot(dialog, "version_dialog");
    dialog.Close();
    WaitUntil([&] { return !dialog.Exists(); }, "the dialog to close");

    // A missing file, and a folder.
    setCompilers(session.PathOf("missing\\cl.exe"), session.PathOf("hello"));
    dialog = showVersion();
    texts = labels(dialog);
    EXPECT_EQ(texts.at(4), "x86 : ");
    EXPECT_EQ(texts.at(5), "x64 : ");
    PressAndWaitClosed(ButtonOf(dialog, "閉"), dialog);
}

TEST(Settings, ANewProjectIsMadeFromTheDefaultProjectAndOpened)
{
    Session session(Options(kSettings));
    const Window main = session.MainWindow();
    const auto showDialog = [&] {
        ChooseMenu(main, {"ファイル(&F)", "新規プロジェクト(&N)..."});
        return session.WaitForWindow(Sheet::Match("新規プロジェクト"));
    };
    // Neither folder exists yet; a Yes answer must create both levels.
    const std::string folder = session.PathOf("新しい\\表示");
    const std::string path = folder + "\\app.nmp";

    Window dialog = showDialog();
    // The dialog starts with the file name "project.nmp" and an empty folder.
    EXPECT_EQ(EditTexts(dialog), (std::vector<std::string>{"project.nmp", ""}));
    WaitUntil([&] { return ButtonOf(dialog, "キャンセル").HasFocus(); }, "the focus on キャンセル");
    SaveScreenshot(dialog, "new_project_dialog");
    // A folder that cannot be made: the dialog says so and stays.
    SetEditTexts(dialog, {"app", session.PathOf("hello\\version.txt\\sub")});
    ButtonOf(dialog, "OK").Press();
    MessageDialog error = session.WaitForMessageBox("エラー");
    EXPECT_EQ(error.Message(), "プロジェクト用ディレクトリを作成出来ませんでした。\r\nファイル : " +
                                   session.PathOf("hello\\version.txt\\sub\\app.nmp"));
    error.Press(IDOK);
    WaitUntil([&] { return !error.GetWindow().Exists(); }, "the error box to close");
    // After the error the new-project dialog is still open, for another try.
    EXPECT_TRUE(dialog.Exists());

    // The folder is made with its parents; No to the question makes no project.
    SetEditTexts(dialog, {"app", folder});
    ButtonOf(dialog, "OK").Press();
    MessageDialog question = session.WaitForMessageBox("プロジェクト新規作成の確認");
    // The question repeats the folder and the file name, with ".nmp" appended to the typed "app".
    EXPECT_EQ(question.Message(), "以下の設定でプロジェクトを新規に作成します。よろしいですか？\r\nプロジェクトフォルダ : " +
                                      folder + "\r\nプロジェクトファイル名 : app.nmp");
    question.Press(IDNO);
    WaitUntil([&] { return !question.GetWindow().Exists(); }, "the question to close");
    // Answering No creates no project file and leaves the main window's title as it was.
    EXPECT_FALSE(session.FileExists("新しい\\表示\\app.nmp"));
    EXPECT_EQ(main.Text(), "Nemvo Derivezez");

    // Yes: made from the default project, opened and in the history.
    dialog = showDialog();
    SetEditTexts(dialog, {"app", folder});
    ButtonOf(dialog, "OK").Press();
    session.WaitForMessageBox("プロジェクト新規作成の確認").Press(IDYES);
    // The title becomes the project's name, " - ", and the program's name. The name comes from the
    // default project, not from the file name.
    WaitUntil([&] { return main.Text() == "デフォルトプロジェクト名 - Nemvo Derivezez"; }, "the new project");
    const std::string project = session.ReadFile("新しい\\表示\\app.nmp");
    EXPECT_EQ(IniValue(project, "Project", "Name"), "デフォルトプロジェクト名");
    EXPECT_EQ(IniValue(project, "Structure0", "Name"), "Debug");
    EXPECT_EQ(IniValue(project, "Structure1", "Name"), "Release");
    EXPECT_EQ(DescribeTree(main), "デフォルトプロジェクト名\n");
    // The newest history entry reads "name : path".
    EXPECT_EQ(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items.at(0).caption,
              "デフォルトプロジェクト名 : " + path);
    // In the settings file the history entry joins the name and the path with a \x07 character.
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "ProjectHistory", "History0"),
              "デフォルトプロジェクト名\x07" + path);
}

// ------------------------------------------------------------------ the sheet taking effect at once

// What a confirmed sheet changes is used without a restart: the main
// window's keys and the external-program menus.

// The example project open, with the make tool, editor and target doubles.
SessionOptions ProjectOptions(const std::string& settings)
{
    // The example project is opened, and the three test doubles are used as the make tool, the
    // target and the editor.
    SessionOptions options = Options(settings, "hello\\hello.nmp");
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_ECHO_TARGET),
                     HostPath(RK_E2E_TOOL_RK_FAKE_EDITOR)};
    return options;
}

// The start lines a test double wrote into its log so far.
std::vector<std::string> DoubleLog(const Session& session, const std::string& name)
{
    // An empty result means the double has not written its log yet. Each line of the file is one
    // start.
    std::vector<std::string> lines;
    if (session.FileExists(name)) {
        std::istringstream log(session.ReadFile(name));
        for (std::string line; std::getline(log, line);) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The targets of the make runs so far: the make tool's command line
// between the Makefile and the working folder.
std::vector<std::string> MakeTargets(const Session& session)
{
    std::vector<std::string> targets;
    for (const std::string& line : DoubleLog(session, "nmake-log.txt")) {
        // The target is the text after the quoted Makefile path, up to the first tab. For example,
        // a line holding `\Makefile" build`, then a tab, then a folder yields "build". A line
        // missing either marker is returned whole.
        const std::string makefile = "\\Makefile\" ";
        const size_t start = line.find(makefile);
        const size_t end = line.find('\t');
        targets.push_back(start == std::string::npos || end == std::string::npos
                              ? line
                              : line.substr(start + makefile.size(), end - start - makefile.size()));
    }
    return targets;
}

// Waits for the runs, then for the build commands to come back: they are
// disabled before the make tool starts, so once its log line is there,
// enabled again means the run is over.
void WaitForMakeRuns(const Session& session, const Window& main, const std::vector<std::string>& targets)
{
    // Both waits allow 30 seconds. The log check comes first: an enabled toolbar before the log
    // line could still mean the run has not begun.
    WaitUntil([&] { return MakeTargets(session) == targets; }, "the make runs", 30000);
    WaitUntil([&] { return MainToolBar(main).Button(kMake).Enabled(); }, "the build commands back", 30000);
}

TEST(Settings, ABuildKeySetInTheSheetReplacesTheOldOneAtOnce)
{
    Session session(ProjectOptions(kSettings + "[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n"
                                               "[ShortcutKey]\r\nBuildKey=09007600\r\n"));
    // The file's BuildKey makes Ctrl+F7 the build key at the start.
    const Window main = OpenHello(session);
    PressOnMain(main, "Ctrl+F7");
    WaitForMakeRuns(session, main, {"build"});

    const Sheet sheet = Sheet::Open(session, main);
    const Window page = sheet.ShowPage("ショートカット");
    ChooseShortcut(session, page, 1, "ビルド", "Shift+F11", "Shift+F11");
    SaveScreenshot(sheet.GetWindow(), "settings_page_shortcut_build_key");
    sheet.Ok();
    // OK writes the new key's value to the file at once.
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "ShortcutKey", "BuildKey"), "05007a00");

    // The new key builds without a restart.
    PressOnMain(main, "Shift+F11");
    WaitForMakeRuns(session, main, {"build", "build"});
    // The old key does nothing now: the next run is the clean pressed after it.
    PressOnMain(main, "Ctrl+F7");
    // If Ctrl+F7 had still built, a second "build" would come before "clean". Waiting for the
    // exact list rules that out.
    PressOnMain(main, "F8");
    WaitForMakeRuns(session, main, {"build", "build", "clean"});
    // The fixed key of the command stays.
    PressOnMain(main, "F6");
    WaitForMakeRuns(session, main, {"build", "build", "clean", "build"});
}

// The menus promise Ctrl+S for saving: a build key set to it must not make
// it compile. Of two build commands given the same key, the first has it.
TEST(Settings, BuildKeysNeverTakeAFixedKeyAndTheFirstOfTwoEqualKeysCounts)
{
    // The file has a make command but no shortcut keys.
    Session session(ProjectOptions(kSettings + "[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n"));
    const Window main = OpenHello(session);
    const Sheet sheet = Sheet::Open(session, main);
    const Window page = sheet.ShowPage("ショートカット");
    // Compile gets Ctrl+S, which saving already uses. Build and rebuild are both given Shift+F11.
    ChooseShortcut(session, page, 0, "コンパイル", "Ctrl+S", "Ctrl+S");
    ChooseShortcut(session, page, 1, "ビルド", "Shift+F11", "Shift+F11");
    ChooseShortcut(session, page, 2, "再構築", "Shift+F11", "Shift+F11");
    sheet.Ok();

    // Adding a folder changes the project, so Ctrl+S has something to save.
    ChooseMenu(main, {"プロジェクト(&P)", "管理ディレクトリの追加(&F)"});
    WaitUntil([&] { return Tree(main).Read().Find({"hello", "名称未設定"}) != nullptr; }, "the new folder");
    PressOnMain(main, "Ctrl+S");
    WaitUntil([&] { return session.ReadFile("hello\\hello.nmp").find("名称未設定") != std::string::npos; },
              "the project saved by Ctrl+S");
    // Shift+F11 makes (the build key), not a rebuild's clean and build.
    PressOnMain(main, "Shift+F11");
    WaitForMakeRuns(session, main, {"build"});
    // Exactly one run was logged: Ctrl+S saved without compiling, and Shift+F11 went to build, the
    // first of the two commands sharing the key.
    EXPECT_EQ(MakeTargets(session), std::vector<std::string>{"build"}) << "Ctrl+S must not have compiled";
}

// A settings script line that adds a program (the editor double) to the
// normal external-program menu.
std::string ScriptProgram(const std::string& name, const std::string& argument)
{
    // The name and argument are pasted between double quotes with no escaping, so they must
    // contain no double quote or backslash.
    return "Developer.external_program_menu_normal.items.append( { name = \"" + name +
           "\", path = \"editor.exe\", argument = \"" + argument +
           "\", current_directory = \"\", for_open_file = false, use_output_edit = false, use_input_dialog = false } );\n";
}

std::vector<std::string> ExternalMenuLabels(const Window& main)
{
    // The captions of the Tools menu's external-program submenu, in menu order.
    const Menu menu = MenuBar(main);
    std::vector<std::string> labels;
    for (const MenuItem& item : menu.Item({"ツール(&T)", "外部プログラム(&E)"}).items) {
        labels.push_back(item.caption);
    }
    return labels;
}

TEST(Settings, TheExternalProgramMenusFollowTheSheetAtOnce)
{
    SessionOptions options = ProjectOptions(kSettings);
    // The script is written as a file of the session; the sheet points to it only later.
    options.files.emplace_back("道具\\tools.nut", ScriptProgram("スクリプトの道具", "from-script"));
    Session session(std::move(options));
    const Window main = OpenHello(session);
    // With no programs, the submenu holds one placeholder item.
    EXPECT_EQ(ExternalMenuLabels(main), std::vector<std::string>{"(なし)"});

    Sheet sheet = Sheet::Open(session, main);
    ProgramsPage{sheet.ShowPage("外部プログラム")}.AddProgram(
        session, {"設定の道具", false, "editor.exe", "from-settings", "", false, false});
    // The script path goes on the last page. OK makes the program run it at once.
    SetEditTexts(sheet.ShowPage("その他"), {session.PathOf("道具\\tools.nut")});
    sheet.Ok();
    // The settings' program comes before the script's.
    EXPECT_EQ(ExternalMenuLabels(main), (std::vector<std::string>{"設定の道具", "スクリプトの道具"}));

    // The items run their programs.
    ChooseMenu(main, {"ツール(&T)", "外部プログラム(&E)", "スクリプトの道具"});
    // Each start of the editor double adds one line to its log, so the count tells which item has
    // run.
    WaitUntil([&] { return DoubleLog(session, "editor-log.txt").size() == 1; }, "the script's program to start");
    EXPECT_NE(DoubleLog(session, "editor-log.txt")[0].find("from-script"), std::string::npos);
    ChooseMenu(main, {"ツール(&T)", "外部プログラム(&E)", "設定の道具"});
    WaitUntil([&] { return DoubleLog(session, "editor-log.txt").size() == 2; }, "the settings' program to start");
    EXPECT_NE(DoubleLog(session, "editor-log.txt")[1].find("from-settings"), std::string::npos);

    // Even a cancelled sheet runs the script again.
    RkTest::WriteBytes(session.PathOf("道具\\tools.nut"), ScriptProgram("新しい道具", "new"));
    sheet = Sheet::Open(session, main);
    sheet.Cancel();
    EXPECT_EQ(ExternalMenuLabels(main), (std::vector<std::string>{"設定の道具", "新しい道具"}));
}

// ------------------------------------------------------------------ the variables list

const std::vector<std::vector<std::string>> kVariableRows = VariableRows(true);

TEST(Settings, TheProgramDialogShowsTheVariablesWithTheFile)
{
    Session session(Options(kSettings));
    const Window main = session.MainWindow();
    const Sheet sheet = Sheet::Open(session, main);
    const ProgramsPage programs{sheet.ShowPage("外部プログラム")};
    programs.Add().Press();
    const ProgramDialog dialog = WaitForProgramDialog(session);

    // The list is made with the dialog, hidden until the button asks for it.
    Match match = Sheet::Match("使用可能変数一覧");
    match.visible = false;
    const Window variables = session.WaitForWindow(match);
    EXPECT_FALSE(variables.IsVisible());
    // The list's owner window is the program dialog.
    EXPECT_EQ(Window(::GetWindow(variables.Handle(), GW_OWNER)), dialog.window);
    const Window showButton = ButtonOf(dialog.window, "使用可能変数一覧ダイアログの表示");
    showButton.Press();
    WaitUntil([&] { return variables.IsVisible(); }, "the variables list to show");
    const ListView list(variables.Wait({.className = "SysListView32", .id = 10001}));
    EXPECT_EQ(list.ColumnCaptions(), (std::vector<std::string>{"変数名", "説明"}));
    EXPECT_EQ(list.Rows(), kVariableRows);
    SaveScreenshot(variables, "project_variables_dialog_with_file");
    SaveDesktopScreenshot("external_program_dialog_with_variables");
    // IntersectRect returns zero when the rectangles share no area, so the list and the dialog
    // must not overlap.
    RECT overlap{};
    const RECT listRect = variables.Rect();
    const RECT dialogRect = dialog.window.Rect();
    EXPECT_FALSE(::IntersectRect(&overlap, &listRect, &dialogRect)) << "the list hides part of the dialog";

    // Closing only hides it, so the button shows it again.
    variables.Close();
    WaitUntil([&] { return !variables.IsVisible(); }, "the variables list to hide");
    // Closing only hides the list; it still exists.
    EXPECT_TRUE(variables.Exists());
    showButton.Press();
    WaitUntil([&] { return variables.IsVisible(); }, "the variables list to show again");
    // Shown again, the list still has all its rows.
    EXPECT_EQ(list.Rows().size(), kVariableRows.size());

    // It goes with the program dialog; the program's fields are its own.
    dialog.Fill(kOpener);
    dialog.Ok();
    // The list is destroyed with its owner dialog. The program added is the one typed into the
    // dialog.
    WaitUntil([&] { return !variables.Exists(); }, "the variables list to go with its owner");
    EXPECT_EQ(programs.Names(), std::vector<std::string>{kOpener.name});
    // Cancel discards the added program, so nothing reaches the file.
    sheet.Cancel();
}

}  // namespace
