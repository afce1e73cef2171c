// The build commands as a user meets them: compile, make, rebuild and clean
// on the example project with the make tool double beside the program, the
// result line, the extension script's hooks and print output, the commands
// disabled while a build runs, a double-click on a compiler message that
// opens the editor double, the failures a user can run into, a Makefile
// that the program did not write, the output's end across a resize, and
// closing the window in the middle of a build.

#include "nd_build_support.h"
#include "nd_e2e_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace RkDriver;
using namespace NdE2e;

constexpr int kBuildCommands[] = {kCompile, kMake, kRebuild, kClean};
const char* const kBuildMenuItems[] = {"コンパイル(&C)", "メイク(&M)", "再構築(&R)", "クリーン(&C)"};
constexpr size_t kTextLimit = 0x200000;

// The make tool in the program's folder (found there by the system, as a
// command name is), the editor double likewise, Ctrl+K as the compile key.
std::string Settings(const std::string& x86Make, const std::string& editorArgument)
{
    return "[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\nMakeCommandPathX86=" + x86Make +
           "\r\nMakeCommandPathX64=nmake.exe\r\nEditorPath=editor.exe\r\nEditorArgument=" + editorArgument +
           "\r\n[ShortcutKey]\r\nCompileKey=09004b00\r\n";
}

SessionOptions BuildOptions(const std::string& settings)
{
    SessionOptions options = Options(settings, "hello\\hello.nmp");
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_FAKE_EDITOR),
                     HostPath(RK_E2E_TOOL_RK_ECHO_TARGET)};
    return options;
}

std::string MakeLogLine(const Session& session, const std::string& target, const std::string& structure = "Debug")
{
    return "commandline=\"nmake.exe\" /f \"" + session.PathOf("hello\\" + structure + "\\Makefile") + "\" " +
           target + "\tfolder=" + session.PathOf("hello");
}

POINT Center(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void SelectTreeItem(const Window& main, std::initializer_list<std::string_view> path)
{
    Click(Tree(main).ItemPoint(path));
    WaitUntil([&] { return Tree(main).SelectedPath() == std::vector<std::string>(path.begin(), path.end()); },
              "the selected tree item");
}

void ExpectBuildCommandsEnabled(const Window& main, bool enabled)
{
    const Menu menu = MenuBar(main);
    for (const char* item : kBuildMenuItems) {
        EXPECT_EQ(menu.Item({"ビルド(&B)", item}).enabled, enabled) << item;
    }
    const Toolbar bar = MainToolBar(main);
    for (const int command : kBuildCommands) {
        EXPECT_EQ(bar.Button(command).Enabled(), enabled) << command;
    }
}

TEST(Build, MakeRebuildCleanAndCompileOnTheExampleProject)
{
    Session session(BuildOptions(Settings("nmake.exe", "@@file@@ -line @@line@@")));
    const Window main = OpenHello(session);
    WriteMakeScript(session, "when build\nline compiling src\\hello.c\nsplit half\nline next\n"
                             "when clean\nline removing objects\n"
                             "when Debug\\src\\hello.obj\nline hello.c\n");
    const std::string build = "hello: Debug を作成します\r\ncompiling src\\hello.c\r\nhalf\r\nnext\r\n";

    // Make from the menu: the script's print output comes before the tool's,
    // a CR LF split between two reads is one line break.
    ChooseMenu(main, {"ビルド(&B)", "メイク(&M)"});
    EXPECT_EQ(WaitForResult(main, "Success"), build);
    EXPECT_EQ(LogLines(session, "nmake-log.txt"), (std::vector<std::string>{MakeLogLine(session, "build")}));
    EXPECT_NE(session.ReadFile("hello\\Debug\\Makefile").find("version.h"), std::string::npos);
    EXPECT_TRUE(session.FileExists("hello\\Debug\\hello.exe"));
    EXPECT_EQ(TabControl(main.Wait({.id = kTabWindow})).Selected(), 0);
    ExpectBuildCommandsEnabled(main, true);

    // Rebuild by F7: clean, a line break, then the build.
    PressOnMain(main, "F7");
    WaitUntil([&] { return LogLines(session, "nmake-log.txt").size() == 3; }, "the rebuild's two runs");
    EXPECT_EQ(WaitForResult(main, "Success"), "removing objects\r\n\r\n" + build);
    const std::vector<std::string> log = LogLines(session, "nmake-log.txt");
    EXPECT_EQ(log[1], MakeLogLine(session, "clean"));
    EXPECT_EQ(log[2], MakeLogLine(session, "build"));

    // Clean from the tool bar.
    Click(Center(MainToolBar(main).ButtonRect(kClean)));
    WaitUntil([&] { return LogLines(session, "nmake-log.txt").size() == 4; }, "the clean");
    EXPECT_EQ(WaitForResult(main, "Success"), "removing objects\r\n");
    EXPECT_EQ(LogLines(session, "nmake-log.txt")[3], MakeLogLine(session, "clean"));

    // Compile by the settings' compile key, with the source file selected.
    SelectTreeItem(main, {"hello", "src", "src\\hello.c"});
    PressOnMain(main, "Ctrl+K");
    WaitUntil([&] { return LogLines(session, "nmake-log.txt").size() == 5; }, "the compile");
    EXPECT_EQ(WaitForResult(main, "Success"), "hello.c\r\n");
    EXPECT_EQ(LogLines(session, "nmake-log.txt")[4], MakeLogLine(session, "/a Debug\\src\\hello.obj"));

    // Compile with a header selected does nothing: the box keeps its text,
    // and the next run in the log is the clean pressed after it.
    SelectTreeItem(main, {"hello", "src", "src\\hello.h"});
    const std::string before = OutputBox(main).Text();
    PressOnMain(main, "F5");
    // The selection stays when the focus leaves the tree for the box.
    Click(OutputBox(main));
    WaitForEarlierKeys(main);
    EXPECT_EQ(OutputBox(main).Text(), before);
    PressOnMain(main, "F8");
    WaitUntil([&] { return LogLines(session, "nmake-log.txt").size() == 6; }, "the clean by F8");
    EXPECT_EQ(LogLines(session, "nmake-log.txt")[5], MakeLogLine(session, "clean"));
    WaitForResult(main, "Success");

    // A failing compile shows the tool's lines and an error result.
    WriteMakeScript(session, "line src\\hello.c(12): error C2065: 'x': undeclared identifier\n"
                             "line C:\\p\\a.c:30: warning\n"
                             "line   my src\\b.c(7) : error C2143: syntax error\n"
                             "stderr NMAKE : fatal error U1077: 'cl.exe' : return code '0x2'\n"
                             "exit 2\n");
    SelectTreeItem(main, {"hello", "src", "src\\hello.c"});
    PressOnMain(main, "F5");
    WaitUntil([&] { return LogLines(session, "nmake-log.txt").size() == 7; }, "the failing compile");
    EXPECT_EQ(WaitForResult(main, "Error"), "src\\hello.c(12): error C2065: 'x': undeclared identifier\r\n"
                                            "C:\\p\\a.c:30: warning\r\n"
                                            "  my src\\b.c(7) : error C2143: syntax error\r\n"
                                            "NMAKE : fatal error U1077: 'cl.exe' : return code '0x2'\r\n");
    SaveScreenshot(main, "build_failed_compile");

    // A double-click on a message opens the editor at its file and line;
    // relative files are taken from the project folder and quoted when they
    // hold a blank. Other lines open nothing.
    const Window box = OutputBox(main);
    const std::string folder = session.PathOf("hello");
    const std::vector<std::string> editorLines = {
        "commandline=\"editor.exe\" " + folder + "\\src\\hello.c -line 12",
        "commandline=\"editor.exe\" C:\\p\\a.c -line 30",
        "commandline=\"editor.exe\" \"" + folder + "\\my src\\b.c\" -line 7",
    };
    // One click at a time: editors started together may write their log
    // lines in any order. The last line opens nothing, so the first line's
    // second start follows right after the third.
    const auto doubleClickAndWait = [&](int line, size_t starts) {
        DoubleClick(LinePoint(box, line));
        WaitUntil([&] { return LogLines(session, "editor-log.txt").size() >= starts; }, "the editor's start");
    };
    doubleClickAndWait(0, 1);
    doubleClickAndWait(1, 2);
    doubleClickAndWait(2, 3);
    DoubleClick(LinePoint(box, 3));
    doubleClickAndWait(0, 4);
    std::vector<std::string> started = LogLines(session, "editor-log.txt");
    for (std::string& line : started) {
        line = line.substr(0, line.find('\t'));
    }
    std::vector<std::string> expected = editorLines;
    expected.push_back(editorLines.front());
    EXPECT_EQ(started, expected);
    // The double-click selected nothing: the box's own word selection is off.
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    ::SendMessageW(box.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                   reinterpret_cast<LPARAM>(&selectionEnd));
    EXPECT_EQ(selectionStart, selectionEnd);
}

TEST(Build, HooksAndPrintOutputInOrderAndNoSecondBuildWhileOneRuns)
{
    SessionOptions options = BuildOptions(Settings("nmake.exe", "@@file@@"));
    options.files.emplace_back("hello\\hello.nut",
                               "local hooks = Developer.current_structure.build_functions;\n"
                               "print(\"script loaded\\n\");\n"
                               "hooks.first = function() { print(\"first\\n\"); return true; };\n"
                               "hooks.before_clean = function() { print(\"before_clean\\n\"); };\n"
                               "hooks.after_clean = function(code) { print(\"after_clean \" + code + \"\\n\"); };\n"
                               "hooks.before_build = function() { print(\"before_build\\n\"); return true; };\n"
                               "hooks.after_build = function(code) { print(\"after_build \" + code + \"\\n\"); return true; };\n"
                               "hooks.last = function(stopped) { print(\"last \" + stopped + \"\\n\"); return true; };\n");
    Session session(std::move(options));
    const Window main = OpenHello(session);

    // The hooks in order around the tool's output; after_build's true
    // overrides the exit code, last decides the result.
    WriteMakeScript(session, "when clean\nline cleaning\nwhen build\nline building\nexit 1\n");
    ChooseMenu(main, {"ビルド(&B)", "再構築(&R)"});
    EXPECT_EQ(WaitForResult(main, "Success"), "script loaded\r\nfirst\r\nbefore_clean\r\ncleaning\r\nafter_clean 0\r\n"
                                              "\r\nbefore_build\r\nbuilding\r\nafter_build 1\r\nlast false\r\n");

    // While a build runs the four commands are disabled in the menu, on the
    // tool bar and for their keys; afterwards they are enabled again.
    WriteMakeScript(session, "line started\nwait 8000\n");
    const size_t runs = LogLines(session, "nmake-log.txt").size();
    PressOnMain(main, "F6");
    WaitUntil([&] { return OutputBox(main).Text().find("started") != std::string::npos; }, "the build to start",
              kBuildTimeout);
    ExpectBuildCommandsEnabled(main, false);
    for (const char* key : {"F5", "F6", "F7", "F8", "Ctrl+K"}) {
        PressOnMain(main, key);
    }
    WaitForEarlierKeys(main);
    ASSERT_FALSE(OutputBox(main).Text().ends_with(" sec)")) << "the build ended before the checks";
    EXPECT_EQ(WaitForResult(main, "Success"), "script loaded\r\nfirst\r\nbefore_build\r\nstarted\r\n"
                                              "after_build 0\r\nlast false\r\n");
    ExpectBuildCommandsEnabled(main, true);
    EXPECT_EQ(LogLines(session, "nmake-log.txt").size(), runs + 1);

    // A hook that returns false stops the run before the tool starts.
    RkTest::WriteBytes(session.PathOf("hello\\hello.nut"),
                       "Developer.current_structure.build_functions.before_build = function() { return false; };\n");
    PressOnMain(main, "F6");
    EXPECT_EQ(WaitForResult(main, "Error"), "");
    EXPECT_EQ(LogLines(session, "nmake-log.txt").size(), runs + 1);
}

LRESULT Ask(const Window& box, UINT message, WPARAM wparam = 0)
{
    return ::SendMessageW(box.Handle(), message, wparam, 0);
}

// Whether the whole of a line shows in the box, measured with the line's
// own position and that of the line before it.
bool LineShown(const Window& box, int line)
{
    const auto top = [&](int at) {
        const LRESULT index = Ask(box, EM_LINEINDEX, static_cast<WPARAM>(at));
        return static_cast<short>(HIWORD(static_cast<DWORD>(Ask(box, EM_POSFROMCHAR, static_cast<WPARAM>(index)))));
    };
    const int y = top(line);
    const int height = y - top(line - 1);
    RECT client{};
    ::GetClientRect(box.Handle(), &client);
    return height > 0 && y >= 0 && y + height <= client.bottom;
}

int ClientHeight(const Window& box)
{
    RECT client{};
    ::GetClientRect(box.Handle(), &client);
    return client.bottom;
}

// The ways a user makes the window smaller and larger; the output box has
// no room while the window is minimised.
struct ResizeStep {
    const char* what;
    std::function<void()> act;
    bool boxHasRoom;
};

std::vector<ResizeStep> ResizeSteps(const Window& main)
{
    const HWND window = main.Handle();
    const RECT normal = main.Rect();
    const auto moveTo = [window, normal](int width, int height) {
        ::SetWindowPos(window, nullptr, normal.left, normal.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    return {
        {"smaller", [=] { moveTo(420, 300); }, true},
        {"larger again", [=] { moveTo(normal.right - normal.left, normal.bottom - normal.top); }, true},
        {"maximised", [=] { ::ShowWindow(window, SW_MAXIMIZE); }, true},
        {"restored", [=] { ::ShowWindow(window, SW_RESTORE); }, true},
        {"minimised", [=] { ::ShowWindow(window, SW_MINIMIZE); }, false},
        {"restored again", [=] { ::ShowWindow(window, SW_RESTORE); }, true},
    };
}

// Each step changes the box's height; once it has, the program has handled
// the change.
void Resize(const Window& box, const ResizeStep& step)
{
    const int before = ClientHeight(box);
    step.act();
    WaitUntil([&] { return ClientHeight(box) != before; }, std::string("the box's new height, ") + step.what);
}

// A tab that showed its last line shows it after each change of the
// window's size; a tab the user scrolled up keeps the user's place.
TEST(Build, TheOutputKeepsItsEndOrTheUsersPlaceAcrossAResize)
{
    Session session(BuildOptions(Settings("nmake.exe", "@@file@@")));
    const Window main = OpenHello(session);
    std::string script;
    for (int line = 1; line <= 400; ++line) {
        script += "line output line " + std::to_string(line) + "\n";
    }
    WriteMakeScript(session, script);
    PressOnMain(main, "F6");
    WaitForResult(main, "Success");
    const Window box = OutputBox(main);
    const int last = static_cast<int>(Ask(box, EM_GETLINECOUNT)) - 1;
    WaitUntil([&] { return LineShown(box, last); }, "the last line after the build");

    const std::vector<ResizeStep> steps = ResizeSteps(main);
    for (const ResizeStep& step : steps) {
        Resize(box, step);
        if (step.boxHasRoom) {
            WaitUntil([&] { return LineShown(box, last); }, std::string("the last line, ") + step.what);
        }
        if (step.what == std::string_view("smaller")) {
            SaveScreenshot(main, "build_output_end_in_a_small_window");
        }
    }

    // The user pages up; the line at the top stays there. Each key is
    // waited for: the place is read once the last has moved the caret.
    const auto caretLine = [&] { return Ask(box, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)); };
    Click(LinePoint(box, last));
    WaitUntil([&] { return caretLine() == last; }, "the caret on the last line");
    for (int page = 0; page < 3; ++page) {
        const LRESULT before = caretLine();
        PressKeys("PageUp");
        WaitUntil([&] { return caretLine() < before; }, "a page up");
    }
    WaitUntil([&] { return !LineShown(box, last); }, "the box scrolled up");
    const LRESULT place = Ask(box, EM_GETFIRSTVISIBLELINE);
    for (const ResizeStep& step : steps) {
        Resize(box, step);
        if (step.boxHasRoom) {
            WaitUntil([&] { return Ask(box, EM_GETFIRSTVISIBLELINE) == place; },
                      std::string("the place, ") + step.what);
            EXPECT_FALSE(LineShown(box, last)) << step.what;
        }
    }
}

// A project with three structures: without a make tool path (X86),
// without a script (X64), and one whose output folder cannot be made.
const char* const kStructure =
    "Platform=%s\r\nTargetKind=Console\r\nOutputDirectoryName=%s\r\nTargetName=hello.exe\r\nTargetArgument=\r\n"
    "TargetCurrentDirectory=\r\nTargetUseOutputEdit=1\r\nTargetUseInputDialog=0\r\nOptimizeKind=NoOptimize\r\n"
    "RuntimeLibrary=StaticDebug\r\nUseException=1\r\nUsePrecompiledHeader=0\r\nPrecompiledHeaderSource=\r\n"
    "PrecompiledHeaderHeader=\r\nPrecompiledHeaderForceInclude=1\r\nWarningLevel=3\r\nErrorIfWarning=0\r\n"
    "NoLogo=1\r\nCompilerOtherOption=\r\nResourceCompilerOption=\r\nExtensionScriptPath=\r\n";

std::string Structure(int number, const std::string& name, const std::string& platform, const std::string& folder)
{
    char text[1024];
    std::snprintf(text, sizeof text, kStructure, platform.c_str(), folder.c_str());
    return "[Structure" + std::to_string(number) + "]\r\nName=" + name + "\r\n" + text;
}

// A Makefile of the user's where ours would go, in the output folder or,
// with an empty output folder name, in the project folder: the build stops
// with the box, the make tool does not start, and the file stays as it was.
// A Makefile of ours from another version is replaced.
TEST(Build, AMakefileTheProgramDidNotWriteIsLeftAlone)
{
    const std::string handWritten =
        "# my own\r\nall: hello.exe\r\n\r\nhello.exe: src\\hello.c\r\n\tcl src\\hello.c\r\n";
    SessionOptions options = BuildOptions(Settings("nmake.exe", "@@file@@"));
    options.files.emplace_back("hello\\hello.nmp",
                               "[Project]\r\nName=hello\r\nElement1=src\t0\t0\r\nElement2=src\\hello.c\t1\t1\r\n" +
                                   Structure(0, "Debug", "X86", "Debug") + Structure(1, "Here", "X86", ""));
    options.files.emplace_back("hello\\Debug\\Makefile", handWritten);
    options.files.emplace_back("hello\\Makefile", handWritten);
    Session session(std::move(options));
    const Window main = OpenHello(session);
    WriteMakeScript(session, "line built\n");

    // The Makefile's path is the output folder's, an empty name and all.
    const std::pair<const char*, std::string> cases[] = {
        {"Debug", "hello\\Debug\\Makefile"},
        {"Here", "hello\\\\Makefile"},
    };
    for (const auto& [structure, makefile] : cases) {
        StructureSelector(main).Select(structure);
        PressOnMain(main, "F6");
        const MessageDialog box = session.WaitForMessageBox("メイクファイル作成エラー");
        EXPECT_EQ(box.Message(), "メイクファイルの作成に失敗しました。\r\n"
                                 "このプログラムが作成したメイクファイルではないため、上書きしませんでした。\r\n"
                                 "ファイル : " +
                                     session.PathOf(makefile));
        SaveScreenshot(box.GetWindow(), "build_foreign_makefile");
        box.Press(IDOK);
        WaitUntil([&] { return MainToolBar(main).Button(kMake).Enabled(); }, "make enabled again");
        EXPECT_EQ(OutputBox(main).Text(), "") << structure;
        EXPECT_EQ(session.ReadFile(makefile), handWritten) << structure;
        EXPECT_TRUE(LogLines(session, "nmake-log.txt").empty()) << structure;
    }
    EXPECT_FALSE(session.FileExists("hello\\Debug\\src")) << "a folder made for a build that stopped";

    RkTest::WriteBytes(session.PathOf("hello\\Debug\\Makefile"), "\r\n## by Nemvo Derivezez ver. 1.0.0\r\nold: \r\n");
    StructureSelector(main).Select("Debug");
    PressOnMain(main, "F6");
    EXPECT_EQ(WaitForResult(main, "Success"), "built\r\n");
    EXPECT_EQ(LogLines(session, "nmake-log.txt"), (std::vector<std::string>{MakeLogLine(session, "build")}));
    EXPECT_NE(session.ReadFile("hello\\Debug\\Makefile").find("ver. 1.1.2"), std::string::npos);
}

TEST(Build, FailuresAFullBoxAndClosingInTheMiddleOfABuild)
{
    SessionOptions options = BuildOptions(Settings("", "-n --keep"));
    options.files.emplace_back("hello\\hello.nmp",
                               "[Project]\r\nName=hello\r\nUseIcon=0\r\nIconFilePath=\r\nIconFileIndex=0\r\n"
                               "Element1=src\t0\t0\r\nElement2=src\\hello.c\t1\t1\r\n" +
                                   Structure(0, "NoMake", "X86", "NoMake") + Structure(1, "NoScript", "X64", "NoScript") +
                                   Structure(2, "Blocked", "X64", "blocked"));
    options.files.emplace_back("hello\\blocked", "a file where the output folder should be");
    Session session(std::move(options));
    const Window main = OpenHello(session);

    // An empty make tool path: the start error names an empty executable,
    // no result line follows, the commands are enabled again.
    PressOnMain(main, "F6");
    const MessageDialog startError = session.WaitForMessageBox("実行ファイルの起動エラー");
    EXPECT_TRUE(startError.Message().starts_with("実行ファイルの起動に失敗しました。\r\n実行ファイル : \r\nエラーメッセージ : "))
        << startError.Message();
    startError.Press(IDOK);
    WaitUntil([&] { return !startError.GetWindow().Exists(); }, "the error box to close");
    WaitUntil([&] { return MainToolBar(main).Button(kMake).Enabled(); }, "make enabled again");
    EXPECT_EQ(OutputBox(main).Text(), "");

    // Rebuild without a script where clean fails: build does not start.
    StructureSelector(main).Select("NoScript");
    WriteMakeScript(session, "when clean\nline no rule to clean\nexit 2\n");
    PressOnMain(main, "F7");
    EXPECT_EQ(WaitForResult(main, "Error"), "no rule to clean\r\n\r\n");
    EXPECT_EQ(LogLines(session, "nmake-log.txt"),
              (std::vector<std::string>{MakeLogLine(session, "clean", "NoScript")}));

    // An editor argument without keys is passed as it is.
    WriteMakeScript(session, "line src\\hello.c(3): error\n");
    PressOnMain(main, "F6");
    WaitForResult(main, "Success");
    DoubleClick(LinePoint(OutputBox(main), 0));
    WaitUntil([&] { return !LogLines(session, "editor-log.txt").empty(); }, "the editor's start");
    const std::string editor = LogLines(session, "editor-log.txt").front();
    EXPECT_EQ(editor.substr(0, editor.find('\t')), "commandline=\"editor.exe\" -n --keep");

    // More output than the box holds: the oldest whole lines go, the newest
    // output and the result line show.
    WriteMakeScript(session, "megabytes 3\n");
    PressOnMain(main, "F6");
    const std::string full = WaitForResult(main, "Success", 120000);
    EXPECT_LE(full.size() + 30, kTextLimit);
    EXPECT_GT(full.size(), kTextLimit / 2);
    const std::string lastLine = "output line 00049152 -----------------------------------------\r\n";
    EXPECT_TRUE(full.ends_with(lastLine)) << full.substr(full.size() - 200);
    EXPECT_TRUE(full.starts_with("output line ")) << full.substr(0, 200);
    EXPECT_EQ(full.size() % lastLine.size(), 0u);

    // The Makefile cannot be written: its box, and nothing runs.
    StructureSelector(main).Select("Blocked");
    const size_t runs = LogLines(session, "nmake-log.txt").size();
    PressOnMain(main, "F6");
    const MessageDialog makefileError = session.WaitForMessageBox("メイクファイル作成エラー");
    EXPECT_EQ(makefileError.Message(), "メイクファイルの作成に失敗しました。\r\nディレクトリの作成に失敗しました。\r\n"
                                       "ディレクトリ : " +
                                           session.PathOf("hello\\blocked\\src"));
    makefileError.Press(IDOK);
    WaitUntil([&] { return !makefileError.GetWindow().Exists(); }, "the error box to close");
    EXPECT_EQ(OutputBox(main).Text(), "");
    EXPECT_EQ(LogLines(session, "nmake-log.txt").size(), runs);

    // Closing the window while the make tool runs ends the program at once.
    StructureSelector(main).Select("NoScript");
    WriteMakeScript(session, "line started\nwait 60000\n");
    PressOnMain(main, "F6");
    WaitUntil([&] { return OutputBox(main).Text().find("started") != std::string::npos; }, "the build to start",
              kBuildTimeout);
    EXPECT_EQ(session.Close(), 0u);
}

}  // namespace
