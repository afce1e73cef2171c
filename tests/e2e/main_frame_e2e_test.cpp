// The main window as a user meets it: the first start, opening projects from
// the command line, the open dialog and the history, the save question,
// failed opens, and what the window remembers between runs.

#include "nd_e2e_support.h"

#include "rk_wide_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace RkDriver;
using namespace NdE2e;

// Settings with no compiler section; the tests that build use kMakeSettings, which adds one.
const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n";
// Two spaces per level; files appear by their paths relative to the project, so the files under
// src read "src\\hello.c".
const char* const kHelloTree = "hello\n  src\n    src\\hello.c\n    src\\hello.h\n    src\\hello.rc\n  version.txt\n";

bool Enabled(const Window& main, std::initializer_list<std::string_view> path)
{
    return MenuBar(main).Item(path).enabled;
}

// The whole visible state of the example project: title, tree, both structures and Debug selected.
// Tests call it after any step that must leave the open project untouched.
void ExpectHelloShown(const Window& main)
{
    EXPECT_EQ(main.Text(), "hello - Nemvo Derivezez");
    EXPECT_EQ(DescribeTree(main), kHelloTree);
    EXPECT_EQ(StructureSelector(main).Items(), (std::vector<std::string>{"Debug", "Release"}));
    EXPECT_EQ(StructureSelector(main).SelectedText(), "Debug");
}

// The new folder takes the name 名称未設定. Adding it marks the project changed, which is what brings
// the save question on close or open.
void AddFolder(const Window& main)
{
    ChooseMenu(main, {"プロジェクト(&P)", "管理ディレクトリの追加(&F)"});
    WaitUntil([&] { return Tree(main).Read().Find({"hello", "名称未設定"}) != nullptr; }, "the new folder");
}

TEST(MainFrame, FirstStartWithoutSettingsOrDefaultProject)
{
    // No settings are given and the main-window match is cleared, because the environment settings
    // dialog comes before the main window.
    SessionOptions options = Options(std::nullopt);
    options.mainWindow.reset();
    Session session(std::move(options));
    // The environment settings come first; cancelled, the program starts.
    session.WaitForWindow({.className = "#32770", .text = "環境設定"}).Wait({.className = "Button", .id = IDCANCEL}).Press();
    const Window main = session.WaitForWindow(MainWindowMatch());
    EXPECT_EQ(main.Text(), "Nemvo Derivezez");
    SaveScreenshot(main, "main_window_without_project");

    // With no default project present, the first start writes default.nmp with a name and the two
    // structures Debug and Release.
    const std::string defaultProject = session.ReadFile("default.nmp");
    EXPECT_EQ(IniValue(defaultProject, "Project", "Name"), "デフォルトプロジェクト名");
    EXPECT_EQ(IniValue(defaultProject, "Structure0", "Name"), "Debug");
    EXPECT_EQ(IniValue(defaultProject, "Structure1", "Name"), "Release");

    // With no project open, only creating and opening are enabled; saving, building and ending an
    // external program are not.
    EXPECT_TRUE(Enabled(main, {"ファイル(&F)", "プロジェクトを開く(&O)..."}));
    EXPECT_FALSE(Enabled(main, {"ファイル(&F)", "プロジェクトを上書き保存する(&S)"}));
    EXPECT_FALSE(Enabled(main, {"ビルド(&B)", "メイク(&M)"}));
    EXPECT_FALSE(Enabled(main, {"ツール(&T)", "外部プログラムを終了させる(&X)"}));
    const Toolbar bar = MainToolBar(main);
    EXPECT_TRUE(bar.Button(kNewProject).Enabled());
    for (const int command : {kSaveProject, kProjectSettings, kCompile, kMake, kRebuild, kClean, kRun, kExternalPrograms, kKillExternalProgram}) {
        EXPECT_FALSE(bar.Button(command).Enabled()) << command;
    }
    // An empty history is shown as a single disabled (なし) item.
    EXPECT_EQ(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)", "(なし)"}).enabled, false);

    // Closing writes the settings: an empty LastProject, the splitter at its default 180, and a
    // placement value whose length is pinned here.
    main.Close();
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "LastProject"), "");
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "SplitterPosition"), "180");
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "Placement").size(), 88u);
}

TEST(MainFrame, OpensTheFirstProjectNamedOnTheCommandLine)
{
    Session session(Options(kSettings, "hello\\hello.nmp other.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project's title");
    ExpectHelloShown(main);
    EXPECT_TRUE(Enabled(main, {"ファイル(&F)", "プロジェクトを上書き保存する(&S)"}));
    EXPECT_TRUE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "Debug"}).checked);
    EXPECT_FALSE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "Release"}).checked);
    EXPECT_TRUE(MainToolBar(main).Button(kMake).Enabled());
    EXPECT_FALSE(MainToolBar(main).Button(kKillExternalProgram).Enabled());
    SaveScreenshot(main, "main_window_with_project");
    // The normal rectangle is kept so the window can be restored after the small screenshot.
    // SWP_NOZORDER and SWP_NOACTIVATE limit the call to position and size.
    const RECT normal = main.Rect();
    ::SetWindowPos(main.Handle(), nullptr, normal.left, normal.top, 420, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    WaitUntil([&] { return main.Rect().right - main.Rect().left == 420; }, "the small window");
    SaveScreenshot(main, "main_window_small");
    ::SetWindowPos(main.Handle(), nullptr, normal.left, normal.top, normal.right - normal.left,
                   normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);

    // The other structure, chosen in the selector, moves the menu's check.
    StructureSelector(main).Select("Release");
    WaitUntil([&] { return MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "Release"}).checked; },
              "the check on Release");
    EXPECT_FALSE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "Debug"}).checked);

    EXPECT_EQ(session.Close(), 0u);
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    // The history value joins the project's name and full path with the control character \x07.
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "LastProject"), session.PathOf("hello\\hello.nmp"));
    EXPECT_EQ(IniValue(settings, "ProjectHistory", "Count"), "1");
    EXPECT_EQ(IniValue(settings, "ProjectHistory", "History0"), "hello\x07" + session.PathOf("hello\\hello.nmp"));
}

TEST(MainFrame, AFaultyCommandLineIsReportedAndTheLastProjectOpens)
{
    // The first run records hello as the last project, so the restart with a faulty argument has a
    // project to fall back to.
    Session session(Options(kSettings, "hello\\hello.nmp"));
    WaitUntil([&] { return session.MainWindow().Text() == "hello - Nemvo Derivezez"; }, "the project");
    session.Close();

    // -x is refused. The box names it between a fixed opening and a fixed closing, and once OK is
    // pressed the last project opens instead.
    session.Restart("-x");
    const MessageDialog box = session.WaitForMessageBox("コマンドラインエラー");
    // rfind with position 0 can only match at the start, so comparing the result with 0 checks a
    // prefix.
    EXPECT_EQ(box.Message().rfind("コマンドライン引数でエラーが発生しました。\r\n情報 : ", 0), 0u) << box.Message();
    EXPECT_NE(box.Message().find("-x"), std::string::npos) << box.Message();
    EXPECT_TRUE(box.Message().ends_with("\r\n\r\nコマンドライン引数は無視されます。")) << box.Message();
    box.Press(IDOK);
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the last project");
    ExpectHelloShown(main);
}

TEST(MainFrame, TheSaveQuestionAnsweredCancelNoAndYes)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    // Kept so the answer No can be shown to have left the project file as it was.
    const std::string saved = session.ReadFile("hello\\hello.nmp");
    AddFolder(main);

    // Cancel keeps the window, and nothing is written to the settings.
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    // The added folder makes the project changed, so closing asks whether to save.
    main.Close();
    MessageDialog question = session.WaitForMessageBox("プロジェクトの上書き保存の確認");
    EXPECT_EQ(question.Message(), "プロジェクトは変更されています。上書き保存しますか？");
    question.Press(IDCANCEL);
    WaitUntil([&] { return !question.GetWindow().Exists(); }, "the question to close");
    // Answered once the close command is over.
    EXPECT_EQ(main.Text(), "hello - Nemvo Derivezez");
    EXPECT_TRUE(session.IsRunning());
    EXPECT_EQ(session.ReadFile("NemvoDeveloper.ini"), settings);

    // No ends the program and loses the change.
    main.Close();
    session.WaitForMessageBox("プロジェクトの上書き保存の確認").Press(IDNO);
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(session.ReadFile("hello\\hello.nmp"), saved);

    // Yes saves before the program ends.
    session.Restart("");
    main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the last project");
    AddFolder(main);
    main.Close();
    session.WaitForMessageBox("プロジェクトの上書き保存の確認").Press(IDYES);
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
    // Yes writes the folder as "名称未設定\t0\t0", the same shape as the folder lines LargeProject
    // writes.
    EXPECT_NE(session.ReadFile("hello\\hello.nmp").find("名称未設定\t0\t0"), std::string::npos);
}

TEST(MainFrame, AFailedOpenKeepsTheOpenProjectAndItsUnsavedChanges)
{
    SessionOptions options = Options(kSettings, "hello\\hello.nmp");
    // Element2 gives element 1, which is a file, in the place of its folder's number. The error
    // box names Element2 as the key.
    options.files.emplace_back("broken.nmp", "[Project]\r\nName=broken\r\nElement1=a.c\t1\t0\r\nElement2=b.c\t1\t1\r\n");
    Session session(std::move(options));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    AddFolder(main);

    main.Activate();
    PressKeys("Ctrl+O");
    // The unsaved folder brings the save question before the open dialog. No lets the open go on,
    // yet the change stays in memory, as the later checks show.
    session.WaitForMessageBox("プロジェクトの上書き保存の確認").Press(IDNO);
    const Window dialog = session.WaitForWindow({.className = "#32770", .text = "開く"});
    const Window name = dialog.Wait({.className = "Edit"});
    name.SetText(session.PathOf("broken.nmp"));
    dialog.Activate();
    PressKeys("Enter");
    const MessageDialog error = session.WaitForMessageBox("プロジェクトファイルフォーマットエラー");
    EXPECT_EQ(error.Message(), "プロジェクトファイルの形式にエラーがありました。\r\nファイル : " +
                                   session.PathOf("broken.nmp") + "\r\nキー : Element2");
    error.Press(IDOK);

    // After the failed open, the project and its unsaved folder remain. Ctrl+S writes into
    // hello.nmp and leaves broken.nmp byte for byte as it was.
    WaitUntil([&] { return !error.GetWindow().Exists(); }, "the error box to close");
    EXPECT_EQ(main.Text(), "hello - Nemvo Derivezez");
    EXPECT_NE(Tree(main).Read().Find({"hello", "名称未設定"}), nullptr);
    const std::string broken = session.ReadFile("broken.nmp");
    main.Activate();
    PressKeys("Ctrl+S");
    WaitUntil([&] { return session.ReadFile("hello\\hello.nmp").find("名称未設定") != std::string::npos; },
              "the save into the open project's file");
    EXPECT_EQ(session.ReadFile("broken.nmp"), broken);
}

// Files that are not projects, each refused with the box that names it.
struct ForeignFile {
    // File name relative to the session folder; it is also the command-line argument in the
    // restart loop.
    const char* name;
    // Held as std::string so embedded zero bytes survive.
    std::string contents;
};

std::vector<ForeignFile> ForeignFiles()
{
    // sizeof minus one drops only the literal's terminating zero, so the zero bytes inside are
    // kept in the file.
    static constexpr char kBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\xff[\x81]\x00=\r\n";
    // Arbitrary bytes, an empty file, and a valid ini file with no Project section.
    return {
        {"random.nmp", std::string(kBytes, sizeof kBytes - 1)},
        {"empty.nmp", ""},
        {"notes.ini", "[Notes]\r\nName=not a project\r\n[Structure0]\r\nName=Debug\r\n"},
    };
}

// Every such file is refused at the key Project, with its full path in the message.
void ExpectNotAProjectBox(const Session& session, const std::string& path)
{
    const MessageDialog box = session.WaitForMessageBox("プロジェクトファイルフォーマットエラー");
    EXPECT_EQ(box.Message(), "プロジェクトファイルの形式にエラーがありました。\r\nファイル : " + path + "\r\nキー : Project");
    SaveScreenshot(box.GetWindow(), "main_frame_not_a_project");
    box.Press(IDOK);
    WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box to close");
}

TEST(MainFrame, AFileThatIsNoProjectIsRefusedFromTheOpenCommandAndTheCommandLine)
{
    SessionOptions options = Options(kSettings, "hello\\hello.nmp");
    // All three files are written into the session folder before the program starts.
    for (const ForeignFile& file : ForeignFiles()) {
        options.files.emplace_back(file.name, file.contents);
    }
    Session session(std::move(options));
    Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");

    // The open command: the box, and the open project stays.
    for (const ForeignFile& file : ForeignFiles()) {
        main.Activate();
        PressKeys("Ctrl+O");
        const Window dialog = session.WaitForWindow({.className = "#32770", .text = "開く"});
        dialog.Wait({.className = "Edit"}).SetText(session.PathOf(file.name));
        PressKeys("Enter");
        ExpectNotAProjectBox(session, session.PathOf(file.name));
        ExpectHelloShown(main);
        EXPECT_TRUE(MainToolBar(main).Button(kMake).Enabled()) << file.name;
    }
    // Close returns the exit code, and 0 is expected after each phase.
    EXPECT_EQ(session.Close(), 0u);

    // The command line: the box, and the window opens with no project.
    for (const ForeignFile& file : ForeignFiles()) {
        // The file is the only argument, so there is no project to fall back to: after the box,
        // the window has no project and the build commands are off.
        session.Restart(file.name);
        ExpectNotAProjectBox(session, session.PathOf(file.name));
        main = session.MainWindow();
        WaitUntil([&] { return main.Text() == "Nemvo Derivezez"; }, "the window without a project");
        EXPECT_FALSE(MainToolBar(main).Button(kMake).Enabled()) << file.name;
        EXPECT_EQ(DescribeTree(main), "") << file.name;
        EXPECT_EQ(session.Close(), 0u);
        const std::string settings = session.ReadFile("NemvoDeveloper.ini");
        // A refused file is not added to the history; the one entry is hello from the first phase.
        EXPECT_EQ(IniValue(settings, "ProjectHistory", "Count"), "1") << file.name;
    }
    // Neither the open command nor the command line changes a refused file.
    for (const ForeignFile& file : ForeignFiles()) {
        EXPECT_EQ(session.ReadFile(file.name), file.contents) << file.name;
    }
}

TEST(MainFrame, OpensFromTheHistoryAndKeepsAnEntryWhoseFileIsGone)
{
    // Splitting the literal after \x07 keeps the hex escape from taking in the next character,
    // since C is a hex digit.
    SessionOptions options = Options(kSettings + "[ProjectHistory]\r\nCount=1\r\nHistory0=gone\x07" "C:\\nowhere\\gone.nmp\r\n",
                                     "hello\\hello.nmp");
    Files other = ExampleProject("other");
    options.files.insert(options.files.end(), other.begin(), other.end());
    Session session(std::move(options));
    Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    const std::string hello = session.PathOf("hello\\hello.nmp");
    // The preloaded entry plus hello, which the command line added.
    EXPECT_EQ(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items.size(), 2u);

    // History captions read "name : path".
    ChooseMenu(main, {"ファイル(&F)", "履歴(&H)", "gone : C:\\nowhere\\gone.nmp"});
    const MessageDialog error = session.WaitForMessageBox("プロジェクトファイル存在エラー");
    EXPECT_EQ(error.Message(), "ファイルが存在しません。\r\nファイル : C:\\nowhere\\gone.nmp");
    error.Press(IDOK);
    WaitUntil([&] { return !error.GetWindow().Exists(); }, "the error box to close");
    // Answered once the open command is over.
    EXPECT_EQ(main.Text(), "hello - Nemvo Derivezez");
    // The entry whose file is gone stays in the history, now second behind hello.
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "ProjectHistory", "History1"),
              "gone\x07" "C:\\nowhere\\gone.nmp");
    session.Close();

    // Another copy of the example project, under other. It has the same project name at another
    // path, so it becomes a third entry, put first.
    session.Restart("other\\hello.nmp");
    main = session.MainWindow();
    WaitUntil([&] { return MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items.size() == 3; }, "three entries");
    EXPECT_EQ(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items[0].caption,
              "hello : " + session.PathOf("other\\hello.nmp"));
    // Choosing the older hello entry opens that project and moves its entry back to History0.
    ChooseMenu(main, {"ファイル(&F)", "履歴(&H)", "hello : " + hello});
    WaitUntil([&] { return IniValue(session.ReadFile("NemvoDeveloper.ini"), "ProjectHistory", "History0") ==
                           "hello\x07" + hello; },
              "the chosen project at the front of the history");
    ExpectHelloShown(main);
}

TEST(MainFrame, ClosingAndStartingAgainRestoresPlacementSplitterAndProject)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");

    // Move the window by its caption and the splitter bar by hand.
    RECT rect = main.Rect();
    // Drags the caption 60 pixels right and 40 down; the wait checks only the left edge.
    Drag(POINT{rect.left + 200, rect.top + 10}, POINT{rect.left + 260, rect.top + 50});
    WaitUntil([&] { return main.Rect().left == rect.left + 60; }, "the window to move");
    const RECT pane = TreePane(main).Rect();
    // The splitter bar begins 2 pixels right of the tree pane; it is dragged 100 pixels right, so
    // the saved position becomes 180 + 100.
    Drag(POINT{pane.right + 2, (pane.top + pane.bottom) / 2}, POINT{pane.right + 102, (pane.top + pane.bottom) / 2});
    WaitUntil([&] { return TreePane(main).Rect().right == pane.right + 100; }, "the splitter to move");
    // Read again after both drags, so the comparison after the restart uses the final rectangle.
    rect = main.Rect();
    const int paneWidth = TreePane(main).Rect().right - TreePane(main).Rect().left;
    EXPECT_EQ(session.Close(), 0u);
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "NemvoDeveloper", "SplitterPosition"),
              std::to_string(180 + 100));

    session.Restart("");
    main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the last project");
    // The restored window must match the saved rectangle on all four sides, and the tree pane must
    // keep its width.
    const RECT again = main.Rect();
    EXPECT_EQ(again.left, rect.left);
    EXPECT_EQ(again.top, rect.top);
    EXPECT_EQ(again.right, rect.right);
    EXPECT_EQ(again.bottom, rect.bottom);
    EXPECT_EQ(TreePane(main).Rect().right - TreePane(main).Rect().left, paneWidth);
    ExpectHelloShown(main);
}

// ------------------------------------------------------------------ commands

const std::string kMakeSettings = kSettings + "[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n";

// Adds the make tool double and the target it builds, so F6 runs without a real compiler.
SessionOptions MakeOptions()
{
    SessionOptions options = Options(kMakeSettings, "hello\\hello.nmp");
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_ECHO_TARGET)};
    return options;
}

size_t MakeRuns(const Session& session)
{
    // A missing log counts as zero runs; Make expects each run to add exactly one line.
    const std::string log = session.FileExists("nmake-log.txt") ? session.ReadFile("nmake-log.txt") : "";
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}

// Makes with F6 and returns the Makefile once the build commands are back.
std::string Make(const Session& session, const Window& main)
{
    // Counted before the key, so the wait sees exactly one new run; the Make button coming back
    // marks the build's end before the Makefile is read.
    const size_t runs = MakeRuns(session);
    main.Activate();
    PressKeys("F6");
    WaitUntil([&] { return MakeRuns(session) == runs + 1; }, "the make run");
    WaitUntil([&] { return MainToolBar(main).Button(kMake).Enabled(); }, "the build commands back", 30000);
    return session.ReadFile("hello\\Debug\\Makefile");
}

void SelectInTree(const Window& main, std::initializer_list<std::string_view> path)
{
    // Clicks the item on screen and waits until the tree reports exactly this path as selected.
    const TreeView tree = Tree(main);
    Click(tree.ItemPoint(path));
    WaitUntil([&] { return tree.SelectedPath() == std::vector<std::string>(path.begin(), path.end()); },
              "the selection");
}

TEST(MainFrame, RemoveAsksWithNoAsDefaultAndTheNextMakefileForgetsTheFile)
{
    Session session(MakeOptions());
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    // A hard stop, so the later check that hello.c is missing from the Makefile means the removal
    // took it out.
    ASSERT_NE(Make(session, main).find("src\\hello.c"), std::string::npos);
    // Re-reads the menu on each call, so the waits below see the state after each new selection.
    const auto removable = [&] { return MenuBar(main).Item({"プロジェクト(&P)", "プロジェクトから削除(&D)"}).enabled; };

    // Neither the root nor a folder with children can be removed.
    SelectInTree(main, {"hello", "version.txt"});
    WaitUntil(removable, "remove enabled for a file");
    SelectInTree(main, {"hello"});
    WaitUntil([&] { return !removable(); }, "remove disabled for the root");
    SelectInTree(main, {"hello", "src"});
    WaitUntil([&] { return !removable(); }, "remove disabled for a folder with files");

    // From the context menu.
    const auto removeHelloC = [&] {
        RightClick(Tree(main).ItemPoint({"hello", "src", "src\\hello.c"}));
        WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the context menu");
        ChoosePopupItem(main, {"プロジェクトから削除(&D)"});
    };
    removeHelloC();
    MessageDialog question = session.WaitForMessageBox("削除確認");
    EXPECT_EQ(question.Message(), "src\\hello.c をプロジェクトから削除します。よろしいですか？");
    // Activated so Enter goes to the box; its default button is No, so the file stays.
    question.GetWindow().Activate();
    PressKeys("Enter");
    WaitUntil([&] { return !question.GetWindow().Exists(); }, "the question to close");
    EXPECT_NE(Tree(main).Read().Find({"hello", "src", "src\\hello.c"}), nullptr) << "Enter answers No";
    // The focus goes back where it was before the box, so the next right
    // click is the tree's at once.
    WaitUntil([&] { return Tree(main).GetWindow().HasFocus(); }, "the focus back in the tree");

    removeHelloC();
    session.WaitForMessageBox("削除確認").Press(IDYES);
    WaitUntil([&] { return Tree(main).Read().Find({"hello", "src", "src\\hello.c"}) == nullptr; }, "the removal");
    EXPECT_TRUE(session.FileExists("hello\\src\\hello.c")) << "nothing is deleted on disk";
    // The next make writes a Makefile without hello.c, and the save leaves it out of the project
    // file too.
    EXPECT_EQ(Make(session, main).find("hello.c"), std::string::npos);
    main.Activate();
    PressKeys("Ctrl+S");
    WaitUntil([&] { return session.ReadFile("hello\\hello.nmp").find("hello.c") == std::string::npos; }, "the save");
    EXPECT_EQ(session.Close(), 0u);
}

// The popup menus open now, each as its captions.
std::vector<std::vector<std::string>> OpenMenuCaptions(const Window& main)
{
    // One caption list per open popup. Separators become "-" and disabled items gain " d", so
    // mouse and keyboard menus compare as plain vectors.
    std::vector<std::vector<std::string>> menus;
    for (const Menu& menu : OpenPopupMenus(main)) {
        std::vector<std::string>& captions = menus.emplace_back();
        for (const MenuItem& item : menu.items) {
            captions.push_back(item.separator ? "-" : item.caption + (item.enabled ? "" : " d"));
        }
    }
    return menus;
}

void CloseMenus(const Window& main)
{
    // If one Escape has not closed every menu within two seconds, a second is sent before the
    // final wait.
    PressKeys("Escape");
    if (!WaitFor([&] { return OpenPopupMenus(main).empty(); }, 2000)) {
        PressKeys("Escape");
    }
    WaitUntil([&] { return OpenPopupMenus(main).empty(); }, "the menus to close");
}

// The tree from the keyboard alone: it has the focus from the start, its
// context menu comes with Shift+F10 and the menu key as with a right click,
// F2 renames a folder, Delete asks before removing, and Alt reaches the
// menu bar from it. The tool bar's program button drops its menu from its
// body too.
TEST(MainFrame, TheTreeFromTheKeyboard)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    const Window tree = Tree(main).GetWindow();
    WaitUntil([&] { return tree.HasFocus(); }, "the focus on the tree at the start");

    SelectInTree(main, {"hello", "version.txt"});
    RightClick(Tree(main).ItemPoint({"hello", "version.txt"}));
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the context menu of a right click");
    // Captured from the right click and compared with the menus that Shift+F10 and the menu key
    // open.
    const auto byMouse = OpenMenuCaptions(main);
    CloseMenus(main);
    for (const char* keys : {"Shift+F10", "Apps"}) {
        SCOPED_TRACE(keys);
        PressKeys(keys);
        WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, std::string("the context menu of ") + keys);
        EXPECT_EQ(OpenMenuCaptions(main), byMouse);
        CloseMenus(main);
    }

    // Delete asks first; No keeps the file.
    WaitUntil([&] { return tree.HasFocus(); }, "the focus on the tree after the menus");
    WaitUntil([&] { return Tree(main).SelectedPath() == std::vector<std::string>{"hello", "version.txt"}; },
              "the file still selected");
    PressKeys("Delete");
    MessageDialog question = session.WaitForMessageBox("削除確認");
    EXPECT_EQ(question.Message(), "version.txt をプロジェクトから削除します。よろしいですか？");
    question.Press(IDNO);
    WaitUntil([&] { return !question.GetWindow().Exists(); }, "the question to close");
    WaitUntil([&] { return tree.HasFocus(); }, "the focus back on the tree");

    // F2 renames folders only.
    PressKeys("F2");
    // version.txt is a file, so F2 brings no edit within 500 ms.
    EXPECT_FALSE(WaitFor([&] { return static_cast<bool>(tree.Find({.className = "Edit"})); }, 500));
    SelectInTree(main, {"hello", "src"});
    PressKeys("F2");
    tree.Wait({.className = "Edit"});
    PressKeys("Escape");
    WaitUntil([&] { return !tree.Find({.className = "Edit"}); }, "the rename to end");

    // Alt and a menu's letter from the tree.
    WaitUntil([&] { return tree.HasFocus(); }, "the focus on the tree");
    PressKeys("Alt+P");
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the project menu from the tree");
    EXPECT_NE(OpenPopupMenus(main).front().Find({"管理ディレクトリの追加(&F)"}), nullptr);
    CloseMenus(main);

    const RECT programs = MainToolBar(main).ButtonRect(kExternalPrograms);
    // Clicked 6 pixels in from the left, on the button's body rather than its drop arrow.
    Click(POINT{programs.left + 6, (programs.top + programs.bottom) / 2});
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the programs menu from the button's body");
    CloseMenus(main);
    EXPECT_EQ(session.Close(), 0u);
}

TEST(MainFrame, ClearHistoryAsksWithNoAsDefault)
{
    // One preloaded entry; the command line adds hello, which makes two.
    Session session(Options(kSettings + "[ProjectHistory]\r\nCount=1\r\nHistory0=gone\x07" "C:\\nowhere\\gone.nmp\r\n",
                            "hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items.size() == 2; }, "two entries");

    ChooseMenu(main, {"ファイル(&F)", "履歴を消去(&D)"});
    MessageDialog question = session.WaitForMessageBox("消去確認");
    EXPECT_EQ(question.Message(), "プロジェクトの履歴を消去します。よろしいですか？");
    question.GetWindow().Activate();
    // Enter answers No: both entries stay in the menu, and the settings still count two.
    PressKeys("Enter");
    WaitUntil([&] { return !question.GetWindow().Exists(); }, "the question to close");
    EXPECT_EQ(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items.size(), 2u);
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "ProjectHistory", "Count"), "2");

    ChooseMenu(main, {"ファイル(&F)", "履歴を消去(&D)"});
    // Yes empties the history, which then shows the disabled (なし) item and a count of 0.
    session.WaitForMessageBox("消去確認").Press(IDYES);
    WaitUntil([&] { return MenuBar(main).Find({"ファイル(&F)", "履歴(&H)", "(なし)"}) != nullptr; }, "the empty history");
    EXPECT_FALSE(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)", "(なし)"}).enabled);
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "ProjectHistory", "Count"), "0");
}

// The default project's icon settings survive its edit and come with every
// new project, wherever it is made: the path stays absolute. The window
// then wears that icon.
TEST(MainFrame, TheDefaultProjectsIconReachesTheWindowOfANewProjectElsewhere)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    // The program file itself serves as the icon source, by its absolute path.
    const std::string iconFile = session.ProgramPath();
    // The default project on disk is replaced while the program runs; the edit dialog shows the
    // icon checkbox as checked.
    RkTest::WriteBytes(session.PathOf("default.nmp"), "[Project]\r\nName=既定\r\nUseIcon=1\r\nIconFilePath=" + iconFile +
                                                          "\r\nIconFileIndex=3\r\n[Structure0]\r\nName=Debug\r\n");
    const Image programIcon = ResourceIcon(iconFile, ND_ICON_PROGRAM_SMALL, 16);
    // Before any new project, the window carries the program's own small icon.
    EXPECT_EQ(WindowIcon(main, true).pixels, programIcon.pixels);

    ChooseMenu(main, {"ツール(&T)", "デフォルトプロジェクトの編集(&D)..."});
    const Window dialog = session.WaitForWindow({.text = "デフォルトのプロジェクト設定"});
    // Matched even while not visible.
    const Window useIcon = dialog.Wait({.className = "Button", .text = "タイトルバーに指定したアイコンを使用する。",
                                        .visible = false});
    EXPECT_TRUE(useIcon.IsChecked());
    dialog.Wait({.className = "Button", .text = "OK"}).Press();
    WaitUntil([&] { return !dialog.Exists(); }, "the dialog to close");
    main.Activate();
    // OK rewrites default.nmp, keeping all three icon keys and the absolute path.
    const std::string saved = session.ReadFile("default.nmp");
    EXPECT_EQ(IniValue(saved, "Project", "UseIcon"), "1");
    EXPECT_EQ(IniValue(saved, "Project", "IconFilePath"), iconFile);
    EXPECT_EQ(IniValue(saved, "Project", "IconFileIndex"), "3");

    main.Activate();
    PressKeys("Ctrl+N");
    const Window newProject = session.WaitForWindow({.className = "#32770", .text = "新規プロジェクト"});
    const std::vector<Window> edits = newProject.Descendants({.className = "Edit"});
    // The first edit takes the file name and the second the folder, a new folder away from the
    // default project.
    edits.at(0).SetText("neu.nmp");
    edits.at(1).SetText(session.PathOf("別の\\場所"));
    newProject.Wait({.className = "Button", .text = "OK"}).Press();
    session.WaitForMessageBox("プロジェクト新規作成の確認").Press(IDYES);
    WaitUntil([&] { return main.Text() == "既定 - Nemvo Derivezez"; }, "the new project");
    // Icon 3 of the program file is the fourth icon resource.
    const Image chosen = ResourceIcon(iconFile, ND_ICON_NEW_PROJECT, 16);
    // Checked first, so the wait below can only pass if the icon has changed.
    ASSERT_NE(chosen.pixels, programIcon.pixels);
    WaitUntil([&] { return WindowIcon(main, true).pixels == chosen.pixels; }, "the project's icon on the window");
    // The new project also stores the icon path as absolute, not relative to its own folder.
    EXPECT_EQ(IniValue(session.ReadFile("別の\\場所\\neu.nmp"), "Project", "IconFilePath"), iconFile);
    EXPECT_EQ(session.Close(), 0u);
}

// The project folder in a folder window and in a command prompt started in
// it; a folder that has gone is reported.
TEST(MainFrame, TheProjectFolderOpensInAWindowAndAConsole)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");

    // With the folder moved away, opening it fails and the message names the original path; it is
    // moved back before the working cases.
    const std::wstring from = RkToWide(session.PathOf("hello"));
    const std::wstring to = RkToWide(session.PathOf("moved"));
    ASSERT_TRUE(::MoveFileW(from.c_str(), to.c_str()));
    ChooseMenu(main, {"ツール(&T)", "プロジェクトフォルダを開く(&O)", "ウィンドウ(&W)"});
    const MessageDialog error = session.WaitForMessageBox("フォルダオープンエラー");
    EXPECT_EQ(error.Message(), "フォルダを開けませんでした。\r\nフォルダ : " + session.PathOf("hello"));
    error.Press(IDOK);
    WaitUntil([&] { return !error.GetWindow().Exists(); }, "the error box to close");
    ASSERT_TRUE(::MoveFileW(to.c_str(), from.c_str()));

    ChooseMenu(main, {"ツール(&T)", "プロジェクトフォルダを開く(&O)", "ウィンドウ(&W)"});
    // The folder window has the folder's own name as its title.
    const Window folder = WaitForTopLevel(0, {.className = "ExplorerWClass", .text = "hello"});
    folder.Close();

    ChooseMenu(main, {"ツール(&T)", "プロジェクトフォルダを開く(&O)", "コンソール(&C)"});
    // Wine's console takes no typed input from the driver: its window is
    // what shows.
    const Window console = WaitForTopLevel(0, {.className = "WineConsoleClass"});
    console.Close();
    // Both windows are waited on as gone before the session closes.
    WaitUntil([&] { return !console.Exists(); }, "the console to close");
    WaitUntil([&] { return !folder.Exists(); }, "the folder window to close");

    EXPECT_EQ(session.Close(), 0u);
}

// ------------------------------------------------------------------ every command in its place

// A menu as lines "caption id flags", submenus indented; flags: d disabled,
// s a submenu. Separators are "-".
void DescribeMenu(const std::vector<MenuItem>& items, int depth, std::string& text)
{
    // Two spaces per level of depth. The external programs, history and structure submenus are
    // listed without their items, so the text stays fixed whatever those hold.
    for (const MenuItem& item : items) {
        text += std::string(static_cast<size_t>(depth) * 2, ' ');
        if (item.separator) {
            text += "-\n";
            continue;
        }
        text += item.caption + " " + std::to_string(item.id) + (item.enabled ? "" : " d") +
                (item.hasSubmenu ? " s" : "") + "\n";
        if (item.hasSubmenu && item.caption != "外部プログラム(&E)" && item.caption != "履歴(&H)" &&
            item.caption != "現在のプロジェクト構成(&P)") {
            DescribeMenu(item.items, depth + 1, text);
        }
    }
}

// Disabled buttons get "d" right after their id, and every entry ends with a space, so the text
// ends with one too.
std::string DescribeButtons(const Toolbar& bar)
{
    std::string text;
    for (const ToolbarButton& button : bar.Buttons()) {
        text += button.Separator() ? "-" : std::to_string(button.id) + (button.Enabled() ? "" : "d");
        text += " ";
    }
    return text;
}

// Written out here, from the menus users know, so that a command that moves
// or changes its caption shows.
TEST(MainFrame, EveryCommandHasItsPlaceInTheMenusAndToolBars)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    std::string menus;
    for (const MenuItem& popup : MenuBar(main).items) {
        menus += popup.caption + "\n";
        DescribeMenu(popup.items, 1, menus);
    }
    // Captions come back with a \b character before the shortcut. Submenus show id 0, and items
    // disabled while hello is open carry " d".
    EXPECT_EQ(menus, "ファイル(&F)\n"
                     "  新規プロジェクト(&N)...\bCtrl+N 2001\n"
                     "  プロジェクトを開く(&O)...\bCtrl+O 2002\n"
                     "  プロジェクトを上書き保存する(&S)\bCtrl+S 2003\n"
                     "  -\n"
                     "  履歴(&H) 0 s\n"
                     "  履歴を消去(&D) 2004\n"
                     "  -\n"
                     "  終了(&X) 2000\n"
                     "プロジェクト(&P)\n"
                     "  プロジェクトに新規ファイルを追加(&N)... 2008\n"
                     "  プロジェクトに既存ファイルを追加(&E)... 2009\n"
                     "  プロジェクトから削除(&D) 2011 d\n"
                     "  管理ディレクトリの追加(&F) 2010\n"
                     "  -\n"
                     "  プロジェクト設定(&P)... 2006\n"
                     "ビルド(&B)\n"
                     "  現在のプロジェクト構成(&P) 0 s\n"
                     "  -\n"
                     "  コンパイル(&C)\bF5 2016\n"
                     "  メイク(&M)\bF6 2017\n"
                     "  再構築(&R)\bF7 2018\n"
                     "  クリーン(&C)\bF8 2019\n"
                     "  -\n"
                     "  次のメッセージ(&N)\bF4 2032 d\n"
                     "  前のメッセージ(&V)\bShift+F4 2033 d\n"
                     "実行(&E)\n"
                     "  実行(&E)\bF9 2020\n"
                     "ツール(&T)\n"
                     "  環境設定(&S)... 2021\n"
                     "  デフォルトプロジェクトの編集(&D)... 2005\n"
                     "  -\n"
                     "  プロジェクトフォルダを開く(&O) 0 s\n"
                     "    ウィンドウ(&W) 2022\n"
                     "    コンソール(&C) 2023\n"
                     "  外部プログラム(&E) 0 s\n"
                     "  外部プログラムを終了させる(&X) 2025 d\n"
                     "ヘルプ(&H)\n"
                     "  バージョン情報(&A)... 2026\n");
    // Separators appear as "-", so two in a row show as "- -".
    EXPECT_EQ(DescribeButtons(MainToolBar(main)), "2001 2002 2003 - 2006 - - 2016 2017 2018 2019 - 2020 - 2024 2025d ");
    // The tree pane's own tool bar, found inside that pane.
    EXPECT_EQ(DescribeButtons(Toolbar(TreePane(main).Wait({.className = "ToolbarWindow32"}))),
              "2008 2009 2010 2011d 2012d 2013d 2014d ");

    RightClick(Tree(main).ItemPoint({"hello", "version.txt"}));
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the context menu");
    std::string context;
    DescribeMenu(OpenPopupMenus(main).front().items, 0, context);
    // Closes the context menu once its items have been read.
    PressKeys("Escape");
    EXPECT_EQ(context, "ファイルを開く(&O) 2007\n"
                       "上に移動(&U) 2013\n"
                       "下に移動(&D) 2012\n"
                       "フォルダ名の編集(&R) 2014 d\n"
                       "-\n"
                       "プロジェクトに新規ファイルを追加(&N)... 2008\n"
                       "プロジェクトに既存ファイルを追加(&E)... 2009\n"
                       "プロジェクトから削除(&D) 2011\n"
                       "管理ディレクトリの追加(&F) 2010\n"
                       "-\n"
                       "外部プログラムで開く(&P) 0 s\n"
                       "  (なし) 0 d\n");
}

}  // namespace
