// The driver against its own test program (rk_driver_target) and the drop
// target tool: every capability the end-to-end tests rely on, under Wine,
// from outside the program.

#include "rk_driver.h"

#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

namespace {

using namespace RkDriver;

// Ids of the tree, toolbar and tab control, which the tests pass to Find; a lookup by id reaches
// the intended control only if these equal the ids the target program gives its controls.
constexpr int kTree = 3000, kToolbar = 3001, kTab = 3002;
// kPad is the plain area that the input tests click and type into; the confirm button, 10005, has
// no constant and is checked by its number in the first test.
constexpr int kEdit = 10001, kCombo = 10002, kList = 10003, kListView = 10004, kPad = 10006;

// Each test calls Start itself, so it can launch the target with its own arguments and session
// options; the scratch folder and the empty log file already exist when Start runs.
class DriverTest : public ::testing::Test {
protected:
    // Start overwrites program, arguments and mainWindow in whatever options the caller passed, so
    // callers fill in only the other fields, such as settings and defaultProject.
    void Start(std::string extraArguments = {}, SessionOptions options = {})
    {
        options.program = HostPath(RK_DRIVER_TARGET);
        // The log path is quoted so that it stays one argument even if it contains spaces;
        // Start("--refuse-close") yields --log "<path>" --refuse-close.
        options.arguments = "--log \"" + logPath + "\" " + extraArguments;
        options.mainWindow = Match{.className = "RkDriverTarget"};
        session = std::make_unique<Session>(std::move(options));
        main = session->MainWindow();
        // The main window is activated before any test sends keys or clicks to it.
        main.Activate();
    }

    // The whole file is read again on every call, with no offset kept, so a line that was written
    // earlier is still found by any later check.
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::istringstream stream(RkTest::ReadBytes(logPath));
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // A line matches only if it is whole and exact, so "command 10" would not match "command 100".
    bool Logged(std::string_view line) const
    {
        const std::vector<std::string> lines = Log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    void WaitForLog(std::string_view line) const
    {
        // Polls Logged until the line appears; the second argument names what is being waited for.
        WaitUntil([&] { return Logged(line); }, "the log line \"" + std::string(line) + "\"");
    }

    // Converts pad client coordinates to screen coordinates, which lets the click tests compare
    // the logged "click 20 30" with the point they aimed at.
    POINT PadPoint(int x, int y) const { return main.Find({.id = kPad}).ClientToScreen(x, y); }

    // scratch must stay declared before logPath, because members are initialized in declaration
    // order and the lambda below uses scratch.
    RkTest::TemporaryDirectory scratch;
    // Creates the log empty so that Log has a file to read before the target writes its first
    // line.
    std::string logPath = [this] {
        RkTest::WriteBytes(scratch / "target.log", "");
        return scratch / "target.log";
    }();
    // Created only in Start; main stays default-constructed until then.
    std::unique_ptr<Session> session;
    Window main;
};

// ------------------------------------------------------------------ windows and the session

TEST_F(DriverTest, FindsWindowsByClassCaptionAndId)
{
    Start();
    EXPECT_EQ(main.Text(), "ドライバ試験");
    EXPECT_EQ(main.ProcessId(), session->ProcessId());
    EXPECT_EQ(main.Find({.id = kTree}).ClassName(), "SysTreeView32");
    // A text match includes the mnemonic ampersand, while a textPrefix of "確認" finds the same
    // button without it.
    EXPECT_EQ(main.Find({.className = "Button", .text = "確認(&K)"}).Id(), 10005);
    EXPECT_EQ(main.Find({.textPrefix = "確認"}).Id(), 10005);
    EXPECT_FALSE(main.Find({.className = "Button", .text = "無い"}).Exists());
    // Exactly one top-level window of the target's process has a title ending in "試験".
    EXPECT_EQ(TopLevelWindows(session->ProcessId(), {.textSuffix = "試験"}).size(), 1u);
    // Unlike Find, which returns a window whose Exists is false (see above), Wait throws Failure
    // once its 200 ms pass without a match.
    EXPECT_THROW(main.Wait({.id = 4242}, 200), Failure);
    EXPECT_THROW(session->WaitForMessageBox("無い箱", 200), Failure);
}


TEST_F(DriverTest, SessionGivesTheProgramItsOwnSettingsAndDefaultProject)
{
    // The list box shows the default project's two CRLF lines, which shows that the program read
    // the file the session gave it.
    Start({}, {.settings = "[Target]\r\nTitle=設定の題\r\n", .defaultProject = "[Project]\r\nName=既定の表示\r\n"});
    EXPECT_EQ(main.Text(), "設定の題");
    EXPECT_EQ(main.Find({.id = kList}).Items(), (std::vector<std::string>{"[Project]", "Name=既定の表示"}));
    // The settings file sits in the session's own folder under the program's ini name.
    EXPECT_EQ(session->SettingsPath(), session->PathOf("rk_driver_target.ini"));

    // The orderly close returns exit code 0, and the program records Closed=1 in its settings on
    // the way out.
    EXPECT_EQ(session->Close(), 0u);
    EXPECT_FALSE(session->IsRunning());
    EXPECT_NE(session->ReadFile("rk_driver_target.ini").find("Closed=1"), std::string::npos);

    // Started again in the same folder, it finds what it left.
    session->Restart({});
    EXPECT_EQ(session->MainWindow().Text(), "設定の題");
    // The session's files are copied to the artifact folder, where the same ini is read back.
    session->CollectFiles("driver_session_files");
    EXPECT_TRUE(RkTest::ReadBytes(ArtifactPath("driver_session_files\\rk_driver_target.ini")).find("Closed=1") !=
                std::string::npos);
}

TEST_F(DriverTest, CloseKillsAProgramThatDoesNotEnd)
{
    // --refuse-close keeps the target running past the close request, so Close with a 300 ms limit
    // throws, yet the process is gone afterwards.
    Start("--refuse-close");
    EXPECT_THROW(session->Close(300), Failure);
    EXPECT_FALSE(session->IsRunning());
    // No settings were given and the program never ended in order, so no ini file exists.
    EXPECT_FALSE(session->FileExists("rk_driver_target.ini"));
}

// ------------------------------------------------------------------ menus

TEST_F(DriverTest, ReadsTheMenuBarWithItsStates)
{
    Start();
    // The bar is read with all its submenus, and the Item/Find/FindId lookups below work on this
    // one read.
    const Menu bar = MenuBar(main);
    std::vector<std::string> captions;
    for (const MenuItem& item : bar.items) {
        captions.push_back(item.caption);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"ファイル(&F)", "編集(&E)", "ビルド(&B)"}));

    // The path may leave out the accelerator text after the tab: "保存(&S)" finds "保存(&S)\tCtrl+S",
    // and the full caption also matches it (see the Open item).
    const MenuItem& save = bar.Item({"ファイル(&F)", "保存(&S)"});
    EXPECT_EQ(save.caption, "保存(&S)\tCtrl+S");
    EXPECT_EQ(save.id, 101);
    EXPECT_FALSE(save.enabled);
    EXPECT_TRUE(bar.Item({"ファイル(&F)", "開く(&O)...\tCtrl+O"}).enabled);
    // A "\b" in a caption is kept as it is, and the item is still found by the text before it.
    EXPECT_EQ(bar.Item({"ビルド(&B)", "クリーン(&C)"}).caption, "クリーン(&C)\bF8");
    EXPECT_FALSE(bar.Item({"ファイル(&F)", "履歴(&H)", "(なし)"}).enabled);
    EXPECT_TRUE(bar.Item({"ファイル(&F)", "履歴(&H)"}).hasSubmenu);
    // Separators are kept in items in menu order, so index 2 of the file menu is a separator.
    EXPECT_TRUE(bar.Item({"ファイル(&F)"}).items.at(2).separator);
    EXPECT_EQ(bar.Item({"編集(&E)", "詳細(&A)", "さらに(&M)", "深い項目(&D)"}).id, 202);
    // FindId searches every level, down to the third submenu; Find returns nullptr for a missing
    // path where Item throws.
    ASSERT_NE(bar.FindId(202), nullptr);
    EXPECT_EQ(bar.FindId(202)->caption, "深い項目(&D)");
    EXPECT_EQ(bar.Find({"編集(&E)", "無い項目"}), nullptr);
    EXPECT_THROW(bar.Item({"無いメニュー"}), Failure);
}

TEST_F(DriverTest, ChoosesMenuCommandsWithTheKeyboard)
{
    Start();
    // Each case pairs a menu path with the log line the target writes when the command arrives.
    const struct {
        std::initializer_list<std::string_view> path;
        const char* logged;
    } cases[] = {
        {{"ファイル(&F)", "開く(&O)..."}, "command 100"},
        {{"編集(&E)", "詳細(&A)", "浅い項目(&S)"}, "command 206"},
        {{"編集(&E)", "詳細(&A)", "さらに(&M)", "深い項目(&D)"}, "command 202"},
        // Two items of this menu share their mnemonic.
        {{"ビルド(&B)", "クリーン(&C)"}, "command 207"},
    };
    for (const auto& c : cases) {
        ChooseMenu(main, c.path);
        WaitForLog(c.logged);
        // After each choice no popup is left open, so the next case starts from a closed menu bar.
        EXPECT_TRUE(OpenPopupMenus(main).empty());
    }
    // Exactly four lines, one per command, so a keystroke that reached another item would show as
    // an extra line.
    EXPECT_EQ(Log().size(), 4u);
}

TEST_F(DriverTest, ADisabledMenuItemIsRefusedUntilEnabled)
{
    Start();
    // A disabled item, a disabled placeholder inside a submenu and a missing item all throw.
    EXPECT_THROW(ChooseMenu(main, {"ファイル(&F)", "保存(&S)"}), Failure);
    EXPECT_THROW(ChooseMenu(main, {"ファイル(&F)", "履歴(&H)", "(なし)"}), Failure);
    EXPECT_THROW(ChooseMenu(main, {"ファイル(&F)", "無い項目"}), Failure);

    ChooseMenu(main, {"編集(&E)", "有効にする(&N)"});
    WaitForLog("command 204");
    // The menu bar is read again after command 204 to see Save enabled.
    EXPECT_TRUE(MenuBar(main).Item({"ファイル(&F)", "保存(&S)"}).enabled);
    ChooseMenu(main, {"ファイル(&F)", "保存(&S)"});
    WaitForLog("command 101");

    EXPECT_FALSE(MenuBar(main).Item({"編集(&E)", "チェック(&C)"}).checked);
    ChooseMenu(main, {"編集(&E)", "チェック(&C)"});
    // Polled, since the mark changes only once the target has handled the command.
    WaitUntil([&] { return MenuBar(main).Item({"編集(&E)", "チェック(&C)"}).checked; }, "the check mark");
}

TEST_F(DriverTest, ReadsAndChoosesFromAContextMenu)
{
    Start();
    const TreeView tree(main.Find({.id = kTree}));
    // The right-click selects the item first, which the target logs, and then opens its context
    // menu.
    RightClick(tree.ItemPoint({"プロジェクト", "ソース", "main.c"}));
    WaitForLog("select main.c");
    std::vector<Menu> popups;
    // popups is assigned inside the predicate, so the list that satisfied the wait is the one
    // checked below.
    WaitUntil([&] { return (popups = OpenPopupMenus(main)).size() == 1; }, "the context menu");
    EXPECT_TRUE(popups[0].Item({"開く(&O)"}).enabled);
    EXPECT_FALSE(popups[0].Item({"名前の変更(&R)"}).enabled);
    EXPECT_THROW(ChoosePopupItem(main, {"名前の変更(&R)"}), Failure);

    // The path leads through a submenu of the popup; afterwards no popup remains open.
    ChoosePopupItem(main, {"送る(&S)", "外部(&E)"});
    WaitForLog("command 302");
    EXPECT_TRUE(OpenPopupMenus(main).empty());
}

// ------------------------------------------------------------------ controls

TEST_F(DriverTest, ReadsToolbarButtonsAndClicksThem)
{
    Start();
    const Toolbar toolbar(main.Find({.id = kToolbar}));
    const std::vector<ToolbarButton> buttons = toolbar.Buttons();
    // Four buttons, the separator at index 2; Button looks up a command id and throws for an
    // unknown one.
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_TRUE(buttons[2].Separator());
    EXPECT_TRUE(toolbar.Button(100).Enabled());
    EXPECT_FALSE(toolbar.Button(101).Enabled());
    EXPECT_TRUE(toolbar.Button(205).Checked());
    EXPECT_FALSE(toolbar.Button(100).Checked());
    EXPECT_THROW(toolbar.Button(4242), Failure);

    const RECT open = toolbar.ButtonRect(100);
    // Clicks the middle of the button's rectangle; for example, left 10 and right 34 give x 22.
    Click(POINT{(open.left + open.right) / 2, (open.top + open.bottom) / 2});
    WaitForLog("command 100");
    const RECT check = toolbar.ButtonRect(205);
    Click(POINT{(check.left + check.right) / 2, (check.top + check.bottom) / 2});
    // Button 205 starts checked, and clicking it toggles it off; this is polled because the target
    // updates the button after the click.
    WaitUntil([&] { return !toolbar.Button(205).Checked(); }, "the check button to come up");
}

TEST_F(DriverTest, SetsAndReadsTextsOfEditsComboAndListBoxes)
{
    // Here the default project is plain lines, which fill the list box checked below.
    Start({}, {.defaultProject = "一行目\r\n二行目\r\n"});
    const Window edit = main.Find({.id = kEdit});
    edit.SetText("表示の設定");
    EXPECT_EQ(edit.Text(), "表示の設定");
    edit.ReplaceText("ソース");
    EXPECT_EQ(edit.Text(), "ソース");
    // TypeChars inserts at the caret, which ReplaceText left at the end, so the text becomes
    // "ソース表".
    edit.TypeChars("表");
    EXPECT_EQ(edit.Text(), "ソース表");

    const Window combo = main.Find({.id = kCombo});
    EXPECT_EQ(combo.Items(), (std::vector<std::string>{"Debug", "Release", "デバッグ"}));
    EXPECT_EQ(combo.SelectedText(), "Debug");
    // The parent has handled the choice when Select returns.
    combo.Select("デバッグ");
    EXPECT_TRUE(Logged("combo デバッグ"));
    // Index 2 is the third item, "デバッグ".
    EXPECT_EQ(combo.SelectedIndex(), 2);
    EXPECT_THROW(combo.Select("無い"), Failure);

    const Window list = main.Find({.id = kList});
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"一行目", "二行目"}));
    // -1 means that nothing is selected.
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.Select(1);
    EXPECT_TRUE(Logged("list 1"));
    EXPECT_EQ(list.SelectedText(), "二行目");
}

TEST_F(DriverTest, ReadsTheTreeWithItsHierarchySelectionAndExpansion)
{
    Start();
    const TreeView tree(main.Find({.id = kTree}));
    // Read returns a root whose children are the top-level items, here only "プロジェクト".
    const TreeItem root = tree.Read();
    EXPECT_EQ(root.ChildLabels(), (std::vector<std::string>{"プロジェクト"}));
    const TreeItem& project = root.children.at(0);
    EXPECT_EQ(project.ChildLabels(), (std::vector<std::string>{"ソース", "ヘッダ", "readme.txt"}));
    EXPECT_TRUE(project.expanded);
    EXPECT_TRUE(root.Find({"プロジェクト", "ソース"})->expanded);
    // A collapsed folder's items are read all the same.
    EXPECT_FALSE(root.Find({"プロジェクト", "ヘッダ"})->expanded);
    EXPECT_EQ(root.Find({"プロジェクト", "ヘッダ"})->ChildLabels(), (std::vector<std::string>{"main.h"}));
    // Find returns nullptr for a missing path, while Item throws Failure.
    EXPECT_EQ(root.Find({"プロジェクト", "無い"}), nullptr);
    EXPECT_THROW(tree.Item({"プロジェクト", "無い"}), Failure);

    Click(tree.ItemPoint({"プロジェクト", "ソース", "表示.c"}));
    WaitForLog("select 表示.c");
    // SelectedPath lists the labels from the top item down to the selected one.
    EXPECT_EQ(tree.SelectedPath(), (std::vector<std::string>{"プロジェクト", "ソース", "表示.c"}));
    EXPECT_TRUE(tree.Item({"プロジェクト", "ソース", "表示.c"}).selected);

    DoubleClick(tree.ItemPoint({"プロジェクト", "ソース", "main.c"}));
    WaitForLog("open main.c");
    // A double-click on the collapsed folder expands it, which is polled until the state shows.
    DoubleClick(tree.ItemPoint({"プロジェクト", "ヘッダ"}));
    WaitUntil([&] { return tree.Item({"プロジェクト", "ヘッダ"}).expanded; }, "the folder to open");
}

TEST_F(DriverTest, ReadsListViewRowsAndTabs)
{
    Start();
    const ListView list(main.Find({.id = kListView}));
    EXPECT_EQ(list.ColumnCaptions(), (std::vector<std::string>{"名前", "サイズ"}));
    // Each row lists its cell texts in column order.
    EXPECT_EQ(list.Rows(), (std::vector<std::vector<std::string>>{{"main.c", "120"}, {"表示.c", "45"}}));
    EXPECT_TRUE(list.SelectedRows().empty());
    const RECT row = list.RowRect(1);
    // Aims 20 px in from the row's left edge, which falls inside the first column.
    Click(POINT{row.left + 20, (row.top + row.bottom) / 2});
    WaitForLog("row 1");
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1}));

    const TabControl tabs(main.Find({.id = kTab}));
    EXPECT_EQ(tabs.Captions(), (std::vector<std::string>{"コンパイル結果", "実行ファイル出力", "外部プログラム出力"}));
    EXPECT_EQ(tabs.Selected(), 0);
    const RECT third = tabs.TabRect(2);
    Click(POINT{(third.left + third.right) / 2, (third.top + third.bottom) / 2});
    WaitForLog("tab 2");
    EXPECT_EQ(tabs.Selected(), 2);
}

TEST_F(DriverTest, ReadsAndAnswersMessageBoxes)
{
    Start();
    // The same box is opened once for each answer; the target logs the numeric id of the button
    // pressed.
    for (const int answer : {IDYES, IDNO, IDCANCEL}) {
        main.Find({.className = "Button", .text = "確認(&K)"}).Press();
        const MessageDialog box = session->WaitForMessageBox("確認");
        EXPECT_EQ(box.Caption(), "確認");
        EXPECT_EQ(box.Message(), "保存しますか？");
        EXPECT_EQ(box.ButtonTexts().size(), 3u);
        box.Press(answer);
        WaitForLog("answer " + std::to_string(answer));
        // The test waits for the box to vanish so that the next WaitForMessageBox cannot find the
        // old box.
        WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box to close");
    }
}

// ------------------------------------------------------------------ real input

TEST_F(DriverTest, KeysAndChordsReachTheFocusedWindowAndTheAccelerators)
{
    Start();
    // Clicking the pad gives it the focus, so plain keys reach it.
    Click(PadPoint(10, 10));
    // The target logs "key", the virtual key code and letters for the held modifiers (C for Ctrl,
    // S for Shift); F5 and Ctrl+O are accelerators and arrive as commands.
    const struct {
        const char* chord;
        const char* logged;
    } cases[] = {
        {"Ctrl+Shift+A", "key 65 CS"}, {"Shift+Tab", "key 9 S"}, {"Delete", "key 46"},
        {"Down", "key 40"},            {"F5", "command 205"},   {"Ctrl+O", "command 100"},
    };
    for (const auto& c : cases) {
        PressKeys(c.chord);
        WaitForLog(c.logged);
    }
    // Ctrl+S belongs to a disabled command.
    PressKeys("Ctrl+S");
    // F8 follows Ctrl+S and is waited for, so by the time command 207 appears a Ctrl+S command
    // would already have been logged.
    PressKeys("F8");
    WaitForLog("command 207");
    EXPECT_FALSE(Logged("command 101"));
    // An unknown modifier and an unknown key name both throw.
    EXPECT_THROW(PressKeys("Hyper+A"), Failure);
    EXPECT_THROW(PressKeys("NoSuchKey"), Failure);
}

TEST_F(DriverTest, TypesJapaneseTextAsAPersonWould)
{
    Start();
    const Window edit = main.Find({.id = kEdit});
    Click(edit);
    // The test waits for the focus before typing, so no character goes to another window.
    WaitUntil([&] { return edit.HasFocus(); }, "the edit to take the focus");
    TypeText("表示ソース abc");
    WaitUntil([&] { return edit.Text() == "表示ソース abc"; }, "the typed text");

    Click(PadPoint(10, 10));
    // The target logs each character it receives as "char" followed by that character, kanji
    // included.
    TypeText("漢z");
    WaitForLog("char 漢");
    WaitForLog("char z");
}

TEST_F(DriverTest, ClicksDoubleClicksAndRightClicksWhereTheyAreAimed)
{
    Start();
    // Each logged point equals the client point aimed at through PadPoint.
    Click(PadPoint(20, 30));
    WaitForLog("click 20 30");
    DoubleClick(PadPoint(40, 50));
    WaitForLog("dblclick 40 50");
    RightClick(PadPoint(60, 70));
    WaitForLog("rclick 60 70");
}

TEST_F(DriverTest, DragsAnItemOntoAnotherInsideTheTree)
{
    Start();
    const TreeView tree(main.Find({.id = kTree}));
    // The drag begins at readme.txt and moves onto the folder with the button held; only Drop lets
    // go.
    MouseDrag drag(tree.ItemPoint({"プロジェクト", "readme.txt"}));
    drag.MoveTo(tree.ItemPoint({"プロジェクト", "ヘッダ"}));
    // While the button is held the program shows where the item would go.
    WaitUntil([&] { return tree.Item({"プロジェクト", "ヘッダ"}).dropHighlighted; }, "the drop highlight");
    // Nothing has moved before the drop.
    EXPECT_FALSE(Logged("move readme.txt -> ヘッダ"));
    SaveScreenshot(main, "driver_tree_drag_in_progress");
    drag.Drop();
    WaitForLog("move readme.txt -> ヘッダ");
    WaitForLog("drag drop 2");
    // readme.txt now follows main.h in the folder and is gone from the project level.
    EXPECT_EQ(tree.Item({"プロジェクト", "ヘッダ"}).ChildLabels(), (std::vector<std::string>{"main.h", "readme.txt"}));
    EXPECT_EQ(tree.Item({"プロジェクト"}).ChildLabels(), (std::vector<std::string>{"ソース", "ヘッダ"}));
}

// The parameter names the form of the dragged file list; "ansi" also passes --drag-ansi to the
// target.
class DragOutTest : public DriverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DragOutTest, DropsAFileWithItsJapanesePathOnAnotherProgram)
{
    const std::string form = GetParam();
    // 表 and ソ end in the byte of "\\".
    const std::string dragged = scratch / "表示ソース\\表示.c";
    Start("--drag-file \"" + dragged + "\"" + (form == "ansi" ? " --drag-ansi" : ""));
    const std::string dropLog = scratch / "drop.log";
    Process dropTarget = Process::Start(HostPath(RK_DROP_TARGET), "--log \"" + dropLog + "\" --at 900 100");
    // The test waits for the drop target's own top-level window before dragging onto it.
    const Window target = WaitForTopLevel(dropTarget.Id(), {.className = "RkDropTarget"});

    const TreeView tree(main.Find({.id = kTree}));
    Drag(tree.ItemPoint({"プロジェクト", "ソース", "main.c"}), target.Center());
    std::vector<DropRecord> drops;
    // Polled until at least one record is read, then exactly one is required.
    WaitUntil([&] { return !(drops = ReadDropRecords(dropLog)).empty(); }, "the drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].form, form);
    EXPECT_EQ(drops[0].paths, (std::vector<std::string>{dragged}));
    // Both formats are expected, in the order the drop target recorded them.
    EXPECT_EQ(drops[0].formats, (std::vector<std::string>{"RK_DRIVER_TREE_ITEM", "CF_HDROP"}));
    WaitForLog("drag drop 1");
    SaveScreenshot(target, "driver_drop_target_" + form);
}

// Each parameter doubles as the test name suffix, giving "wide" and "ansi".
INSTANTIATE_TEST_SUITE_P(Forms, DragOutTest, ::testing::Values("wide", "ansi"),
                         [](const auto& info) { return std::string(info.param); });

// ------------------------------------------------------------------ screenshots and the command line

TEST_F(DriverTest, ScreenshotsShowTheWindowAsPainted)
{
    Start();
    const Window edit = main.Find({.id = kEdit});
    edit.SetText("");
    const Image image = Capture(main);
    const RECT rect = main.Rect();
    // The capture covers the whole window rectangle.
    EXPECT_EQ(image.width, rect.right - rect.left);
    EXPECT_EQ(image.height, rect.bottom - rect.top);
    // The empty edit is white inside; the window face around it is not.
    const RECT box = edit.Rect();
    // Screen coordinates become image coordinates by subtracting the window's left and top;
    // 0xFFFFFF is white.
    EXPECT_EQ(image.At((box.left + box.right) / 2 - rect.left, (box.top + box.bottom) / 2 - rect.top), 0xFFFFFFu);
    // 8 px to the right of the edit lies on the window face.
    EXPECT_NE(image.At(box.right + 8 - rect.left, (box.top + box.bottom) / 2 - rect.top), 0xFFFFFFu);
    std::set<uint32_t> colours(image.pixels.begin(), image.pixels.end());
    // More than 8 distinct colours shows the image is not a flat fill.
    EXPECT_GT(colours.size(), 8u);

    const std::string path = SaveScreenshot(main, "driver_target_main");
    // These are the 8 signature bytes that open every PNG file.
    EXPECT_EQ(RkTest::ReadBytes(path).substr(0, 8), "\x89PNG\r\n\x1a\n");
    const Image desktop = CaptureDesktop();
    // The desktop capture matches the primary screen's size.
    EXPECT_EQ(desktop.width, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(desktop.height, ::GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(DriverTest, CommandLineToolWaitsTakesScreenshotsAndCloses)
{
    Start();
    // Runs the tool, waits up to 20000 ms and returns its exit code.
    auto run = [](const std::string& arguments) {
        Process tool = Process::Start(HostPath(RK_ND_DRIVE), arguments);
        return tool.WaitForExit(20000);
    };
    const std::string shot = scratch / "shot.png";
    // Exit code 0 means success, 1 that no window appeared within the timeout, and 2 that the
    // command was not understood.
    EXPECT_EQ(run("wait ドライバ 5000"), 0u);
    EXPECT_EQ(run("wait 無い窓 300"), 1u);
    EXPECT_EQ(run("screenshot ドライバ \"" + shot + "\""), 0u);
    EXPECT_EQ(RkTest::ReadBytes(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(run("nonsense"), 2u);
    // The tool's close ends the target in order, as the Closed=1 in its ini shows.
    EXPECT_EQ(run("close ドライバ"), 0u);
    EXPECT_TRUE(session->WaitForExit().has_value());
    EXPECT_NE(session->ReadFile("rk_driver_target.ini").find("Closed=1"), std::string::npos);
}

// ------------------------------------------------------------------ the clipboard and icons

TEST_F(DriverTest, SetsAndReadsTheClipboardAndAWindowWithoutIconHasNone)
{
    Start();
    // A CRLF and Japanese text survive the round trip, and so does an empty string.
    SetClipboardText("表示 ソ\r\n二行目");
    EXPECT_EQ(ClipboardText(), "表示 ソ\r\n二行目");
    SetClipboardText("");
    EXPECT_EQ(ClipboardText(), "");
    // The target sets no icon; the probe answers for it all the same.
    EXPECT_TRUE(WindowIcon(main, true).pixels.empty());
}

}  // namespace
