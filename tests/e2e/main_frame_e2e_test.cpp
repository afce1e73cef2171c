// The main window as a user meets it: the first start, opening projects from
// the command line, the open dialog and the history, the save question,
// failed opens, and what the window remembers between runs.

#include "nd_e2e_support.h"

#include <gtest/gtest.h>

namespace {

using namespace RkDriver;
using namespace NdE2e;

const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n";
const char* const kHelloTree = "hello\n  src\n    src\\hello.c\n    src\\hello.h\n    src\\hello.rc\n  version.txt\n";

bool Enabled(const Window& main, std::initializer_list<std::string_view> path)
{
    return MenuBar(main).Item(path).enabled;
}

void ExpectHelloShown(const Window& main)
{
    EXPECT_EQ(main.Text(), "hello - Nemvo Derivezez");
    EXPECT_EQ(DescribeTree(main), kHelloTree);
    EXPECT_EQ(StructureSelector(main).Items(), (std::vector<std::string>{"Debug", "Release"}));
    EXPECT_EQ(StructureSelector(main).SelectedText(), "Debug");
}

void AddFolder(const Window& main)
{
    ChooseMenu(main, {"プロジェクト(&P)", "管理ディレクトリの追加(&F)"});
    WaitUntil([&] { return Tree(main).Read().Find({"hello", "名称未設定"}) != nullptr; }, "the new folder");
}

TEST(MainFrame, FirstStartWithoutSettingsOrDefaultProject)
{
    SessionOptions options = Options(std::nullopt);
    options.mainWindow.reset();
    Session session(std::move(options));
    // The environment settings come first; cancelled, the program starts.
    session.WaitForWindow({.className = "#32770", .text = "環境設定"}).Wait({.className = "Button", .id = IDCANCEL}).Press();
    const Window main = session.WaitForWindow(MainWindowMatch());
    EXPECT_EQ(main.Text(), "Nemvo Derivezez");
    SaveScreenshot(main, "main_window_without_project");

    const std::string defaultProject = session.ReadFile("default.nmp");
    EXPECT_EQ(IniValue(defaultProject, "Project", "Name"), "デフォルトプロジェクト名");
    EXPECT_EQ(IniValue(defaultProject, "Structure0", "Name"), "Debug");
    EXPECT_EQ(IniValue(defaultProject, "Structure1", "Name"), "Release");

    EXPECT_TRUE(Enabled(main, {"ファイル(&F)", "プロジェクトを開く(&O)..."}));
    EXPECT_FALSE(Enabled(main, {"ファイル(&F)", "プロジェクトを上書き保存する(&S)"}));
    EXPECT_FALSE(Enabled(main, {"ビルド(&B)", "メイク(&M)"}));
    EXPECT_FALSE(Enabled(main, {"ツール(&T)", "外部プログラムを終了させる(&X)"}));
    const Toolbar bar = MainToolBar(main);
    EXPECT_TRUE(bar.Button(2001).Enabled());
    for (const int command : {2003, 2006, 2016, 2017, 2018, 2019, 2020, 2024, 2025}) {
        EXPECT_FALSE(bar.Button(command).Enabled()) << command;
    }
    EXPECT_EQ(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)", "(なし)"}).enabled, false);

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
    EXPECT_TRUE(MainToolBar(main).Button(2017).Enabled());
    EXPECT_FALSE(MainToolBar(main).Button(2025).Enabled());
    SaveScreenshot(main, "main_window_with_project");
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
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "LastProject"), session.PathOf("hello\\hello.nmp"));
    EXPECT_EQ(IniValue(settings, "ProjectHistory", "Count"), "1");
    EXPECT_EQ(IniValue(settings, "ProjectHistory", "History0"), "hello\x07" + session.PathOf("hello\\hello.nmp"));
}

TEST(MainFrame, AFaultyCommandLineIsReportedAndTheLastProjectOpens)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    WaitUntil([&] { return session.MainWindow().Text() == "hello - Nemvo Derivezez"; }, "the project");
    session.Close();

    session.Restart("-x");
    const MessageDialog box = session.WaitForMessageBox("コマンドラインエラー");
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
    const std::string saved = session.ReadFile("hello\\hello.nmp");
    AddFolder(main);

    // Cancel keeps the window, and nothing is written to the settings.
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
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
    EXPECT_NE(session.ReadFile("hello\\hello.nmp").find("名称未設定\t0\t0"), std::string::npos);
}

TEST(MainFrame, AFailedOpenKeepsTheOpenProjectAndItsUnsavedChanges)
{
    SessionOptions options = Options(kSettings, "hello\\hello.nmp");
    options.files.emplace_back("broken.nmp", "[Project]\r\nName=broken\r\nElement1=a.c\t1\t0\r\nElement2=b.c\t1\t1\r\n");
    Session session(std::move(options));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    AddFolder(main);

    main.Activate();
    PressKeys("Ctrl+O");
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

TEST(MainFrame, OpensFromTheHistoryAndKeepsAnEntryWhoseFileIsGone)
{
    SessionOptions options = Options(kSettings + "[ProjectHistory]\r\nCount=1\r\nHistory0=gone\x07" "C:\\nowhere\\gone.nmp\r\n",
                                     "hello\\hello.nmp");
    Files other = ExampleProject("other");
    options.files.insert(options.files.end(), other.begin(), other.end());
    Session session(std::move(options));
    Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    const std::string hello = session.PathOf("hello\\hello.nmp");
    EXPECT_EQ(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items.size(), 2u);

    ChooseMenu(main, {"ファイル(&F)", "履歴(&H)", "gone : C:\\nowhere\\gone.nmp"});
    const MessageDialog error = session.WaitForMessageBox("プロジェクトファイル存在エラー");
    EXPECT_EQ(error.Message(), "ファイルが存在しません。\r\nファイル : C:\\nowhere\\gone.nmp");
    error.Press(IDOK);
    WaitUntil([&] { return !error.GetWindow().Exists(); }, "the error box to close");
    // Answered once the open command is over.
    EXPECT_EQ(main.Text(), "hello - Nemvo Derivezez");
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "ProjectHistory", "History1"),
              "gone\x07" "C:\\nowhere\\gone.nmp");
    session.Close();

    session.Restart("other\\hello.nmp");
    main = session.MainWindow();
    WaitUntil([&] { return MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items.size() == 3; }, "three entries");
    EXPECT_EQ(MenuBar(main).Item({"ファイル(&F)", "履歴(&H)"}).items[0].caption,
              "hello : " + session.PathOf("other\\hello.nmp"));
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
    Drag(POINT{rect.left + 200, rect.top + 10}, POINT{rect.left + 260, rect.top + 50});
    WaitUntil([&] { return main.Rect().left == rect.left + 60; }, "the window to move");
    const RECT pane = TreePane(main).Rect();
    Drag(POINT{pane.right + 2, (pane.top + pane.bottom) / 2}, POINT{pane.right + 102, (pane.top + pane.bottom) / 2});
    WaitUntil([&] { return TreePane(main).Rect().right == pane.right + 100; }, "the splitter to move");
    rect = main.Rect();
    const int paneWidth = TreePane(main).Rect().right - TreePane(main).Rect().left;
    EXPECT_EQ(session.Close(), 0u);
    EXPECT_EQ(IniValue(session.ReadFile("NemvoDeveloper.ini"), "NemvoDeveloper", "SplitterPosition"),
              std::to_string(180 + 100));

    session.Restart("");
    main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the last project");
    const RECT again = main.Rect();
    EXPECT_EQ(again.left, rect.left);
    EXPECT_EQ(again.top, rect.top);
    EXPECT_EQ(again.right, rect.right);
    EXPECT_EQ(again.bottom, rect.bottom);
    EXPECT_EQ(TreePane(main).Rect().right - TreePane(main).Rect().left, paneWidth);
    ExpectHelloShown(main);
}

}  // namespace
