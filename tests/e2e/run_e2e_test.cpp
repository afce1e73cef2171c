// Running the built target and external programs as a user does: F9 with the
// output tab and the standard-input dialog, stopping and starting again, a
// library that cannot run, and the external-program menus that a settings
// script builds, with their states while a program runs. The programs are
// copies of our echo target (tools/test_doubles), which reports how it was
// started and echoes its input.

#include "nd_build_support.h"
#include "nd_e2e_support.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using namespace RkDriver;
using namespace NdE2e;

constexpr int kTargetPage = 1;
constexpr int kExternalPage = 2;
constexpr int kOk = 10002;
constexpr std::string_view kTools = "ツール(&T)";
constexpr std::string_view kPrograms = "外部プログラム(&E)";

std::string EchoTarget()
{
    return RkTest::ReadBytes(HostPath(RK_E2E_TOOL_RK_ECHO_TARGET));
}

size_t CountOf(const std::string& text, std::string_view part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

size_t LinesOf(const Session& session, std::string_view log)
{
    return session.FileExists(log) ? CountOf(session.ReadFile(log), "\r\n") : 0;
}

// The box of the output page shown now, once that page is the selected one.
Window OutputBox(const Window& main, int page)
{
    const Window tab = main.Wait({.id = kTabWindow});
    WaitUntil([&] { return TabControl(tab).Selected() == page; }, "output page " + std::to_string(page));
    return tab.Wait({.className = "Edit"});
}

// The submenu "外部プログラムで開く(&P)" of the tree's context menu, shown for
// the item at the path.
MenuItem TreeOpenWithMenu(const Window& main, std::initializer_list<std::string_view> path)
{
    RightClick(Tree(main).ItemPoint(path));
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the context menu");
    return OpenPopupMenus(main).front().Item({"外部プログラムで開く(&P)"});
}

void ClickPage(const Window& main, int page)
{
    const RECT tab = TabControl(main.Wait({.id = kTabWindow})).TabRect(page);
    Click(POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    OutputBox(main, page);
}

void WaitForOutput(const Window& box, std::string_view part)
{
    WaitUntil([&] { return box.Text().find(part) != std::string::npos; }, std::string(part));
}

Window WaitForInputDialog(const Session& session, std::string_view program)
{
    return session.WaitForWindow({.className = "#32770", .text = std::string(program) + "への標準入力"});
}

Window FocusInputLine(const Window& dialog)
{
    dialog.Activate();
    const Window edit = dialog.Wait({.id = 10002});
    WaitUntil([&] { return edit.HasFocus(); }, "the focus in the input line");
    return edit;
}

// Types a line into the standard-input dialog and ends it with Enter.
void SendLine(const Window& dialog, std::string_view line)
{
    const Window edit = FocusInputLine(dialog);
    TypeText(line);
    WaitUntil([&] { return edit.Text() == line; }, "the typed line");
    PressKeys("Enter");
    WaitUntil([&] { return edit.Text().empty(); }, "the input line to empty");
}

// An empty line ends the echo target, and its dialog closes.
void EndInput(const Window& dialog)
{
    FocusInputLine(dialog);
    PressKeys("Enter");
    WaitUntil([&] { return !dialog.Exists(); }, "the input dialog to close with its program");
}

void WaitUntilClosed(const Window& window, std::string_view what)
{
    WaitUntil([&] { return !window.Exists(); }, what);
}

using ProcessHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, decltype(&::CloseHandle)>;

// The id of a running program that the session's program started, by its
// file name; 0 when there is none.
DWORD FindChild(const Session& session, const std::wstring& name)
{
    ProcessHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), &::CloseHandle);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == session.ProcessId() && _wcsicmp(entry.szExeFile, name.c_str()) == 0) {
            return entry.th32ProcessID;
        }
    }
    return 0;
}

ProcessHandle OpenChild(const Session& session, const std::wstring& name)
{
    const DWORD id = FindChild(session, name);
    if (id == 0) {
        throw Failure("no running child program");
    }
    return ProcessHandle(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id),
                         &::CloseHandle);
}

bool IsRunning(const ProcessHandle& process)
{
    return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// Every running program of the file name, whoever started it.
std::vector<ProcessHandle> ProcessesNamed(const std::wstring& name)
{
    std::vector<ProcessHandle> found;
    ProcessHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), &::CloseHandle);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, name.c_str()) == 0) {
            found.emplace_back(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, entry.th32ProcessID), &::CloseHandle);
        }
    }
    return found;
}

// Ends the programs of these names that a test has left running, at the
// end of the test whatever its outcome.
class LeftPrograms {
public:
    explicit LeftPrograms(std::vector<std::wstring> names) : names_(std::move(names)) {}
    LeftPrograms(const LeftPrograms&) = delete;
    LeftPrograms& operator=(const LeftPrograms&) = delete;
    ~LeftPrograms()
    {
        for (const std::wstring& name : names_) {
            for (const ProcessHandle& process : ProcessesNamed(name)) {
                ::TerminateProcess(process.get(), 0);
            }
        }
    }

private:
    std::vector<std::wstring> names_;
};

DWORD ExitCodeOf(const ProcessHandle& process)
{
    if (::WaitForSingleObject(process.get(), kTimeout) != WAIT_OBJECT_0) {
        throw Failure("the child program did not end");
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    return code;
}

// ------------------------------------------------------------------ the target

// Replaces the first text from in the text.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
}

// A structure of the example project like Debug, which runs child.exe (the
// process tests' child) in hello\Debug with the arguments and the output
// tab, with or without the input dialog.
std::string ChildStructure(const std::string& project, int number, const std::string& name,
                           const std::string& arguments, bool usesInput)
{
    const size_t debug = project.find("[Structure0]");
    std::string structure = project.substr(debug, project.find("[Structure1]") - debug);
    Replace(structure, "[Structure0]", "[Structure" + std::to_string(number) + "]");
    Replace(structure, "Name=Debug", "Name=" + name);
    Replace(structure, "TargetName=hello.exe", "TargetName=child.exe");
    Replace(structure, "TargetArgument=", "TargetArgument=" + arguments);
    if (!usesInput) {
        Replace(structure, "TargetUseInputDialog=1", "TargetUseInputDialog=0");
    }
    return structure;
}

// The example project with more structures of ChildStructure, numbered
// from 2 on, and child.exe in hello\Debug.
void AddChildStructures(SessionOptions& options,
                        const std::vector<std::tuple<std::string, std::string, bool>>& structures)
{
    for (auto& [name, bytes] : options.files) {
        if (name != "hello\\hello.nmp") {
            continue;
        }
        const std::string project = bytes;
        int number = 2;
        for (const auto& [structure, arguments, usesInput] : structures) {
            bytes += ChildStructure(project, number++, structure, arguments, usesInput);
        }
    }
    options.files.emplace_back("hello\\Debug\\child.exe", RkTest::ReadBytes(HostPath(RK_E2E_TOOL_RK_TEST_CHILD)));
}

// The example project, whose Debug structure runs hello.exe (our echo
// target) with the output tab and the input dialog; Release builds a
// static library; Drain runs child.exe, which leaves a program behind that
// holds its output open for a while.
SessionOptions TargetOptions()
{
    SessionOptions options = Options("[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\nExtensionScriptPath=broken.nut\r\n",
                                     "hello\\hello.nmp");
    AddChildStructures(options, {{"Drain", "out=started spawn sleep=6000 out=done", false}});
    for (auto& [name, bytes] : options.files) {
        if (name == "hello\\hello.nmp") {
            Replace(bytes, "TargetArgument=", "TargetArgument=@@project_name@@ \"表 示\"");
            bytes.replace(bytes.find("TargetKind=Console", bytes.find("[Structure1]")), 18, "TargetKind=StaticLibrary");
        }
    }
    options.files.emplace_back("hello\\Debug\\hello.exe", EchoTarget());
    options.files.emplace_back("broken.nut", "Developer.external_program_menu_normal.items.append( ;\n");
    return options;
}

TEST(Run, TheTargetWithItsStandardInputStoppedAndStartedAgain)
{
    SessionOptions options = TargetOptions();
    // The project opens before the window shows, with the script's error.
    options.mainWindow.reset();
    Session session(std::move(options));
    // A faulty settings script leaves both menus with "(なし)".
    session.WaitForMessageBox("拡張スクリプトのエラー").Press(IDOK);
    const Window main = WaitForTopLevel(session.ProcessId(), MainWindowMatch());
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    const MenuItem external = MenuBar(main).Item({kTools, kPrograms});
    ASSERT_EQ(external.items.size(), 1u);
    EXPECT_EQ(external.items[0].caption, "(なし)");
    EXPECT_FALSE(external.items[0].enabled);
    const MenuItem openWith = TreeOpenWithMenu(main, {"hello", "src", "src\\hello.c"});
    ASSERT_EQ(openWith.items.size(), 1u);
    EXPECT_EQ(openWith.items[0].caption, "(なし)");
    EXPECT_FALSE(openWith.items[0].enabled);
    PressKeys("Escape");
    WaitUntil([&] { return OpenPopupMenus(main).empty(); }, "the context menu to close");

    main.Activate();
    PressKeys("F9");
    Window dialog = WaitForInputDialog(session, "hello.exe");
    Window box = OutputBox(main, kTargetPage);
    const std::string folder = session.PathOf("hello\\Debug");
    WaitForOutput(box, "folder: " + folder + "\r\n");
    EXPECT_NE(box.Text().find("argument 1: hello\r\nargument 2: 表 示\r\n"), std::string::npos) << box.Text();
    SendLine(dialog, "abc");
    SendLine(dialog, "日本語 ソ表");
    WaitForOutput(box, folder + "\r\nabc\r\n日本語 ソ表\r\n");
    EXPECT_EQ(dialog.Wait({.id = 10001}).Text(), "abc\r\n日本語 ソ表\r\n");
    SaveScreenshot(main, "run_target_with_standard_input");
    SaveScreenshot(dialog, "run_standard_input_dialog");
    EndInput(dialog);
    EXPECT_EQ(LinesOf(session, "hello\\Debug\\hello-log.txt"), 1u);

    // F9 again starts it on a cleared page; F9 while it runs stops it.
    main.Activate();
    PressKeys("F9");
    dialog = WaitForInputDialog(session, "hello.exe");
    WaitForOutput(box, "folder: ");
    EXPECT_EQ(box.Text().find("abc"), std::string::npos) << box.Text();
    const ProcessHandle target = OpenChild(session, L"hello.exe");
    main.Activate();
    PressKeys("F9");
    EXPECT_EQ(ExitCodeOf(target), 0u);
    WaitUntilClosed(dialog, "the input dialog to close when the target is stopped");
    EXPECT_NE(box.Text().find("folder: "), std::string::npos);
    EXPECT_EQ(LinesOf(session, "hello\\Debug\\hello-log.txt"), 2u);

    main.Activate();
    PressKeys("F9");
    dialog = WaitForInputDialog(session, "hello.exe");
    WaitForOutput(box, "folder: ");
    EXPECT_EQ(CountOf(box.Text(), "commandline: "), 1u) << box.Text();
    EXPECT_EQ(LinesOf(session, "hello\\Debug\\hello-log.txt"), 3u);
    EndInput(dialog);

    // A static library does not run: F9 changes nothing at all.
    StructureSelector(main).Select("Release");
    ClickPage(main, 0);
    main.Activate();
    PressKeys("F9");
    WaitForEarlierKeys(main);
    EXPECT_EQ(TabControl(main.Wait({.id = kTabWindow})).Selected(), 0);
    EXPECT_TRUE(TopLevelWindows(session.ProcessId(), {.className = "#32770"}).empty());
    EXPECT_EQ(LinesOf(session, "hello\\Debug\\hello-log.txt"), 3u);

    // The target has ended, but what it started still holds its output
    // open: F9 neither stops nor starts anything until the run is over.
    StructureSelector(main).Select("Drain");
    main.Activate();
    PressKeys("F9");
    box = OutputBox(main, kTargetPage);
    WaitForOutput(box, "started");
    WaitUntil([&] { return FindChild(session, L"child.exe") == 0; }, "the target to end");
    main.Activate();
    PressKeys("F9");
    WaitForEarlierKeys(main);
    ASSERT_EQ(box.Text(), "started") << "the left program has ended too soon for this check";
    WaitForOutput(box, "done");
    EXPECT_EQ(box.Text(), "starteddone");
}

// ------------------------------------------------------------------ external programs

// Two programs come from the settings (the Japanese one there, since its
// path holds bytes that a script's string would take for escapes); the
// script adds the others, a separator and nested menus.
const char* const kExternalSettings =
    "[NemvoDeveloper]\r\nTestMode=0\r\n"
    "[Compiler]\r\nExtensionScriptPath=tools.nut\r\n"
    "[ExternalProgram0]\r\nName=出力なし\r\nForOpenFile=0\r\nPath=editor.exe\r\nArgument=@@project_name@@\r\n"
    "CurrentDirectory=\r\nUseOutputEdit=0\r\nUseInputDialog=0\r\n"
    "[ExternalProgram1]\r\nName=日本語の道具\r\nForOpenFile=0\r\nPath=@@project_folder_path@@\\..\\道具\\表示.exe\r\n"
    "Argument=引数 @@user_input@@\r\nCurrentDirectory=@@project_folder_path@@\\@@user_input@@\r\n"
    "UseOutputEdit=1\r\nUseInputDialog=1\r\n"
    "[ExternalProgram2]\r\nName=ツリーから開く\r\nForOpenFile=1\r\nPath=tool.exe\r\nArgument=\"\"@@file@@\" 木\"\r\n"
    "CurrentDirectory=\r\nUseOutputEdit=1\r\nUseInputDialog=0\r\n";

const char* const kExternalScript = R"(
function Program( name, path, argument, forOpenFile, output, input ) {
  return { name = name, path = path, argument = argument, current_directory = "",
           for_open_file = forOpenFile, use_output_edit = output, use_input_dialog = input };
}
local normal = Developer.external_program_menu_normal.items;
normal.append( Program( "出力あり", "tool.exe", "@@project_name@@ @@file@@", false, true, true ) );
normal.append( SubMenu.Separator );
normal.append( SubMenu( "入れ子", [
  Program( "入れ子の出力あり", "tool.exe", "nested", false, true, true ),
  SubMenu.Separator,
  SubMenu( "さらに入れ子", [ Program( "深い出力なし", "editor.exe", "deep", false, false, false ) ] )
] ) );
normal.append( Program( "ファイルを開く", "tool.exe", "\"@@file@@\"", true, true, true ) );
normal.append( Program( "起動エラー", "missing.exe", "", false, true, false ) );
)";

// Each item as its caption, "-" for a separator, a submenu with its items
// in brackets.
std::string Describe(const std::vector<MenuItem>& items)
{
    std::string text;
    for (const MenuItem& item : items) {
        text += text.empty() ? "" : " ";
        text += item.separator ? "-" : item.caption;
        if (item.hasSubmenu) {
            text += " [" + Describe(item.items) + "]";
        }
    }
    return text;
}

MenuItem ExternalItem(const Window& main, std::string_view name)
{
    return MenuBar(main).Item({kTools, kPrograms, name});
}

// While a program with output runs only the programs without output can
// start from the top level, and the kill command is there.
void ExpectOutputProgramRunning(const Window& main, bool running)
{
    for (const char* name : {"出力あり", "日本語の道具", "ファイルを開く", "起動エラー"}) {
        EXPECT_EQ(ExternalItem(main, name).enabled, !running) << name;
    }
    EXPECT_TRUE(ExternalItem(main, "出力なし").enabled);
    EXPECT_TRUE(ExternalItem(main, "入れ子").enabled);
    EXPECT_EQ(MenuBar(main).Item({"ツール(&T)", "外部プログラムを終了させる(&X)"}).enabled, running);
    EXPECT_EQ(MainToolBar(main).Button(kKillExternalProgram).Enabled(), running);
}

void WaitUntilIdle(const Window& main)
{
    WaitUntil([&] { return !MainToolBar(main).Button(kKillExternalProgram).Enabled(); }, "the external program to end");
    ExpectOutputProgramRunning(main, false);
}

TEST(Run, ExternalProgramsFromTheSettingsScript)
{
    SessionOptions options = Options(kExternalSettings, "hello\\hello.nmp");
    options.tools.push_back(HostPath(RK_E2E_TOOL_RK_FAKE_EDITOR));
    options.files.emplace_back("tools.nut", kExternalScript);
    options.files.emplace_back("tool.exe", EchoTarget());
    options.files.emplace_back("道具\\表示.exe", EchoTarget());
    options.files.emplace_back("hello\\作業ソ\\memo.txt", "x");
    Session session(std::move(options));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    EXPECT_EQ(Describe(MenuBar(main).Item({kTools, kPrograms}).items),
              "出力なし 日本語の道具 出力あり - 入れ子 [入れ子の出力あり - さらに入れ子 [深い出力なし]] "
              "ファイルを開く 起動エラー");
    ExpectOutputProgramRunning(main, false);

    // The tool bar button drops the same menu down.
    const RECT button = MainToolBar(main).ButtonRect(kExternalPrograms);
    Click(POINT{button.right - 4, (button.top + button.bottom) / 2});
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the drop-down menu");
    EXPECT_EQ(Describe(OpenPopupMenus(main).front().items), Describe(MenuBar(main).Item({kTools, kPrograms}).items));
    SaveScreenshot(main, "run_external_program_menu");
    ChoosePopupItem(main, {"出力なし"});
    WaitUntil([&] { return LinesOf(session, "editor-log.txt") == 1; }, "the program without output");
    EXPECT_NE(session.ReadFile("editor-log.txt").find("editor.exe\" hello\t"), std::string::npos)
        << session.ReadFile("editor-log.txt");

    // A program with output: its input dialog, its page, and the menus
    // while it runs.
    ChooseMenu(main, {kTools, kPrograms, "出力あり"});
    Window dialog = WaitForInputDialog(session, "出力あり");
    const Window box = OutputBox(main, kExternalPage);
    // The program's own working folder is ours: the session folder.
    const std::string ownFolder = session.PathOf("tool.exe").substr(0, session.PathOf("tool.exe").size() - 9);
    WaitForOutput(box, "argument 1: hello\r\nargument 2: @@file@@\r\nfolder: " + ownFolder + "\r\n");
    ExpectOutputProgramRunning(main, true);
    SendLine(dialog, "こんにちは");
    WaitForOutput(box, "\r\nこんにちは\r\n");
    ChooseMenu(main, {kTools, kPrograms, "入れ子", "さらに入れ子", "深い出力なし"});
    WaitUntil([&] { return LinesOf(session, "editor-log.txt") == 2; }, "the nested program without output");
    // A nested program with output is refused while one runs.
    ChooseMenu(main, {kTools, kPrograms, "入れ子", "入れ子の出力あり"});
    ChooseMenu(main, {kTools, kPrograms, "出力なし"});
    WaitUntil([&] { return LinesOf(session, "editor-log.txt") == 3; }, "the program without output again");
    EXPECT_EQ(LinesOf(session, "tool-log.txt"), 1u);
    EXPECT_NE(box.Text().find("こんにちは"), std::string::npos);
    EXPECT_TRUE(dialog.Exists());

    // Kill from the menu, then from the tool bar.
    const ProcessHandle tool = OpenChild(session, L"tool.exe");
    ChooseMenu(main, {"ツール(&T)", "外部プログラムを終了させる(&X)"});
    EXPECT_EQ(ExitCodeOf(tool), 0u);
    WaitUntilClosed(dialog, "the input dialog to close with the killed program");
    WaitUntilIdle(main);
    ChooseMenu(main, {kTools, kPrograms, "出力あり"});
    dialog = WaitForInputDialog(session, "出力あり");
    WaitForOutput(box, "folder: ");
    EXPECT_EQ(box.Text().find("こんにちは"), std::string::npos) << box.Text();
    const RECT kill = MainToolBar(main).ButtonRect(kKillExternalProgram);
    Click(POINT{(kill.left + kill.right) / 2, (kill.top + kill.bottom) / 2});
    WaitUntilClosed(dialog, "the input dialog to close with the killed program");
    WaitUntilIdle(main);

    // A program that cannot start: the box, and the menus as before.
    ChooseMenu(main, {kTools, kPrograms, "起動エラー"});
    const MessageDialog error = session.WaitForMessageBox("実行ファイルの起動エラー");
    EXPECT_NE(error.Message().find("missing.exe"), std::string::npos) << error.Message();
    EXPECT_TRUE(MainToolBar(main).Button(kKillExternalProgram).Enabled());
    error.Press(IDOK);
    WaitUntilIdle(main);

    // Japanese path, argument and working folder; "@@user_input@@" asked
    // once for both.
    ChooseMenu(main, {kTools, kPrograms, "日本語の道具"});
    const Window ask = session.WaitForWindow({.className = "#32770", .text = "日本語の道具への入力"});
    ask.Activate();
    TypeText("作業ソ");
    WaitUntil([&] { return ask.Wait({.id = 10001}).Text() == "作業ソ"; }, "the typed answer");
    ask.Wait({.id = kOk}).Press();
    dialog = WaitForInputDialog(session, "日本語の道具");
    WaitForOutput(box, "folder: ");
    EXPECT_NE(box.Text().find("commandline: \"" + session.PathOf("hello") + "\\..\\道具\\表示.exe\" 引数 作業ソ\r\n"
                              "argument 1: 引数\r\nargument 2: 作業ソ\r\nfolder: " + session.PathOf("hello\\作業ソ") + "\r\n"),
              std::string::npos)
        << box.Text();
    EXPECT_EQ(LinesOf(session, "道具\\表示-log.txt"), 1u);
    EndInput(dialog);
    WaitUntilIdle(main);

    // A program for open files gets the selected tree file.
    Click(Tree(main).ItemPoint({"hello", "src", "src\\hello.c"}));
    WaitUntil([&] { return Tree(main).SelectedPath().size() == 3; }, "the file to be selected");
    // Under Wine the menu bar does not take Alt while the tree has the
    // focus; the selection stays when the focus moves on.
    Click(box);
    ChooseMenu(main, {kTools, kPrograms, "ファイルを開く"});
    dialog = WaitForInputDialog(session, "ファイルを開く");
    WaitForOutput(box, "argument 1: " + session.PathOf("hello\\src\\hello.c") + "\r\n");
    EndInput(dialog);
    WaitUntilIdle(main);

    // The open-file programs of the settings hang in the tree's context menu
    // and get the right-clicked file as a whole path.
    const MenuItem openWith = TreeOpenWithMenu(main, {"hello", "src", "src\\hello.h"});
    EXPECT_EQ(Describe(openWith.items), "ツリーから開く");
    ChoosePopupItem(main, {"外部プログラムで開く(&P)", "ツリーから開く"});
    WaitForOutput(box, "argument 2: 木\r\n");
    EXPECT_NE(box.Text().find("argument 1: " + session.PathOf("hello\\src\\hello.h") + "\r\n"), std::string::npos)
        << box.Text();
    WaitUntilIdle(main);
}

// ------------------------------------------------------------------ programs and the window

// A make tool that waits, two external programs with output and the input
// dialog, our echo target ("出力あり", which ends at the end of its input)
// and child.exe ("待つ", which reads nothing and waits), and the example
// project with the structures of child.exe.
SessionOptions RunningOptions(const std::vector<std::tuple<std::string, std::string, bool>>& structures)
{
    SessionOptions options = Options("[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n"
                                     "[ExternalProgram0]\r\nName=出力あり\r\nForOpenFile=0\r\nPath=tool.exe\r\n"
                                     "Argument=\r\nCurrentDirectory=\r\nUseOutputEdit=1\r\nUseInputDialog=1\r\n"
                                     "[ExternalProgram1]\r\nName=待つ\r\nForOpenFile=0\r\n"
                                     "Path=@@project_folder_path@@\\Debug\\child.exe\r\nArgument=out=waiting sleep=600000\r\n"
                                     "CurrentDirectory=\r\nUseOutputEdit=1\r\nUseInputDialog=1\r\n",
                                     "hello\\hello.nmp");
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_ECHO_TARGET)};
    options.files.emplace_back("tool.exe", EchoTarget());
    options.files.emplace_back("nmake-script.txt", "line started\nwait 600000\n");
    AddChildStructures(options, structures);
    return options;
}

// The kill command and the programs of RunningOptions while one runs.
void ExpectOutputProgramRunningAlone(const Window& main, bool running)
{
    for (const char* name : {"出力あり", "待つ"}) {
        EXPECT_EQ(ExternalItem(main, name).enabled, !running) << name;
    }
    EXPECT_EQ(MenuBar(main).Item({kTools, "外部プログラムを終了させる(&X)"}).enabled, running);
    EXPECT_EQ(MainToolBar(main).Button(kKillExternalProgram).Enabled(), running);
}

// Output cut between two reads inside a character, and a target whose exit
// code is the one that also means "still running".
TEST(Run, TheTargetsJapaneseOutputInPiecesAndAnExitCodeOf259)
{
    SessionOptions options = Options("[NemvoDeveloper]\r\nTestMode=0\r\n", "hello\\hello.nmp");
    // 日本語表 is 93 FA 96 7B 8C EA 95 5C: the target flushes after the
    // lead bytes of 本 and 表 and waits. 日 and 語 end in bytes of the lead
    // range, 表 in a backslash.
    AddChildStructures(options, {{"Split", "out=%93%FA%96 sleep=500 out=%7B%8C%EA%95 sleep=500 out=%5C", false},
                                 {"Exit259", "out=ran exit=259", false}});
    Session session(std::move(options));
    const Window main = OpenHello(session);

    StructureSelector(main).Select("Split");
    PressOnMain(main, "F9");
    const Window box = OutputBox(main, kTargetPage);
    std::string shown;
    WaitUntil(
        [&] {
            shown = box.Text();
            return shown.ends_with("\\");
        },
        "the target's last byte");
    EXPECT_EQ(shown, "日本語表");
    SaveScreenshot(main, "run_target_japanese_output_in_pieces");

    // It has ended all the same: no start error, and F9 starts it again.
    StructureSelector(main).Select("Exit259");
    PressOnMain(main, "F9");
    WaitUntil([&] { return box.Text() == "ran"; }, "the first run's output");
    WaitUntil([&] { return FindChild(session, L"child.exe") == 0; }, "the target to end");
    WaitForEarlierKeys(main);
    box.SetText("");
    PressOnMain(main, "F9");
    WaitUntil([&] { return box.Text() == "ran"; }, "the second run's output");
    WaitUntil([&] { return FindChild(session, L"child.exe") == 0; }, "the target to end again");
    WaitForEarlierKeys(main);
    EXPECT_TRUE(TopLevelWindows(session.ProcessId(), {.className = "#32770"}).empty());
}

// A target that reads nothing until it is told to: the lines typed
// meanwhile, far more than the pipe to it holds, wait for it, and the
// window answers all the while.
TEST(Run, StandardInputWaitsForATargetThatReadsLate)
{
    SessionOptions options = Options("[NemvoDeveloper]\r\nTestMode=0\r\n", "hello\\hello.nmp");
    AddChildStructures(options, {{"Late", "waitfor=go.txt lines=5 out=done", true}});
    Session session(std::move(options));
    const LeftPrograms left({L"child.exe"});
    const Window main = OpenHello(session);
    StructureSelector(main).Select("Late");
    PressOnMain(main, "F9");
    const Window dialog = WaitForInputDialog(session, "child.exe");
    const Window box = OutputBox(main, kTargetPage);

    std::vector<std::string> lines;
    for (char fill = 'a'; fill < 'e'; ++fill) {
        lines.push_back("行" + std::string(1500, fill));
    }
    lines.push_back("最後");
    std::string typed;
    for (const std::string& line : lines) {
        // Pasted, as a user would a long line.
        SetClipboardText(line);
        const Window edit = FocusInputLine(dialog);
        PressKeys("Ctrl+V");
        WaitUntil([&] { return edit.Text() == line; }, "the pasted line");
        PressKeys("Enter");
        WaitUntil([&] { return edit.Text().empty(); }, "the input line to empty");
        typed += line + "\r\n";
    }
    WaitForEarlierKeys(main);
    EXPECT_EQ(dialog.Wait({.id = 10001}).Text(), typed);
    EXPECT_EQ(box.Text(), "");

    RkTest::WriteBytes(session.PathOf("hello\\Debug\\go.txt"), "");
    WaitForOutput(box, "done");
    EXPECT_EQ(box.Text(), typed + "done");
    WaitUntilClosed(dialog, "the input dialog to close with its program");
}

// Opening a project while a build and an external program with output run:
// the build keeps its commands disabled and the kill command stays.
TEST(Run, OpeningAProjectWhileABuildAndAnExternalProgramRun)
{
    Session session(RunningOptions({}));
    const LeftPrograms left({L"tool.exe", L"nmake.exe"});
    const Window main = OpenHello(session);

    PressOnMain(main, "F6");
    WaitForOutput(OutputBox(main, 0), "started");
    const ProcessHandle make = OpenChild(session, L"nmake.exe");
    ChooseMenu(main, {kTools, kPrograms, "出力あり"});
    const Window dialog = WaitForInputDialog(session, "出力あり");
    WaitForOutput(OutputBox(main, kExternalPage), "folder: ");
    WaitUntil([&] { return MainToolBar(main).Button(kKillExternalProgram).Enabled(); }, "the kill command");

    const std::string project = session.PathOf("hello\\hello.nmp");
    ChooseMenu(main, {"ファイル(&F)", "履歴(&H)", "hello : " + project});
    WaitForEarlierKeys(main);
    ASSERT_TRUE(IsRunning(make)) << "the build has ended too soon for this check";
    for (const std::string_view item : {"コンパイル(&C)", "メイク(&M)", "再構築(&R)", "クリーン(&C)"}) {
        EXPECT_FALSE(MenuBar(main).Item({"ビルド(&B)", item}).enabled) << item;
    }
    for (const int command : {kCompile, kMake, kRebuild, kClean}) {
        EXPECT_FALSE(MainToolBar(main).Button(command).Enabled()) << command;
    }
    EXPECT_TRUE(MainToolBar(main).Button(kRun).Enabled());
    ExpectOutputProgramRunningAlone(main, true);
    SaveScreenshot(main, "run_project_opened_while_programs_run");

    // Both still end as usual.
    const ProcessHandle tool = OpenChild(session, L"tool.exe");
    ChooseMenu(main, {kTools, "外部プログラムを終了させる(&X)"});
    EXPECT_EQ(ExitCodeOf(tool), 0u);
    WaitUntilClosed(dialog, "the input dialog to close with the killed program");
    WaitUntil([&] { return !MainToolBar(main).Button(kKillExternalProgram).Enabled(); }, "the external program to end");
    ExpectOutputProgramRunningAlone(main, false);
    ::TerminateProcess(make.get(), 2);
    WaitUntil([&] { return MainToolBar(main).Button(kMake).Enabled(); }, "the build commands back");
    EXPECT_TRUE(MenuBar(main).Item({"ビルド(&B)", "メイク(&M)"}).enabled);
}

// Closing the window while a build runs, while an external program with
// output waits, reading none of its input, and while a program that the
// target started holds the target's output open.
TEST(Run, ClosingStopsTheBuildAndLeavesTheUsersProgramsRunning)
{
    Session session(RunningOptions({{"Drain", "out=started spawn sleep=600000", false}}));
    const LeftPrograms left({L"child.exe", L"nmake.exe"});
    const Window main = OpenHello(session);

    PressOnMain(main, "F6");
    WaitForOutput(OutputBox(main, 0), "started");
    const ProcessHandle make = OpenChild(session, L"nmake.exe");
    StructureSelector(main).Select("Drain");
    PressOnMain(main, "F9");
    WaitForOutput(OutputBox(main, kTargetPage), "started");
    WaitUntil([&] { return FindChild(session, L"child.exe") == 0; }, "the target to end");
    const std::vector<ProcessHandle> holders = ProcessesNamed(L"child.exe");
    ASSERT_EQ(holders.size(), 1u);
    ChooseMenu(main, {kTools, kPrograms, "待つ"});
    WaitForInputDialog(session, "待つ");
    WaitForOutput(OutputBox(main, kExternalPage), "waiting");
    const ProcessHandle waiting = OpenChild(session, L"child.exe");

    EXPECT_EQ(session.Close(), 0u);
    EXPECT_EQ(::WaitForSingleObject(make.get(), kTimeout), WAIT_OBJECT_0) << "the make tool runs on";
    EXPECT_TRUE(IsRunning(waiting));
    EXPECT_TRUE(IsRunning(holders.front()));
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    EXPECT_EQ(IniValue(settings, "NemvoDeveloper", "LastProject"), session.PathOf("hello\\hello.nmp"));
    EXPECT_FALSE(IniValue(settings, "NemvoDeveloper", "Placement").empty());
    EXPECT_EQ(IniValue(settings, "ProjectHistory", "History0"), "hello\x07" + session.PathOf("hello\\hello.nmp"));
}

}  // namespace
