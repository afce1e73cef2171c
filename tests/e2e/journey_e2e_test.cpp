// One user's whole way through the program, from the first start without a
// settings file to the next start with the project as it was left: the
// environment settings, a new project in a Japanese folder, files and a
// folder in the tree, a structure of one's own, a failing and a clean build
// with the make tool double, the editor opened at an error, the target with
// its standard input, both kinds of external program, save and close. Every
// step leaves a screenshot (journey_NN_*.png); at the end the project file,
// the settings file and the Makefile are compared with tests/e2e/journey/.

#include "nd_e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace {

using namespace RkDriver;
using namespace NdE2e;

constexpr int kTargetPage = 1;
constexpr int kExternalPage = 2;

const std::string kProjectFolder = "開発\\表示プロジェクト";
const std::string kProjectFile = kProjectFolder + "\\旅程.nmp";
const std::string kRoot = "デフォルトプロジェクト名";
const std::string kTitle = kRoot + " - Nemvo Derivezez";

// The settings script adds its own item after the programs of the settings.
const char* const kSettingsScript =
    "local items = Developer.external_program_menu_normal.items;\n"
    "items.append( SubMenu.Separator );\n"
    "items.append( { name = \"スクリプトの道具\", path = \"editor.exe\", argument = \"@@project_name@@\",\n"
    "                current_directory = \"\", for_open_file = false, use_output_edit = false,\n"
    "                use_input_dialog = false } );\n";

Match DialogNamed(std::string caption)
{
    return {.className = "#32770", .text = std::move(caption)};
}

POINT Middle(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

Window Labelled(const Window& parent, const std::string& caption)
{
    return parent.Wait({.className = "Button", .text = caption});
}

void SetCheck(const Window& box)
{
    if (!box.IsChecked()) {
        box.Press();
        WaitUntil([&] { return box.IsChecked(); }, "the check mark");
    }
}

void PressUntilGone(const Window& button, const Window& window)
{
    button.Press();
    WaitUntil([&] { return !window.Exists(); }, "the window to close");
}

void PressKeysOn(const Window& window, std::string_view keys)
{
    window.Activate();
    PressKeys(keys);
}

// Clicks a tab of a tab control and waits until it is the selected one.
void ClickTab(const Window& tabs, std::string_view caption)
{
    const TabControl control(tabs);
    const std::vector<std::string> captions = control.Captions();
    const auto index = static_cast<int>(std::find(captions.begin(), captions.end(), caption) - captions.begin());
    ASSERT_LT(index, static_cast<int>(captions.size())) << caption;
    Window(::GetAncestor(tabs.Handle(), GA_ROOT)).Activate();
    Click(Middle(control.TabRect(index)));
    WaitUntil([&] { return control.Selected() == index; }, "the page " + std::string(caption));
}

// The shown page of a property sheet (dialogs beside the tabs) or of the
// project dialog (panels inside them), once only one page shows.
Window ShownPage(const Window& tabs, const std::string& pageClass)
{
    std::vector<Window> shown;
    const Window parent = pageClass == "#32770" ? tabs.Parent() : tabs;
    WaitUntil(
        [&] {
            shown.clear();
            for (const Window& child : parent.Children()) {
                if (child.ClassName() == pageClass && child.IsVisible()) {
                    shown.push_back(child);
                }
            }
            return shown.size() == 1;
        },
        "one page to show");
    return shown.front();
}

std::vector<Window> Edits(const Window& page)
{
    return page.Descendants({.className = "Edit"});
}

// The lines of a double's log without their line breaks and folders.
std::vector<std::string> CommandLines(const Session& session, const std::string& log)
{
    std::vector<std::string> lines;
    const std::string text = session.FileExists(log) ? session.ReadFile(log) : "";
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        lines.push_back(line.substr(0, line.find('\t')));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

Window VisibleOutput(const Window& main, int page)
{
    const Window tab = main.Wait({.id = kTabWindow});
    WaitUntil([&] { return TabControl(tab).Selected() == page; }, "output page " + std::to_string(page));
    return tab.Wait({.className = "Edit"});
}

// The compile-result box once a build has ended: its last line is the
// result ("Success End. (0.12 sec)") and the commands are back.
std::string BuildOutput(const Window& main)
{
    std::string text;
    WaitUntil([&] { return (text = VisibleOutput(main, 0).Text()).ends_with(" sec)"); }, "the result line", 30000);
    WaitUntil([&] { return MainToolBar(main).Button(kMake).Enabled(); }, "the build commands back");
    return text;
}

// What the tools wrote, without the result line.
std::string ToolOutput(const std::string& output)
{
    return output.substr(0, output.rfind("\r\n"));
}

std::string ResultLine(const std::string& output)
{
    const std::string line = output.substr(output.rfind("\r\n") + 2);
    return std::regex_replace(line, std::regex("[0-9]+\\.[0-9]{2} sec"), "N.NN sec");
}

POINT StartOfLine(const Window& box, int line)
{
    const LRESULT first = ::SendMessageW(box.Handle(), EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    const auto at = static_cast<DWORD>(::SendMessageW(box.Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(first), 0));
    return box.ClientToScreen(static_cast<short>(LOWORD(at)) + 6, static_cast<short>(HIWORD(at)) + 4);
}

void SelectInTree(const Window& main, std::initializer_list<std::string_view> path)
{
    Click(Tree(main).ItemPoint(path));
    WaitUntil([&] { return Tree(main).SelectedPath() == std::vector<std::string>(path.begin(), path.end()); },
              "the tree's selection");
}

// The mouse passes over another item on its way, as a hand's does, and lets
// go once the folder shows the drop: a short drag can be over before
// Wine's drag loop has seen it. Now and then Wine starts no drag loop for a
// press at all; then the drag is given up with Escape and made again.
// (Wine's tree shows no drop on the selected item, so the folder must not
// be the selected one.)
void DragOntoFolder(const Window& main, std::initializer_list<std::string_view> file,
                    std::initializer_list<std::string_view> past, std::initializer_list<std::string_view> folder)
{
    const TreeView tree = Tree(main);
    for (int attempt = 1;; ++attempt) {
        MouseDrag drag(tree.ItemPoint(file));
        drag.MoveTo(tree.ItemPoint(past));
        if (WaitFor([&] { return tree.Item(past).dropHighlighted; }, 3000)) {
            drag.MoveTo(tree.ItemPoint(folder));
            WaitUntil([&] { return tree.Item(folder).dropHighlighted; }, "the folder to show the drop");
            drag.Drop();
            return;
        }
        if (attempt == 3) {
            throw Failure("no drag started");
        }
        PressKeys("Escape");
    }
}

void ClickTreeButton(const Window& main, int command)
{
    Click(Middle(Toolbar(TreePane(main).Wait({.className = "ToolbarWindow32"})).ButtonRect(command)));
}

// Under Wine the menu bar does not take Alt while the tree has the focus:
// the output box gets it first, as a click leaves it.
void ChooseMenuOutsideTheTree(const Window& main, std::initializer_list<std::string_view> path)
{
    Click(main.Wait({.id = kTabWindow}).Wait({.className = "Edit"}));
    ChooseMenu(main, path);
}

// ------------------------------------------------------------------ the steps

struct ExternalProgram {
    std::string name;
    bool forOpenFile;
    std::string path;
    std::string argument;
    std::string folder;
    bool output;
};

void AddExternalProgram(const Session& session, const Window& page, const ExternalProgram& program)
{
    page.Wait({.className = "Button", .id = 10004}).Press();
    const Window dialog = session.WaitForWindow(DialogNamed("外部プログラムの設定"));
    const std::vector<Window> edits = Edits(dialog);
    ASSERT_EQ(edits.size(), 4u);
    edits[0].SetText(program.name);
    edits[1].SetText(program.path);
    edits[2].SetText(program.argument);
    edits[3].SetText(program.folder);
    dialog.Wait({.className = "ComboBox"}).Select(program.forOpenFile ? "個別ファイルオープン" : "通常");
    if (program.output) {
        SetCheck(Labelled(dialog, "結果をタブに出力する。"));
    }
    PressUntilGone(Labelled(dialog, "OK"), dialog);
}

// The environment settings sheet of the first start, filled in as a user
// who uses the test doubles would.
void FillSettingsSheet(const Session& session)
{
    const Window sheet = session.WaitForWindow(DialogNamed("環境設定"));
    EXPECT_TRUE(TopLevelWindows(session.ProcessId(), MainWindowMatch()).empty()) << "the sheet comes first";
    const Window tabs = sheet.Wait({.className = "SysTabControl32"});
    const std::vector<Window> x86 = Edits(ShownPage(tabs, "#32770"));
    ASSERT_EQ(x86.size(), 6u);
    // The make tool is the double; the other tools are never started.
    const std::vector<std::string> compiler = {session.PathOf("nmake.exe"), "C:\\VC\\bin\\Hostx86\\x86\\cl.exe",
                                               "C:\\Kits\\bin\\x86\\rc.exe", "C:\\VC\\include;C:\\Kits\\Include\\um",
                                               "C:\\VC\\lib\\x86;C:\\Kits\\Lib\\um\\x86", "C:\\VC\\lib\\x86"};
    for (size_t i = 0; i < x86.size(); ++i) {
        x86[i].SetText(compiler[i]);
    }
    SaveScreenshot(sheet, "journey_01_settings_sheet");

    ClickTab(tabs, "連携");
    const std::vector<Window> editor = Edits(ShownPage(tabs, "#32770"));
    editor.at(0).SetText(session.PathOf("editor.exe"));
    editor.at(1).SetText("\"@@file@@\" -line @@line@@");

    ClickTab(tabs, "外部プログラム");
    const Window programs = ShownPage(tabs, "#32770");
    AddExternalProgram(session, programs,
                       {"出力あり", false, session.PathOf("echo_target.exe"), "@@project_name@@",
                        "@@project_folder_path@@", true});
    AddExternalProgram(session, programs,
                       {"エディタで開く", true, session.PathOf("editor.exe"), "\"@@file@@\"", "", false});
    WaitUntil([&] { return ListView(programs.Wait({.id = 10001})).Rows().size() == 2; }, "the two programs");
    SaveScreenshot(sheet, "journey_02_external_programs");

    ClickTab(tabs, "その他");
    Edits(ShownPage(tabs, "#32770")).at(0).SetText(session.PathOf("journey.nut"));
    PressUntilGone(sheet.Wait({.className = "Button", .id = IDOK}), sheet);
}

void CreateProject(const Session& session, const Window& main)
{
    ChooseMenu(main, {"ファイル(&F)", "新規プロジェクト(&N)..."});
    const Window dialog = session.WaitForWindow(DialogNamed("新規プロジェクト"));
    const std::vector<Window> edits = Edits(dialog);
    ASSERT_EQ(edits.size(), 2u);
    edits[0].SetText("旅程");
    edits[1].SetText(session.PathOf(kProjectFolder));
    SaveScreenshot(dialog, "journey_03_new_project");
    Labelled(dialog, "OK").Press();
    session.WaitForMessageBox("プロジェクト新規作成の確認").Press(IDYES);
    WaitUntil([&] { return main.Text() == kTitle; }, "the new project");
}

// A new file, two existing ones, a folder named "共通" and the two
// existing files dragged into it.
void FillTree(const Session& session, const Window& main)
{
    SelectInTree(main, {kRoot});
    ClickTreeButton(main, kAddNewFile);
    const Window input = session.WaitForWindow(DialogNamed("ファイルの追加"));
    input.Wait({.className = "Edit"}).SetText("src\\本体.c");
    Labelled(input, "OK").Press();
    WaitUntil([&] { return Tree(main).Read().Find({kRoot, "src\\本体.c"}) != nullptr; }, "the new file");
    EXPECT_TRUE(session.FileExists(kProjectFolder + "\\src\\本体.c"));

    SelectInTree(main, {kRoot});
    ClickTreeButton(main, kAddExistingFiles);
    const Window open = session.WaitForWindow(DialogNamed("開く"));
    open.Wait({.className = "Edit"}).SetText("\"util.c\" \"util.h\"");
    PressKeysOn(open, "Enter");
    WaitUntil([&] { return Tree(main).Read().Find({kRoot, "util.h"}) != nullptr; }, "the existing files");

    SelectInTree(main, {kRoot});
    ClickTreeButton(main, kAddFolder);
    WaitUntil([&] { return Tree(main).SelectedPath() == std::vector<std::string>{kRoot, "名称未設定"}; },
              "the new folder");
    ClickTreeButton(main, kRenameFolder);
    Tree(main).GetWindow().Wait({.className = "Edit"});
    TypeText("共通");
    PressKeys("Enter");
    WaitUntil([&] { return Tree(main).Read().Find({kRoot, "共通"}) != nullptr; }, "the renamed folder");
    PressKeys("Home");
    WaitUntil([&] { return Tree(main).SelectedPath() == std::vector<std::string>{kRoot}; }, "the root selected");

    for (const char* file : {"util.h", "util.c"}) {
        DragOntoFolder(main, {kRoot, file}, {kRoot, "src\\本体.c"}, {kRoot, "共通"});
        WaitUntil([&] { return Tree(main).Read().Find({kRoot, "共通", file}) != nullptr; }, "the dragged file");
    }
    EXPECT_EQ(DescribeTree(main), kRoot + "\n  共通\n    util.c\n    util.h\n  src\\本体.c\n");
    SaveScreenshot(main, "journey_04_tree");
}

// The n-th control of a class on the project dialog's page, once the page
// is shown.
Window PageControl(const Window& dialog, const std::string& page, const std::string& className, size_t nth)
{
    const Window tabs = dialog.Wait({.className = "SysTabControl32"});
    ClickTab(tabs, page);
    return ShownPage(tabs, "RKPANEL").Descendants({.className = className}).at(nth);
}

Window PageCheck(const Window& dialog, const std::string& page, const std::string& caption)
{
    const Window tabs = dialog.Wait({.className = "SysTabControl32"});
    ClickTab(tabs, page);
    return ShownPage(tabs, "RKPANEL").Wait({.text = caption});
}

// "Test", a copy of Debug with its own output folder, warning level, a
// define and the standard-input dialog; chosen at OK, it becomes current.
void AddTestStructure(const Session& session, const Window& main)
{
    ChooseMenuOutsideTheTree(main, {"プロジェクト(&P)", "プロジェクト設定(&P)..."});
    const Window dialog = session.WaitForWindow({.text = "プロジェクト設定"});
    dialog.Wait({.id = 10002}).Press();
    const Window structures = session.WaitForWindow({.text = "構成の編集"});
    structures.Wait({.className = "ListBox"}).Select("Debug");
    structures.Wait({.className = "Edit"}).SetText("Test");
    structures.Wait({.id = 10001}).Press();
    WaitUntil([&] { return structures.Wait({.className = "ListBox"}).Items().size() == 3; }, "the copy");
    PressUntilGone(structures.Wait({.id = 10003}), structures);

    // Chosen and told to the dialog in one sent step, so the pages show it.
    const Window selector = dialog.Wait({.id = 10001});
    ASSERT_EQ(selector.Items(), (std::vector<std::string>{"Debug", "Release", "Test"}));
    ::SendMessageW(selector.Handle(), CB_SETCURSEL, 2, 0);
    ::SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(10001, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(selector.Handle()));
    PageControl(dialog, "アプリケーション", "Edit", 0).SetText("Test");
    SetCheck(PageCheck(dialog, "アプリケーション", "標準入力ダイアログを使用する。"));
    PageControl(dialog, "コンパイル2", "Edit", 0).SetText("JOURNEY=1");
    const Window defines = PageControl(dialog, "コンパイル2", "ListBox", 1);
    dialog.Wait({.id = 10013}).Press();
    WaitUntil([&] { return defines.Items() == std::vector<std::string>{"JOURNEY=1"}; }, "the define");
    PageControl(dialog, "警告", "ComboBox", 0).Select("レベル4");
    ClickTab(dialog.Wait({.className = "SysTabControl32"}), "アプリケーション");
    SaveScreenshot(dialog, "journey_05_project_dialog");
    PressUntilGone(dialog.Wait({.id = 10003}), dialog);
    WaitUntil([&] { return StructureSelector(main).SelectedText() == "Test"; }, "Test as the current structure");
}

void RunTarget(const Session& session, const Window& main)
{
    PressKeysOn(main, "F9");
    const Window dialog = session.WaitForWindow(DialogNamed("target.exeへの標準入力"));
    const Window box = VisibleOutput(main, kTargetPage);
    const std::string folder = session.PathOf(kProjectFolder + "\\Test");
    WaitUntil([&] { return box.Text().find("folder: " + folder + "\r\n") != std::string::npos; }, "the target's start");
    dialog.Activate();
    const Window line = dialog.Wait({.id = 10002});
    WaitUntil([&] { return line.HasFocus(); }, "the focus in the input line");
    TypeText("旅の入力");
    WaitUntil([&] { return line.Text() == "旅の入力"; }, "the typed line");
    PressKeys("Enter");
    WaitUntil([&] { return box.Text().ends_with("旅の入力\r\n"); }, "the echoed line");
    SaveScreenshot(main, "journey_08_run_target");
    PressKeys("Enter");
    WaitUntil([&] { return !dialog.Exists(); }, "the target to end with its dialog");
    EXPECT_EQ(box.Text(), "commandline: \"" + folder + "\\target.exe\" \r\nfolder: " + folder + "\r\n旅の入力\r\n");
}

// The tool menu's external programs: the one of the settings, then the
// settings script's separator and program.
void ExpectExternalMenu(const Window& main)
{
    const Menu bar = MenuBar(main);
    std::string captions;
    for (const MenuItem& item : bar.Item({"ツール(&T)", "外部プログラム(&E)"}).items) {
        captions += (captions.empty() ? "" : " ") + (item.separator ? std::string("-") : item.caption);
    }
    EXPECT_EQ(captions, "出力あり - スクリプトの道具");
}

void RunExternalPrograms(const Session& session, const Window& main)
{
    ExpectExternalMenu(main);
    ChooseMenuOutsideTheTree(main, {"ツール(&T)", "外部プログラム(&E)", "出力あり"});
    const Window box = VisibleOutput(main, kExternalPage);
    const std::string folder = session.PathOf(kProjectFolder);
    WaitUntil([&] { return box.Text().ends_with("folder: " + folder + "\r\n"); }, "the program's output");
    EXPECT_NE(box.Text().find("argument 1: " + kRoot + "\r\n"), std::string::npos) << box.Text();
    SaveScreenshot(main, "journey_09_external_program");

    const size_t started = CommandLines(session, "editor-log.txt").size();
    RightClick(Tree(main).ItemPoint({kRoot, "共通", "util.c"}));
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the tree's context menu");
    ChoosePopupItem(main, {"外部プログラムで開く(&P)", "エディタで開く"});
    WaitUntil([&] { return CommandLines(session, "editor-log.txt").size() == started + 1; }, "the open-file program");
    EXPECT_EQ(CommandLines(session, "editor-log.txt").back(),
              "commandline=\"" + session.PathOf("editor.exe") + "\" \"" + folder + "\\util.c\"");
}

// A file of the session with the session's folder and the window's
// placement made fixed: only those differ from one run to the next.
std::string Normalised(const Session& session, const std::string& relative)
{
    std::string text = session.ReadFile(relative);
    std::string folder = session.PathOf("x");
    folder.resize(folder.size() - 2);
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
        text.replace(at, folder.size(), "<session>");
    }
    return std::regex_replace(text, std::regex("Placement=[0-9a-f]+"), "Placement=<placement>");
}

std::string Expected(const std::string& name)
{
    return RkTest::ReadBytes(RkTest::SourcePath("tests/e2e/journey/" + name));
}

TEST(Journey, FromTheFirstStartToTheNextStartWithTheProjectAsLeft)
{
    SessionOptions options = Options(std::nullopt);
    options.files = {{kProjectFolder + "\\util.c", "int util(void) { return 1; }\r\n"},
                     {kProjectFolder + "\\util.h", "int util(void);\r\n"},
                     {"journey.nut", kSettingsScript}};
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_FAKE_EDITOR),
                     HostPath(RK_E2E_TOOL_RK_ECHO_TARGET)};
    options.mainWindow.reset();
    Session session(std::move(options));

    FillSettingsSheet(session);
    const Window main = session.WaitForWindow(MainWindowMatch());
    CreateProject(session, main);
    FillTree(session, main);
    AddTestStructure(session, main);

    // One file compiles; make stops at a compiler error.
    RkTest::WriteBytes(session.PathOf("nmake-script.txt"),
                       "when Test\\src\\*\nline 本体.c\n"
                       "when build\nline src\\本体.c(3): error C2065: 'x': undeclared identifier\nexit 2\n");
    SelectInTree(main, {kRoot, "src\\本体.c"});
    PressKeysOn(main, "F5");
    std::string output = BuildOutput(main);
    EXPECT_EQ(ToolOutput(output), "本体.c\r\n");
    EXPECT_EQ(ResultLine(output), "Success End. (N.NN sec)");
    PressKeysOn(main, "F6");
    output = BuildOutput(main);
    EXPECT_EQ(ToolOutput(output), "src\\本体.c(3): error C2065: 'x': undeclared identifier\r\n");
    EXPECT_EQ(ResultLine(output), "Error End. (N.NN sec)");
    SaveScreenshot(main, "journey_06_build_error");
    const std::string folder = session.PathOf(kProjectFolder);
    EXPECT_EQ(CommandLines(session, "nmake-log.txt"),
              (std::vector<std::string>{
                  "commandline=\"" + session.PathOf("nmake.exe") + "\" /f \"" + folder + "\\Test\\Makefile\" /a Test\\src\\本体.obj",
                  "commandline=\"" + session.PathOf("nmake.exe") + "\" /f \"" + folder + "\\Test\\Makefile\" build"}));

    // The error line opens the editor at the file and line.
    DoubleClick(StartOfLine(VisibleOutput(main, 0), 0));
    WaitUntil([&] { return !CommandLines(session, "editor-log.txt").empty(); }, "the editor");
    EXPECT_EQ(CommandLines(session, "editor-log.txt"),
              std::vector<std::string>{"commandline=\"" + session.PathOf("editor.exe") + "\" \"" + folder +
                                       "\\src\\本体.c\" -line 3"});

    // Clean output: the build succeeds and leaves the target.
    RkTest::WriteBytes(session.PathOf("nmake-script.txt"), "line 本体.c\nline util.c\n");
    PressKeysOn(main, "F6");
    output = BuildOutput(main);
    EXPECT_EQ(ToolOutput(output), "本体.c\r\nutil.c\r\n");
    EXPECT_EQ(ResultLine(output), "Success End. (N.NN sec)");
    EXPECT_TRUE(session.FileExists(kProjectFolder + "\\Test\\target.exe"));
    SaveScreenshot(main, "journey_07_build_success");

    RunTarget(session, main);
    RunExternalPrograms(session, main);

    // Saved; the splitter moved before the close is kept.
    PressKeysOn(main, "Ctrl+S");
    WaitUntil([&] { return session.ReadFile(kProjectFile).find("共通") != std::string::npos; }, "the save");
    const RECT pane = TreePane(main).Rect();
    Drag(POINT{pane.right + 2, Middle(pane).y}, POINT{pane.right + 62, Middle(pane).y});
    WaitUntil([&] { return TreePane(main).Rect().right == pane.right + 60; }, "the splitter to move");
    const std::string tree = DescribeTree(main);
    const RECT placement = main.Rect();
    EXPECT_EQ(session.Close(), 0u) << "saved: no question";
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "SplitterPosition"), "240");
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "LastProject"), session.PathOf(kProjectFile));

    // The next start opens the project where it was left.
    session.Restart("");
    const Window again = session.WaitForWindow(MainWindowMatch());
    WaitUntil([&] { return again.Text() == kTitle; }, "the last project");
    EXPECT_EQ(DescribeTree(again), tree);
    EXPECT_EQ(StructureSelector(again).Items(), (std::vector<std::string>{"Debug", "Release", "Test"}));
    const RECT restored = again.Rect();
    EXPECT_EQ(std::vector<LONG>({restored.left, restored.top, restored.right, restored.bottom}),
              std::vector<LONG>({placement.left, placement.top, placement.right, placement.bottom}));
    EXPECT_EQ(TreePane(again).Rect().right - TreePane(again).Rect().left, pane.right - pane.left + 60);
    ExpectExternalMenu(again);
    SaveScreenshot(again, "journey_10_next_start");
    EXPECT_EQ(session.Close(), 0u);

    EXPECT_EQ(Normalised(session, kProjectFile), Expected("journey.nmp"));
    EXPECT_EQ(Normalised(session, "NemvoDeveloper.ini"), Expected("NemvoDeveloper.ini"));
    EXPECT_EQ(Normalised(session, kProjectFolder + "\\Test\\Makefile"), Expected("Makefile"));
}

}  // namespace
