// The console build with a console of the test's own: real settings and
// project files, a make tool that is a small shell script logging its
// calls, the exit codes and what goes to which stream.

#include "console_build.h"

#include "rk_os.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace NemvoDeveloper;

// Collects everything written to each stream and every prompt asked; each AskLine returns the
// preset answer.
class FakeConsole : public Console {
public:
    void WriteOutput(std::string_view bytes) override { output += bytes; }
    void WriteError(std::string_view bytes) override { error += bytes; }
    std::string AskLine(const std::string& prompt) override
    {
        prompts.push_back(prompt);
        return answer;
    }

    std::string output;
    std::string error;
    std::string answer;
    std::vector<std::string> prompts;
};

// Two structures; Release has a project script. Files: a C source, a header
// and a resource script.
constexpr const char* kProject = "[Project]\r\nName=demo\r\n"
                                 "Element1=src\t0\t0\r\nElement2=src\\a.c\t1\t1\r\nElement3=src\\a.h\t1\t1\r\n"
                                 "Element4=表示 画面.rc\t1\t0\r\n"
                                 "[Structure0]\r\nName=Debug\r\nOutputDirectoryName=Debug\r\n"
                                 "[Structure1]\r\nName=Release\r\nOutputDirectoryName=Release\r\n"
                                 "ExtensionScriptPath=release.nut\r\n";

// Each test gets a temporary folder holding a settings file that points the x86 make command at
// make.sh, the demo project, an empty release.nut and a make tool that prints "made" and its
// target.
class ConsoleBuildTest : public ::testing::Test {
protected:
    ConsoleBuildTest()
    {
        RkTest::WriteBytes(SettingsPath(), "[Compiler]\r\nMakeCommandPathX86=" + (folder_ / "make.sh") + "\r\n");
        RkTest::WriteBytes(folder_ / "demo.nmp", kProject);
        RkTest::WriteBytes(folder_ / "release.nut", "");
        WriteMakeTool("printf 'made %s\\n' \"$3\"");
    }

    std::string SettingsPath() { return folder_ / "NemvoDeveloper.ini"; }

    // The make tool: logs its Makefile and its target, then runs the body.
    // (The shell that starts it takes backslashes outside quotes as escapes,
    // so the object of a compile is checked under Wine.)
    void WriteMakeTool(const std::string& body)
    {
        const std::string path = folder_ / "make.sh";
        // The log line holds the second and third arguments, which MakeCall expects to be the
        // Makefile path and the target. The log path is converted with ToPosixPath for the shell,
        // and the execute bits set after writing let the script start as the make tool.
        RkTest::WriteBytes(path, "#!/bin/sh\nprintf '%s %s\\n' \"$2\" \"$3\" >> '" + RkOs::ToPosixPath(folder_ / "make-log.txt") +
                                     "'\n" + body + "\n");
        ::chmod(RkOs::ToPosixPath(path).c_str(), 0755);
    }

    // Runs NemvoBuild with these arguments before the project file.
    int Run(const std::string& arguments, const std::string& project = "demo.nmp")
    {
        // Each run gets a new ConsoleBuild while console_ is shared, so tests reset console_
        // between runs whose streams they check.
        ConsoleBuild build(console_, SettingsPath());
        // The project path is quoted because the folder or the project name may hold blanks.
        return build.Run("NemvoBuild.exe " + arguments + " \"" + (folder_ / project) + "\"");
    }

    // The standard output with the seconds of its result line as "S".
    std::string Output()
    {
        // The $ anchors the match to the final result line. For example, "End. (0.42 sec)" becomes
        // "End. (S sec)", so outputs compare regardless of timing.
        static const std::regex seconds(R"(End\. \(\d+\.\d\d sec\)$)");
        return std::regex_replace(console_.output, seconds, "End. (S sec)");
    }

    void ClearMakeLog()
    {
        // Removing the log lets each case in a loop see only its own make calls.
        if (RkOs::Exists(folder_ / "make-log.txt")) {
            RkOs::Remove(folder_ / "make-log.txt");
        }
    }

    std::vector<std::string> MakeCalls()
    {
        std::vector<std::string> calls;
        // A missing log means no call was made; each line the tool logs ends in "\n", which this
        // loop splits on.
        const std::string log = RkOs::ReadFile(folder_ / "make-log.txt").value_or("");
        for (size_t at = 0; at < log.size();) {
            const size_t end = log.find('\n', at);
            calls.push_back(log.substr(at, end - at));
            at = end + 1;
        }
        return calls;
    }

    std::string MakeCall(const std::string& structure, const std::string& target)
    {
        // Builds the expected log line: the Makefile inside the structure's output folder, then
        // the target.
        return (folder_ / structure) + "\\Makefile " + target;
    }

    RkTest::TemporaryDirectory folder_;
    FakeConsole console_;
};

TEST(BuildOptionsTest, AcceptedCommandLines)
{
    // With no options there is no structure, the kind is kMake, and the settings path is the
    // second argument.
    const BuildOptions plain = ParseBuildOptions("NemvoBuild.exe C:\\p\\demo.nmp", "C:\\tools\\NemvoDeveloper.ini");
    EXPECT_EQ(plain.projectPath, "C:\\p\\demo.nmp");
    EXPECT_EQ(plain.structure, std::nullopt);
    EXPECT_EQ(plain.kind, BuildKind::kMake);
    EXPECT_EQ(plain.settingsPath, "C:\\tools\\NemvoDeveloper.ini");

    const BuildOptions all = ParseBuildOptions(
        "\"C:\\Program Files\\N\\NemvoBuild.exe\" -settings C:\\s.ini -s \"My Release\" -t rebuild \"C:\\表 示\\demo.nmp\"",
        "unused");
    EXPECT_EQ(all.projectPath, "C:\\表 示\\demo.nmp");
    EXPECT_EQ(all.structure, "My Release");
    EXPECT_EQ(all.kind, BuildKind::kRebuild);
    EXPECT_EQ(all.settingsPath, "C:\\s.ini");

    // "-t build" maps to kMake, and -c names the file to compile.
    EXPECT_EQ(ParseBuildOptions("b -t clean C:\\p.nmp", "").kind, BuildKind::kClean);
    EXPECT_EQ(ParseBuildOptions("b -t build C:\\p.nmp", "").kind, BuildKind::kMake);
    const BuildOptions compile = ParseBuildOptions("b -c src\\a.c C:\\p.nmp", "");
    EXPECT_EQ(compile.kind, BuildKind::kCompile);
    EXPECT_EQ(compile.compileFile, "src\\a.c");
}

TEST(BuildOptionsTest, RefusedCommandLinesSayWhy)
{
    const std::pair<const char*, const char*> cases[] = {
        {"b", "プロジェクトファイルを一つ指定してください。"},
        {"b a.nmp b.nmp", "プロジェクトファイルを一つ指定してください。"},
        {"b -x a.nmp",
         "コマンドライン引数でエラーが発生しました。\r\n情報 : class RkCommandLine::UnknownOptionSpecifiedException ; "
         "specified string : -x"},
        {"b a.nmp -s", "コマンドライン引数でエラーが発生しました。\r\n情報 : class RkCommandLine::OperandCountException ; "
                       "option : s"},
        {"b -s A -s B a.nmp",
         "コマンドライン引数でエラーが発生しました。\r\n情報 : class RkCommandLine::OptionDuplicatedSpecifyException ; "
         "option : s"},
        {"b -t make a.nmp", "-t には build、rebuild、clean のいずれかを指定してください。\r\n指定 : make"},
        {"b -t build -c a.c a.nmp", "-c と -t は一緒には指定できません。"},
    };
    // Every command line must throw BuildOptionsError. For option errors the message names the
    // RkCommandLine exception class and the option or string at fault.
    for (const auto& [commandLine, message] : cases) {
        try {
            ParseBuildOptions(commandLine, "");
            ADD_FAILURE() << commandLine;
        } catch (const BuildOptionsError& e) {
            EXPECT_EQ(std::string(e.what()), message) << commandLine;
        }
    }
}

// The project and the settings are read, never written.
TEST_F(ConsoleBuildTest, BuildsTheFirstStructureAndWritesNoSettingOrProject)
{
    // Without -s the first structure, Debug, is built with the target build. make's LF output is
    // followed by a CR LF and the result line.
    EXPECT_EQ(Run(""), ConsoleBuild::kSuccess);
    EXPECT_EQ(Output(), "made build\n\r\nSuccess End. (S sec)");
    EXPECT_EQ(console_.error, "");
    EXPECT_EQ(MakeCalls(), std::vector<std::string>{MakeCall("Debug", "build")});
    // Both files keep their exact bytes, so nothing was written back.
    EXPECT_EQ(RkTest::ReadBytes(folder_ / "demo.nmp"), kProject);
    EXPECT_EQ(RkTest::ReadBytes(SettingsPath()), "[Compiler]\r\nMakeCommandPathX86=" + (folder_ / "make.sh") + "\r\n");
}

TEST_F(ConsoleBuildTest, ExitCodesOfAFailedBuild)
{
    WriteMakeTool("printf 'failed\\r\\n'; exit 2");
    // A rebuild calls clean first. Because clean exits with 2, the build target is never called
    // and the run ends with kBuildFailed.
    EXPECT_EQ(Run("-t rebuild"), ConsoleBuild::kBuildFailed);
    EXPECT_EQ(Output(), "failed\r\n\r\n\r\nError End. (S sec)");
    EXPECT_EQ(MakeCalls(), std::vector<std::string>{MakeCall("Debug", "clean")});
}

// The project script's print output and a CR LF between two texts: line
// breaks as CR LF; the make tool's LF stays as it is.
TEST_F(ConsoleBuildTest, AStructureByNameWithItsScript)
{
    // A "\n" printed by the script becomes CR LF, and a "\r" ending one print followed by a "\n"
    // starting the next yields a single CR LF. A "\r" not followed by "\n" stays alone, as before
    // "[yes]". The user_input variable asks the console once and gets "yes".
    RkTest::WriteBytes(folder_ / "release.nut",
                       "print(\"one\\ntwo\\r\"); print(\"\\nthree\\r\");"
                       "print(Developer.project_variables_translate(\"[@@user_input@@]\\n\"));");
    console_.answer = "yes";
    EXPECT_EQ(Run("-s Release -t clean"), ConsoleBuild::kSuccess);
    EXPECT_EQ(Output(), "one\r\ntwo\r\nthree\r[yes]\r\nmade clean\n\r\nSuccess End. (S sec)");
    EXPECT_EQ(console_.prompts, std::vector<std::string>{"スクリプトへの入力"});
    EXPECT_EQ(MakeCalls(), std::vector<std::string>{MakeCall("Release", "clean")});
}

TEST_F(ConsoleBuildTest, CompilesOneFileNamedAsStored)
{
    struct Case {
        const char* file;
        int exitCode;
        std::string target;
        const char* error;
    };
    // The stored file is found regardless of case, slash direction, "." and ".." parts or
    // surrounding quotes, and every successful case logs the same target "/a". A header cannot be
    // compiled and a bare "a.c" is not in the project; both give kNotBuilt with no make call and
    // no output.
    const Case cases[] = {
        {"src\\a.c", ConsoleBuild::kSuccess, "/a", ""},
        {"SRC/A.C", ConsoleBuild::kSuccess, "/a", ""},
        {".\\src\\x\\..\\a.c", ConsoleBuild::kSuccess, "/a", ""},
        {"\"表示 画面.rc\"", ConsoleBuild::kSuccess, "/a", ""},
        {"src\\a.h", ConsoleBuild::kNotBuilt, "",
         "コンパイルファイルエラー\r\nコンパイルできるのはソースファイルとリソーススクリプトだけです。\r\nファイル : "
         "src\\a.h\r\n"},
        {"a.c", ConsoleBuild::kNotBuilt, "",
         "コンパイルファイルエラー\r\nプロジェクトにそのファイルがありません。\r\nファイル : a.c\r\n"},
    };
    for (const Case& c : cases) {
        ClearMakeLog();
        // Resetting the console keeps one case's streams from mixing into the next.
        console_ = FakeConsole();
        EXPECT_EQ(Run(std::string("-c ") + c.file), c.exitCode) << c.file;
        EXPECT_EQ(console_.error, c.error) << c.file;
        const std::vector<std::string> calls = MakeCalls();
        if (c.target.empty()) {
            EXPECT_TRUE(calls.empty()) << c.file;
            EXPECT_EQ(console_.output, "") << c.file;
        } else {
            EXPECT_EQ(calls, std::vector<std::string>{MakeCall("Debug", c.target)}) << c.file;
        }
    }
}

// Nothing could be built: the exit code 2 and the window's words on the
// error stream, nothing on the output.
TEST_F(ConsoleBuildTest, WhatBuildsNothing)
{
    // The element line has no tab fields; this is the malformed project of the fourth case.
    RkTest::WriteBytes(folder_ / "bad.nmp", "[Project]\r\nElement1=src\r\n");
    struct Case {
        const char* what;
        std::string arguments;
        std::string project;
        std::string errorStart;
    };
    const Case cases[] = {
        {"a bad command line", "-t all", "demo.nmp",
         "コマンドラインエラー\r\n-t には build、rebuild、clean のいずれかを指定してください。\r\n指定 : all\r\n使い方 : "
         "NemvoBuild.exe [-s 構成名]"},
        {"no settings file", "-settings \"" + (folder_ / "none.ini") + "\"", "demo.nmp",
         "設定ファイル存在エラー\r\nファイルが存在しません。\r\nファイル : " + (folder_ / "none.ini") + "\r\n"},
        {"no project file", "", "none.nmp",
         "プロジェクトファイル存在エラー\r\nファイルが存在しません。\r\nファイル : " + (folder_ / "none.nmp") + "\r\n"},
        {"a malformed project file", "", "bad.nmp",
         "プロジェクトファイルフォーマットエラー\r\nプロジェクトファイルの形式にエラーがありました。\r\n"},
        {"an unknown structure", "-s Test", "demo.nmp",
         "構成エラー\r\nプロジェクトにその名前の構成がありません。\r\n構成 : Test\r\nプロジェクトの構成 : "
         "Debug、Release\r\n"},
    };
    // Each case must end with kNotBuilt, an error text starting with the expected message, and
    // empty output; after all cases, no make call may have happened.
    for (const Case& c : cases) {
        console_ = FakeConsole();
        EXPECT_EQ(Run(c.arguments, c.project), ConsoleBuild::kNotBuilt) << c.what;
        EXPECT_TRUE(console_.error.starts_with(c.errorStart)) << c.what << "\n" << console_.error;
        EXPECT_EQ(console_.output, "") << c.what;
    }
    EXPECT_TRUE(MakeCalls().empty());
}

// Failures of the script and of the make tool reach the error stream in
// the words of their boxes.
TEST_F(ConsoleBuildTest, ScriptAndMakeToolFailures)
{
    // Text that does not parse as script stops the run before any build, with kNotBuilt.
    RkTest::WriteBytes(folder_ / "release.nut", "this is no script");
    EXPECT_EQ(Run("-s Release"), ConsoleBuild::kNotBuilt);
    EXPECT_TRUE(console_.error.starts_with("拡張スクリプトのエラー\r\n拡張スクリプトでエラーがありました。"))
        << console_.error;

    console_ = FakeConsole();
    // A build function returning false fails the build with kBuildFailed; the script's print
    // reaches the output and the error stream stays empty.
    RkTest::WriteBytes(folder_ / "release.nut",
                       "Developer.current_structure.build_functions.first <- function() { print(\"no\\n\"); "
                       "return false; }");
    EXPECT_EQ(Run("-s Release"), ConsoleBuild::kBuildFailed);
    EXPECT_EQ(Output(), "no\r\n\r\nError End. (S sec)");
    EXPECT_EQ(console_.error, "");

    console_ = FakeConsole();
    // The make tool path now names a file that does not exist, so the tool cannot start:
    // kNotBuilt, no output and no log.
    RkTest::WriteBytes(SettingsPath(), "[Compiler]\r\nMakeCommandPathX86=" + (folder_ / "none.exe") + "\r\n");
    EXPECT_EQ(Run(""), ConsoleBuild::kNotBuilt);
    EXPECT_TRUE(console_.error.starts_with("実行ファイルの起動エラー\r\n実行ファイルの起動に失敗しました。\r\n"
                                           "実行ファイル : " +
                                           (folder_ / "none.exe")))
        << console_.error;
    EXPECT_EQ(console_.output, "");
    EXPECT_TRUE(MakeCalls().empty());
}

// A stop ends the make tool and the run with the error result line; one
// that comes before the run has started is not lost.
TEST_F(ConsoleBuildTest, AStopEndsTheRunWithAnError)
{
    // exec lets sleep replace the shell, so the long-running process is the make tool itself; the
    // "started" file tells the test that make is running.
    WriteMakeTool("printf 'started\\n'; : > '" + RkOs::ToPosixPath(folder_ / "started") + "'; exec sleep 60");
    ConsoleBuild build(console_, SettingsPath());
    std::future<int> exitCode =
        std::async(std::launch::async, [&] { return build.Run("b \"" + (folder_ / "demo.nmp") + "\""); });
    // Polling for the file makes Stop arrive while the make tool runs, not before it starts.
    while (!RkOs::Exists(folder_ / "started")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    build.Stop();
    // get waits for the run on the other thread; the output keeps what the tool printed before the
    // stop.
    EXPECT_EQ(exitCode.get(), ConsoleBuild::kBuildFailed);
    EXPECT_EQ(Output(), "started\n\r\nError End. (S sec)");

    console_ = FakeConsole();
    ConsoleBuild stopped(console_, SettingsPath());
    // Run begins after the stop here, so no make output appears, only the blank line and the error
    // result line.
    stopped.Stop();
    EXPECT_EQ(stopped.Run("b \"" + (folder_ / "demo.nmp") + "\""), ConsoleBuild::kBuildFailed);
    EXPECT_EQ(Output(), "\r\nError End. (S sec)");
}

}  // namespace
