// The test doubles as the IDE's tests use them: copied into a folder of
// their own, started as real child processes, their output, exit codes,
// logs and the files they leave checked.

#include "developer.h"
#include "rk_os.h"
#include "rk_path.h"
#include "rk_process.h"
#include "rk_program_run.h"
#include "rk_string.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Everything a finished run gave back; output is the concatenation of reads.
struct Finished {
    std::string output;
    // The pieces as each read of the pipe returned them.
    std::vector<std::string> reads;
    std::uint32_t exitCode = 0;
};

// Built doubles are always read from the build folder, whose POSIX path has its slashes turned to
// backslashes behind Z:. For example, "/b/d" with "editor.exe" becomes "Z:\b\d\editor.exe".
std::string BuiltDouble(std::string_view name)
{
    return "Z:" + RkReplaceSeparators(std::string(RK_TEST_DOUBLES_DIR) + "/" + std::string(name), '/', '\\');
}

// Starts the program with the input in its standard input (then closed)
// and its output and error in one pipe, as the IDE's runner does, and
// collects everything until the end.
Finished RunProgram(const std::string& program, const std::string& arguments, const std::string& folder,
             const std::string& input = {})
{
    // Both pipes are created inheritable, and then the parent's own ends are made non-inheritable.
    // A child holding the input's write end would never see the end of its input.
    RkPipe output(true, 0);
    output.GetReadHandle().ChangeInheritance(false);
    // Standard error gets its own inheritable copy of the output's write end, so both streams
    // share one pipe and each handle can be closed separately.
    RkHandle errorEnd = output.GetWriteHandle().Duplicate(true);
    RkPipe standardInput(true, 0);
    standardInput.GetWriteHandle().ChangeInheritance(false);
    RkProcess::CreateInfo info(program);
    info.arguments = arguments;
    info.currentDirectory = folder;
    // The program is taken from its exact path, with no search.
    info.searchPath = false;
    info.showState = 0;
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.stdInput = standardInput.GetReadHandle();
    info.stdOutput = output.GetWriteHandle();
    info.stdError = errorEnd;
    RkProcess process;
    process.Create(info);
    // The parent's copies of the child's ends are closed right after the start. The read loop ends
    // only when every write end is closed, so a copy left open here would block it forever.
    output.GetWriteHandle().Close();
    errorEnd.Close();
    standardInput.GetReadHandle().Close();
    // The whole input is written and then closed, so the child reads it and then the end of its
    // input; the echo target relies on this when no empty line comes.
    standardInput.GetWriteHandle().Write(input);
    standardInput.GetWriteHandle().Close();

    Finished finished;
    // Each successful read becomes one piece of reads, so tests can see how the output was split.
    char buffer[256 * 1024];
    size_t read = 0;
    // Ends when a read fails, which happens once all write ends are gone, or when a read returns
    // nothing; so no stored piece is ever empty.
    while (output.GetReadHandle().Read(buffer, sizeof buffer, read) && read > 0) {
        finished.reads.emplace_back(buffer, read);
        finished.output.append(buffer, read);
    }
    output.GetReadHandle().Close();
    // Waiting only after the pipe is drained keeps a child with much output from blocking on a
    // full pipe while the parent waits.
    process.Wait();
    finished.exitCode = process.GetExitCode();
    return finished;
}

// Splits on CRLF only, so a bare "\n" stays inside a line. A trailing CRLF adds no empty last
// line: "a\r\nb\r\n" gives {"a", "b"}, and an empty text gives no lines.
std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    }
    return lines;
}

// One record of a double's log: two fields with a tab between and CRLF at the end.
std::string LogLine(const std::string& commandLine, const std::string& folder)
{
    return "commandline=" + commandLine + "\tfolder=" + folder + "\r\n";
}

// ------------------------------------------------------------------ editor

TEST(EditorDoubleTest, AppendsTheCommandLineAndFolderOfEveryStart)
{
    RkTest::TemporaryDirectory folder;
    // The copy's name has spaces and non-ASCII characters. The test expects the log beside it,
    // named after the file with "-log.txt", with one line appended per start.
    const std::string editor = folder / "私の 表示エディタ.exe";
    RkTest::WriteBytes(editor, RkTest::ReadBytes(BuiltDouble("editor.exe")));
    const std::string elsewhere = folder / "表 作業";
    RkTest::MakeDirectory(elsewhere);

    // The logged command line is the quoted program path, a space, then the arguments exactly as
    // passed, quotes included.
    const std::string first = "\"" + folder.Path() + "\\src\\表示.cpp\" -l12";
    const std::string second = "/n 7 \"a b.c\"";
    EXPECT_EQ(RunProgram(editor, first, folder.Path()).exitCode, 0u);
    // The second start runs in another folder; its record names that folder, while the log stays
    // beside the program.
    EXPECT_EQ(RunProgram(editor, second, elsewhere).exitCode, 0u);

    EXPECT_EQ(RkTest::ReadBytes(folder / "私の 表示エディタ-log.txt"),
              LogLine("\"" + editor + "\" " + first, folder.Path()) +
                  LogLine("\"" + editor + "\" " + second, elsewhere));
}

// ------------------------------------------------------------------ echo target

TEST(EchoTargetTest, ReportsItsStartThenEchoesLinesUntilAnEmptyOne)
{
    RkTest::TemporaryDirectory folder;
    const std::string program = folder / "hello.exe";
    RkTest::WriteBytes(program, RkTest::ReadBytes(BuiltDouble("echo_target.exe")));
    const std::string workFolder = folder / "表示 ソフト";
    RkTest::MakeDirectory(workFolder);

    struct Case {
        const char* arguments;
        std::vector<std::string> expectedArguments;
        std::string input;
        std::vector<std::string> expectedEcho;
    };
    // Input lines may end in CRLF or a bare LF, and an empty line stops the echo. A last line
    // without a break is still echoed when input ends, and backslashes inside an argument are
    // kept.
    const Case cases[] = {
        {"", {}, "", {}},
        {"one \"two words\" 表示\\ソ.txt", {"one", "two words", "表示\\ソ.txt"}, "first\r\nsecond\n\nnot echoed\r\n",
         {"first", "second"}},
        {"\"C:\\表 示\\a.c\"", {"C:\\表 示\\a.c"}, "日本語の行\nlast line without a break", {"日本語の行", "last line without a break"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Finished run = RunProgram(program, c.arguments, workFolder, c.input);
        EXPECT_EQ(run.exitCode, 0u);
        // Expected output: the full command line, one line per parsed argument numbered from 1,
        // the current folder, then the echoed lines.
        std::vector<std::string> expected = {"commandline: \"" + program + "\" " + c.arguments};
        for (size_t i = 0; i < c.expectedArguments.size(); ++i) {
            expected.push_back("argument " + std::to_string(i + 1) + ": " + c.expectedArguments[i]);
        }
        expected.push_back("folder: " + workFolder);
        expected.insert(expected.end(), c.expectedEcho.begin(), c.expectedEcho.end());
        EXPECT_EQ(Lines(run.output), expected);
        // Every line, even an echo of input that had no break, ends in CRLF.
        EXPECT_TRUE(EndsWith(run.output, "\r\n"));
    }
    // Each of the three starts adds one line to the log beside the copied program.
    EXPECT_EQ(Lines(RkTest::ReadBytes(folder / "hello-log.txt")).size(), std::size(cases));
}

// ------------------------------------------------------------------ make tool

// The extension script's extra make targets: a manual made from the readme
// on every build, and an archive whose input is missing.
class ExtraTargets : public NemvoDeveloper::MakeCommandSource {
public:
    // After a build the first entry's file exists. The second entry's input is never there, so
    // building it is refused with the missing file named.
    std::vector<NemvoDeveloper::MakeCommandEntry> GetMakeCommandEntries() override
    {
        return {{"doc\\manual.txt", true, true, {"readme.txt"}, {"copy readme.txt doc\\manual.txt"}},
                {"archive", false, false, {"missing.txt"}, {"tar -cf all.tar ."}}};
    }
};

// A project folder (with a CP932 name whose trail byte is a backslash)
// holding the sources and the Makefile, and the make tool double copied
// with echo_target.exe into a folder of its own.
class MakeDoubleTest : public testing::Test {
protected:
    // Each test gets a fresh temporary folder, a project in it and a current Makefile before it
    // runs.
    MakeDoubleTest()
    {
        RkTest::MakeDirectory(tools_);
        // The echo target is copied next to the make double, and a build later puts its bytes at
        // the target path.
        for (const char* name : {"nmake.exe", "echo_target.exe"}) {
            RkTest::WriteBytes(tools_ + "\\" + name, RkTest::ReadBytes(BuiltDouble(name)));
        }
        // The empty name makes the project folder itself before its two subfolders.
        for (const char* folder : {"", "\\src", "\\include"}) {
            RkTest::MakeDirectory(project_ + folder);
        }
        WriteProject();
    }

    // The sources and the Makefile, as the IDE leaves them before make runs:
    // a console program of two sources, a header and a resource script in
    // the structure Debug.
    void WriteProject()
    {
        // A separate Developer generates the Makefile, with only the X86 compiler settings filled
        // in; the make command path points at the copied double.
        NemvoDeveloper::Developer developer;
        NemvoDeveloper::Settings::Compiler& compiler = developer.GetSettings().GetCompiler(NemvoDeveloper::Platform::X86);
        compiler.MakeCommandPath = nmake_;
        compiler.CompilerPath = "C:\\vc\\bin\\cl.exe";
        compiler.ResourceCompilerPath = "C:\\vc\\bin\\rc.exe";
        NemvoDeveloper::Project& project = developer.GetProject();
        project.Reset(project_ + "\\hello.nmp");
        // Every file gets the same small content. The .c, .cpp and .rc files lead to the three
        // objects_ under Debug.
        for (const char* file : {"src\\main.c", "include\\main.h", "src\\表示.cpp", "app.rc", "readme.txt"}) {
            project.AddFile(file);
            RkTest::WriteBytes(ProjectFile(file), "int x;\r\n");
        }
        auto debug = std::make_shared<NemvoDeveloper::Project::Structure>();
        debug->Name = "Debug";
        debug->OutputDirectoryName = "Debug";
        debug->TargetName = "hello.exe";
        project.GetStructures().push_back(debug);
        ExtraTargets script;
        // The ASSERTs pin the Makefile and target paths that the members below are built from.
        developer.CreateMakefile(&script);
        ASSERT_EQ(developer.GetMakefilePath(), makefile_);
        ASSERT_EQ(developer.GetTargetPath(), target_);
    }

    // Runs the make double in the project folder with no input.
    Finished Make(const std::string& arguments) { return RunProgram(nmake_, arguments, project_); }
    // The Makefile path has a space in it; the refusal cases show that an unquoted one is
    // rejected.
    Finished MakeTarget(const std::string& target) { return Make("/f \"" + makefile_ + "\" " + target); }
    // The double reads this file beside itself to decide what to print and how to exit; without
    // it, a build prints nothing.
    void SetScript(const std::string& script) { RkTest::WriteBytes(tools_ + "\\nmake-script.txt", script); }
    std::string ProjectFile(const std::string& name) const { return project_ + "\\" + name; }

    // Declared first because the later members build their paths from it in their initialisers,
    // which run in declaration order.
    RkTest::TemporaryDirectory folder_;
    const std::string tools_ = folder_ / "tools";
    const std::string nmake_ = tools_ + "\\nmake.exe";
    const std::string project_ = folder_ / "表示 project";
    const std::string makefile_ = project_ + "\\Debug\\Makefile";
    const std::string target_ = project_ + "\\Debug\\hello.exe";
    const std::vector<std::string> objects_ = {"Debug\\src\\main.obj", "Debug\\src\\表示.obj", "Debug\\app.res"};
};

TEST_F(MakeDoubleTest, BuildPutsTheEchoTargetAtTheTargetPathAndMakesTheObjects)
{
    // With no script, a build copies the echo target to the target path and makes the objects and
    // the extension's manual, but not the archive, and prints nothing.
    const Finished build = MakeTarget("build");
    EXPECT_EQ(build.exitCode, 0u) << build.output;
    EXPECT_EQ(build.output, "");
    EXPECT_EQ(RkTest::ReadBytes(target_), RkTest::ReadBytes(BuiltDouble("echo_target.exe")));
    for (const std::string& object : objects_) {
        EXPECT_TRUE(FileExists(ProjectFile(object))) << object;
    }
    EXPECT_TRUE(FileExists(ProjectFile("doc\\manual.txt"))) << "the extension script's target";
    EXPECT_FALSE(FileExists(ProjectFile("all.tar")));
    // The make double logs each start the way the editor double does.
    EXPECT_EQ(RkTest::ReadBytes(tools_ + "\\nmake-log.txt"),
              LogLine("\"" + nmake_ + "\" /f \"" + makefile_ + "\" build", project_));

    // The built target is a real program.
    const Finished run = RunProgram(target_, "x", project_, "hello\n\n");
    // The echo target echoes "hello" and stops at the empty line, so the echo is the last line.
    EXPECT_EQ(Lines(run.output).back(), "hello");
}

// Clean removes the target and the objects but leaves the sources, and cleaning again with nothing
// to remove still exits 0.
TEST_F(MakeDoubleTest, CleanDeletesWhatBuildMade)
{
    ASSERT_EQ(MakeTarget("build").exitCode, 0u);
    const Finished clean = MakeTarget("clean");
    EXPECT_EQ(clean.exitCode, 0u) << clean.output;
    EXPECT_FALSE(FileExists(target_));
    for (const std::string& object : objects_) {
        EXPECT_FALSE(FileExists(ProjectFile(object))) << object;
    }
    EXPECT_TRUE(FileExists(ProjectFile("src\\main.c")));
    // Cleaning what is not there is no error.
    EXPECT_EQ(MakeTarget("clean").exitCode, 0u);
}

TEST_F(MakeDoubleTest, CompilingOneObjectMakesOnlyThatObject)
{
    // /a with an object path builds just that object, not even the target.
    const Finished compile = MakeTarget("/a Debug\\src\\表示.obj");
    EXPECT_EQ(compile.exitCode, 0u) << compile.output;
    EXPECT_TRUE(FileExists(ProjectFile("Debug\\src\\表示.obj")));
    EXPECT_FALSE(FileExists(ProjectFile("Debug\\src\\main.obj")));
    EXPECT_FALSE(FileExists(target_));
}

// Every refusal exits with 2, writes one CRLF-ended line that begins with the expected message,
// and leaves no target and no first object.
TEST_F(MakeDoubleTest, RefusesAsNmakeDoesAndBuildsNothing)
{
    struct Case {
        std::string name;
        std::string arguments;
        std::string fileToRemove;
        std::string expected;
    };
    // Quoted once here and used by most of the cases.
    const std::string makefile = "\"" + makefile_ + "\"";
    const Case cases[] = {
        {"undefined target", "/f " + makefile + " install", "", "NMAKE : fatal error U1073: don't know how to make 'install'"},
        {"undefined object", "/f " + makefile + " /a Debug\\src\\other.obj", "",
         "NMAKE : fatal error U1073: don't know how to make 'Debug\\src\\other.obj'"},
        {"missing input of a script's target", "/f " + makefile + " archive", "",
         "NMAKE : fatal error U1073: don't know how to make 'missing.txt'"},
        {"missing source", "/f " + makefile + " build", "src\\表示.cpp",
         "NMAKE : fatal error U1073: don't know how to make 'src\\表示.cpp'"},
        {"missing Makefile", "/f " + makefile + " build", "Debug\\Makefile",
         "NMAKE : fatal error U1052: file '" + makefile_ + "' not found"},
        {"unquoted Makefile", "/f " + makefile_ + " build", "", "NMAKE : fatal error U1065: invalid option '/f'"},
        {"no /f", makefile + " build", "", "NMAKE : fatal error U1065: invalid option '" + makefile_ + "'"},
        {"unknown option", "/f " + makefile + " /x build", "", "NMAKE : fatal error U1065: invalid option 'x'"},
        {"no target", "/f " + makefile, "", "NMAKE : fatal error U1064: no makefile or no target given"},
        {"nothing", "", "", "NMAKE : fatal error U1064: no makefile or no target given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.fileToRemove.empty()) {
            RkOs::Remove(ProjectFile(c.fileToRemove));
        }
        const Finished refused = Make(c.arguments);
        EXPECT_EQ(refused.exitCode, 2u);
        EXPECT_TRUE(StartsWith(refused.output, c.expected)) << refused.output;
        EXPECT_TRUE(EndsWith(refused.output, "\r\n"));
        EXPECT_EQ(Lines(refused.output).size(), 1u);
        EXPECT_FALSE(FileExists(target_));
        EXPECT_FALSE(FileExists(ProjectFile(objects_[0])));
        // Restores a removed source or Makefile before the next case; it also rewrites every
        // source.
        WriteProject();
    }
    // Refused starts are logged as well.
    EXPECT_EQ(Lines(RkTest::ReadBytes(tools_ + "\\nmake-log.txt")).size(), std::size(cases));
}

// Each case overwrites the Makefile. The appended bad line is reported at the file's line count
// plus one: a 40-line Makefile gives "(41)".
TEST_F(MakeDoubleTest, RefusesAMakefileItCannotReadOrBuild)
{
    const std::string written = RkTest::ReadBytes(makefile_);
    struct Case {
        std::string text;
        std::string target;
        std::string expected;
    };
    const Case cases[] = {
        {written + "this line has no separator\r\n", "build",
         makefile_ + "(" + std::to_string(Lines(written).size() + 1) + ") : fatal error U1034: syntax error : separator missing"},
        {"  echo before any rule\r\n", "build",
         makefile_ + "(1) : fatal error U1035: syntax error : expected ':' or '=' separator"},
        {"all : first\r\nfirst : second\r\nsecond : all\r\n", "all",
         "NMAKE : fatal error U1071: cycle in dependency tree for target 'all'"},
        {"LOOP = x $(LOOP)\r\nall : $(LOOP)\r\n", "all",
         "NMAKE : fatal error U1047: macro 'LOOP' is defined in terms of itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RkTest::WriteBytes(makefile_, c.text);
        const Finished refused = MakeTarget(c.target);
        EXPECT_EQ(refused.exitCode, 2u);
        // Unlike the argument refusals, the whole output must match exactly.
        EXPECT_EQ(refused.output, c.expected + "\r\n");
    }
}

TEST_F(MakeDoubleTest, ScriptWritesTheLinesOfTheRunsTargetAndEndsWithItsExitCode)
{
    // Lines before any "when" run for every target, and a "when" section runs only for targets its
    // pattern matches. "exit" stops the run with its code, so after "exit 2" nothing follows for
    // build, not even the "when *" section.
    SetScript("# what a failing build shows\r\n"
              "line Compiling...\r\n"
              "when build\r\n"
              "line src\\main.c(12): error C2065: 'x': undeclared identifier\r\n"
              "stderr C:\\p\\a.c:30: warning\r\n"
              "write 表示\\x41\\tB\\\\\\r\\n\r\n"
              "exit 2\r\n"
              "line never written\r\n"
              "when clean\r\n"
              "line cleaning\r\n"
              "when *\r\n"
              "line done\r\n");

    const Finished build = MakeTarget("build");
    EXPECT_EQ(build.exitCode, 2u);
    EXPECT_EQ(build.output, "Compiling...\r\n"
                            "src\\main.c(12): error C2065: 'x': undeclared identifier\r\n"
                            "C:\\p\\a.c:30: warning\r\n"
                            "表示A\tB\\\r\n");
    // Exiting with 2 in the middle of the script leaves no target.
    EXPECT_FALSE(FileExists(target_)) << "a failed build makes nothing";

    const Finished clean = MakeTarget("clean");
    EXPECT_EQ(clean.exitCode, 0u);
    EXPECT_EQ(clean.output, "Compiling...\r\ncleaning\r\ndone\r\n");

    // When the script ends normally, the object is still made.
    const Finished compile = MakeTarget("/a Debug\\src\\main.obj");
    EXPECT_EQ(compile.output, "Compiling...\r\ndone\r\n");
    EXPECT_TRUE(FileExists(ProjectFile(objects_[0])));
}

TEST_F(MakeDoubleTest, ScriptPatternsMatchAnyTextForAStar)
{
    // A star matches any run of characters, backslashes included. Both .obj patterns match
    // main.obj, and their sections print in script order; app.res matches none, and b*d matches
    // build.
    SetScript("when *.obj\r\nline object\r\nwhen Debug\\*\\main.obj\r\nline main\r\nwhen b*d\r\nline build\r\n");
    EXPECT_EQ(MakeTarget("/a Debug\\src\\main.obj").output, "object\r\nmain\r\n");
    EXPECT_EQ(MakeTarget("/a Debug\\app.res").output, "");
    EXPECT_EQ(MakeTarget("build").output, "build\r\n");
}

TEST_F(MakeDoubleTest, SplitSendsCarriageReturnAndLineFeedInDifferentReads)
{
    // "split" writes its line so that its CR and LF arrive in separate reads of the pipe.
    SetScript("line before\r\nsplit first half\r\nline second\r\n");
    const Finished build = MakeTarget("build");
    EXPECT_EQ(build.output, "before\r\nfirst half\r\nsecond\r\n");
    bool split = false;
    for (size_t i = 0; i + 1 < build.reads.size(); ++i) {
        const std::string& read = build.reads[i];
        // Looks for a read ending in CR whose next read starts with LF; taking the last character
        // is fine because no stored read is empty.
        split = split || (read.substr(read.size() - 1) == "\r" && StartsWith(build.reads[i + 1], "\n"));
    }
    EXPECT_TRUE(split) << testing::PrintToString(build.reads);
}

// "output line " (12 bytes), 8 digits, a space, 41 dashes and CRLF make 64 bytes. 3 MB is then
// 49152 lines, and "end\r\n" adds 5 bytes.
TEST_F(MakeDoubleTest, MegabytesWritesNumberedLinesOfSixtyFourBytes)
{
    SetScript("megabytes 3\r\nline end\r\n");
    const Finished build = MakeTarget("build");
    ASSERT_EQ(build.output.size(), 3u * 1024 * 1024 + 5);
    const std::vector<std::string> lines = Lines(build.output);
    ASSERT_EQ(lines.size(), 3u * 16384 + 1);
    const std::string dashes(41, '-');
    EXPECT_EQ(lines[0], "output line 00000001 " + dashes);
    EXPECT_EQ(lines[12344], "output line 00012345 " + dashes);
    EXPECT_EQ(lines[3 * 16384 - 1], "output line 00049152 " + dashes);
    EXPECT_EQ(lines.back(), "end");
}

TEST_F(MakeDoubleTest, WaitDelaysTheRestOfTheOutput)
{
    // The wait is in milliseconds, so the run cannot finish before 400 ms have passed.
    SetScript("line before\r\nwait 400\r\nline after\r\n");
    const auto start = std::chrono::steady_clock::now();
    const Finished build = MakeTarget("build");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(build.output, "before\r\nafter\r\n");
    EXPECT_GE(elapsed, std::chrono::milliseconds(400));
}

TEST_F(MakeDoubleTest, UntilHoldsTheRestOfTheOutputUntilTheFileExists)
{
    SetScript("line before\r\nuntil 表示 go.txt\r\nline after\r\n");
    // Unlike RunProgram, this keeps the child running while the test acts on it.
    RkTest::ProgramRun build(nmake_, {.arguments = "/f \"" + makefile_ + "\" build", .folder = project_});
    ASSERT_TRUE(build.WaitForOutput("before\r\n"));
    EXPECT_FALSE(build.HasExited());
    EXPECT_EQ(build.Output(), "before\r\n");
    // The awaited name contains a space and is found in the project folder, the run's current
    // folder.
    RkTest::WriteBytes(ProjectFile("表示 go.txt"), "");
    EXPECT_EQ(build.WaitForExit(), 0u);
    EXPECT_EQ(build.Output(), "before\r\nafter\r\n");
}

TEST_F(MakeDoubleTest, AScriptItCannotReadEndsTheRunWithExitCodeThree)
{
    const std::string script = tools_ + "\\nmake-script.txt";
    // A script error names the script file and the line, counting from 1. It exits with 3 rather
    // than the 2 of refusals, and keeps what was written before the bad line.
    const std::pair<std::string, std::string> cases[] = {
        {"line ok\r\nprint x\r\n", "ok\r\n" + script + "(2) : unknown command 'print'\r\n"},
        {"wait soon\r\n", script + "(1) : a number is expected, not 'soon'\r\n"},
    };
    for (const auto& [text, message] : cases) {
        SetScript(text);
        const Finished build = MakeTarget("build");
        EXPECT_EQ(build.exitCode, 3u);
        EXPECT_EQ(build.output, message);
    }
    // Neither run gets as far as building the target.
    EXPECT_FALSE(FileExists(target_));
}

}  // namespace
