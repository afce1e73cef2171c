// NemvoBuild.exe as a build server runs it: the program copied with the
// make tool double into a folder of its own beside its settings file, the
// example project in a folder whose names hold Japanese text and blanks,
// the program started with its output, error and input in pipes, the exit
// code, the streams and the make tool's log checked.

#include "rk_driver.h"
#include "rk_os.h"
#include "rk_path.h"
#include "rk_program_run.h"
#include "rk_string.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using RkTest::ProgramRun;

constexpr unsigned kSuccess = 0;
constexpr unsigned kBuildFailed = 1;
constexpr unsigned kNotBuilt = 2;

std::string Built(const char* linuxPath)
{
    return "Z:" + RkReplaceSeparators(linuxPath, '/', '\\');
}

std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

class NemvoBuildTest : public ::testing::Test {
protected:
    NemvoBuildTest()
    {
        RkTest::MakeDirectory(program_);
        for (const auto& [path, name] : {std::pair{RK_NEMVO_BUILD, "NemvoBuild.exe"},
                                         std::pair{RK_FAKE_NMAKE, "nmake.exe"},
                                         std::pair{RK_ECHO_TARGET, "echo_target.exe"}}) {
            RkTest::WriteBytes(program_ + "\\" + name, RkTest::ReadBytes(Built(path)));
        }
        // The make tool as a command name: the system finds it beside the
        // program that starts it.
        RkTest::WriteBytes(Settings(), "[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n");
        for (const char* folder : {"", "\\src"}) {
            RkTest::MakeDirectory(project_ + folder);
        }
        for (const char* file : {"hello.nmp", "hello.nut", "version.txt", "src\\hello.c", "src\\hello.h",
                                 "src\\hello.rc"}) {
            RkTest::WriteBytes(project_ + "\\" + file,
                               RkTest::ReadBytes(RkTest::SourcePath(std::string("examples/hello/") + file)));
        }
    }

    std::string Settings() const { return program_ + "\\NemvoDeveloper.ini"; }
    void SetMakeScript(const std::string& script) { RkTest::WriteBytes(program_ + "\\nmake-script.txt", script); }

    ProgramRun::Options Arguments(const std::string& options, std::string input = {}) const
    {
        return {.arguments = options + (options.empty() ? "" : " ") + "\"" + projectFile_ + "\"",
                .folder = folder_.Path(),
                .input = std::move(input)};
    }

    // Runs the program to its end and returns its exit code.
    unsigned Build(const std::string& options, std::string input = {})
    {
        ProgramRun run(program_ + "\\NemvoBuild.exe", Arguments(options, std::move(input)));
        const std::optional<std::uint32_t> exitCode = run.WaitForExit();
        output_ = run.Output();
        error_ = run.Error();
        return exitCode.value_or(~0u);
    }

    // The output with the seconds of the result line as "S".
    std::string Output() const
    {
        static const std::regex seconds(R"(End\. \(\d+\.\d\d sec\)$)");
        return std::regex_replace(output_, seconds, "End. (S sec)");
    }

    std::vector<std::string> MakeLog() const
    {
        std::vector<std::string> lines;
        const std::string path = program_ + "\\nmake-log.txt";
        const std::string log = FileExists(path) ? RkTest::ReadBytes(path) : "";
        for (size_t at = 0; at < log.size();) {
            const size_t end = log.find("\r\n", at);
            lines.push_back(log.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    std::string MakeLogLine(const std::string& structure, const std::string& target) const
    {
        return "commandline=\"nmake.exe\" /f \"" + project_ + "\\" + structure + "\\Makefile\" " + target +
               "\tfolder=" + project_;
    }

    RkTest::TemporaryDirectory folder_;
    const std::string program_ = folder_ / "Nemvo";
    const std::string project_ = folder_ / "表示 テスト\\ソフト 作業\\hello";
    const std::string projectFile_ = project_ + "\\hello.nmp";
    std::string output_;
    std::string error_;
};

// The tool's output reaches the standard output while the tool still runs,
// in order, and the result line comes last. Neither the project nor the
// settings file is written.
TEST_F(NemvoBuildTest, StreamsTheMakeToolsOutputAndEndsWithTheResultLine)
{
    SetMakeScript("line first\nuntil go.txt\nline second\n");
    const std::string project = RkTest::ReadBytes(projectFile_);
    const std::string settings = RkTest::ReadBytes(Settings());
    ProgramRun run(program_ + "\\NemvoBuild.exe", Arguments(""));
    ASSERT_TRUE(run.WaitForOutput("first\r\n")) << run.Output() << run.Error();
    EXPECT_EQ(run.Output(), "hello: Debug を作成します\r\nfirst\r\n");
    RkTest::WriteBytes(project_ + "\\go.txt", "");
    EXPECT_EQ(run.WaitForExit(), kSuccess);
    output_ = run.Output();
    EXPECT_EQ(Output(), "hello: Debug を作成します\r\nfirst\r\nsecond\r\n\r\nSuccess End. (S sec)");
    EXPECT_EQ(run.Error(), "");
    EXPECT_EQ(MakeLog(), std::vector<std::string>{MakeLogLine("Debug", "build")});
    EXPECT_TRUE(FileExists(project_ + "\\Debug\\hello.exe"));
    EXPECT_EQ(RkTest::ReadBytes(projectFile_), project);
    EXPECT_EQ(RkTest::ReadBytes(Settings()), settings);
    EXPECT_FALSE(FileExists(program_ + "\\NemvoBuild.ini"));
}

TEST_F(NemvoBuildTest, ExitCodesOfSuccessAndFailure)
{
    SetMakeScript("when clean\nline cleaned\nwhen build\nline src\\hello.c(3): error C2065\nexit 2\n");
    EXPECT_EQ(Build("-t clean"), kSuccess);
    EXPECT_EQ(Output(), "cleaned\r\n\r\nSuccess End. (S sec)");
    EXPECT_EQ(Build("-t rebuild"), kBuildFailed);
    EXPECT_EQ(Output(), "cleaned\r\n\r\nhello: Debug を作成します\r\nsrc\\hello.c(3): error C2065\r\n\r\nError End. (S sec)");
    EXPECT_EQ(error_, "");
    EXPECT_EQ(MakeLog(), (std::vector<std::string>{MakeLogLine("Debug", "clean"), MakeLogLine("Debug", "clean"),
                                                   MakeLogLine("Debug", "build")}));
}

TEST_F(NemvoBuildTest, AStructureByName)
{
    EXPECT_EQ(Build("-s Release"), kSuccess);
    EXPECT_EQ(Output(), "hello: Release を作成します\r\n\r\nSuccess End. (S sec)");
    EXPECT_EQ(MakeLog(), std::vector<std::string>{MakeLogLine("Release", "build")});

    EXPECT_EQ(Build("-s release"), kNotBuilt);
    EXPECT_EQ(error_, Lines({"構成エラー", "プロジェクトにその名前の構成がありません。", "構成 : release",
                             "プロジェクトの構成 : Debug、Release"}));
    EXPECT_EQ(output_, "");
    EXPECT_EQ(MakeLog().size(), 1u);
}

// The same object as F5 on the file in the tree; the file as stored,
// written with other separators and letters.
TEST_F(NemvoBuildTest, CompilesOneFile)
{
    SetMakeScript("line compiling\n");
    EXPECT_EQ(Build("-c src/HELLO.C"), kSuccess);
    EXPECT_EQ(Output(), "compiling\r\n\r\nSuccess End. (S sec)");
    EXPECT_EQ(Build("-s Release -c src\\hello.rc"), kSuccess);
    EXPECT_EQ(MakeLog(), (std::vector<std::string>{MakeLogLine("Debug", "/a Debug\\src\\hello.obj"),
                                                   MakeLogLine("Release", "/a Release\\src\\hello.res")}));

    EXPECT_EQ(Build("-c src\\hello.h"), kNotBuilt);
    EXPECT_EQ(error_, Lines({"コンパイルファイルエラー", "コンパイルできるのはソースファイルとリソーススクリプトだけです。",
                             "ファイル : src\\hello.h"}));
    EXPECT_EQ(MakeLog().size(), 2u);
}

// The hook's print and its refusal: the error result line, no make run.
TEST_F(NemvoBuildTest, AFirstHookThatStopsTheBuild)
{
    RkTest::WriteBytes(project_ + "\\hello.nut",
                       "Developer.current_structure.build_functions.first = function() {\n"
                       "  print(\"stopped by the script\\n\");\n  return false;\n};\n");
    EXPECT_EQ(Build(""), kBuildFailed);
    EXPECT_EQ(Output(), "stopped by the script\r\n\r\nError End. (S sec)");
    EXPECT_EQ(error_, "");
    EXPECT_TRUE(MakeLog().empty());
}

// Ctrl+C typed into the program's console window. The make tool has
// started a child that ignores Ctrl+C and holds the output open: the
// program must end it as well to come to its result line.
TEST_F(NemvoBuildTest, CtrlCStopsTheMakeToolAndItsChildren)
{
    RkTest::WriteBytes(program_ + "\\rk_test_child.exe", RkTest::ReadBytes(Built(RK_TEST_CHILD_PROGRAM)));
    SetMakeScript("line started\nstart rk_test_child.exe sleep=90000\nline child started\nuntil never.txt\n");
    ProgramRun::Options options = Arguments("");
    options.newConsole = true;
    ProgramRun run(program_ + "\\NemvoBuild.exe", options);
    ASSERT_TRUE(run.WaitForOutput("child started\r\n")) << run.Output() << run.Error();
    const RkDriver::Window console = RkDriver::WaitForTopLevel(0, {.className = "WineConsoleClass"});
    console.Activate();
    RkDriver::PressKeys("Ctrl+C");
    // Without the child ended the output would stay open for its 90 seconds.
    EXPECT_EQ(run.WaitForExit(30000), kBuildFailed);
    output_ = run.Output();
    EXPECT_EQ(Output(), "hello: Debug を作成します\r\nstarted\r\nchild started\r\n\r\nError End. (S sec)");
    EXPECT_EQ(run.Error(), "");
}

// A script's question is answered from the standard input; a pipe gets no
// prompt.
TEST_F(NemvoBuildTest, AScriptsQuestionReadsALineOfInput)
{
    RkTest::WriteBytes(project_ + "\\hello.nut",
                       "print(Developer.project_variables_translate(\"[@@user_input@@]\\n\"));\n");
    EXPECT_EQ(Build("", "答え 1\r\nnext\r\n"), kSuccess);
    EXPECT_EQ(Output(), "[答え 1]\r\n\r\nSuccess End. (S sec)");
    EXPECT_EQ(error_, "");
    EXPECT_EQ(Build(""), kSuccess);
    EXPECT_EQ(Output(), "[]\r\n\r\nSuccess End. (S sec)");
}

// Nothing could be built: exit code 2, the window's words on the error
// stream, nothing on the output and no make run.
TEST_F(NemvoBuildTest, WhatBuildsNothing)
{
    EXPECT_EQ(Build("-settings none.ini"), kNotBuilt);
    EXPECT_EQ(error_, Lines({"設定ファイル存在エラー", "ファイルが存在しません。", "ファイル : " + (folder_ / "none.ini")}));
    EXPECT_EQ(output_, "");

    EXPECT_EQ(Build("-t all"), kNotBuilt);
    EXPECT_EQ(error_, Lines({"コマンドラインエラー", "-t には build、rebuild、clean のいずれかを指定してください。",
                             "指定 : all",
                             "使い方 : NemvoBuild.exe [-s 構成名] [-t build|rebuild|clean] [-c ファイル] "
                             "[-settings 設定ファイル] プロジェクトファイル"}));

    RkTest::WriteBytes(project_ + "\\hello.nut", "this is no script");
    EXPECT_EQ(Build(""), kNotBuilt);
    EXPECT_TRUE(error_.starts_with("拡張スクリプトのエラー\r\n拡張スクリプトでエラーがありました。\r\n\r\n")) << error_;
    EXPECT_EQ(output_, "");

    RkTest::WriteBytes(project_ + "\\hello.nut", "");
    RkTest::WriteBytes(project_ + "\\Debug", "a file where the output folder should be");
    EXPECT_EQ(Build(""), kNotBuilt);
    EXPECT_EQ(error_, Lines({"メイクファイル作成エラー", "メイクファイルの作成に失敗しました。",
                             "ディレクトリの作成に失敗しました。", "ディレクトリ : " + project_ + "\\Debug\\src"}));

    RkTest::WriteBytes(Settings(), "[Compiler]\r\nMakeCommandPathX86=none.exe\r\n");
    EXPECT_EQ(Build("-s Release"), kNotBuilt);
    EXPECT_TRUE(error_.starts_with(Lines({"実行ファイルの起動エラー", "実行ファイルの起動に失敗しました。",
                                          "実行ファイル : none.exe"})))
        << error_;
    EXPECT_EQ(output_, "");

    RkOs::Remove(Settings());
    EXPECT_EQ(Build(""), kNotBuilt);
    EXPECT_EQ(error_, Lines({"設定ファイル存在エラー", "ファイルが存在しません。", "ファイル : " + Settings()}));
    EXPECT_TRUE(MakeLog().empty());
}

}  // namespace
