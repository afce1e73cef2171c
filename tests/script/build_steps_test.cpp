// The build steps with a fake site: a make tool that is a small shell script
// logging how it was called, a real runner, recording output boxes and a
// record of the errors the site was asked to show.

#include "build_steps.h"

#include "fake_script_host.h"
#include "rk_os.h"
#include "rk_test_support.h"
#include "script_guard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace NemvoDeveloper;
using NemvoDeveloper::Test::FakeScriptHost;

// A script that prints each hook's call; the hooks answer as their
// defaults would.
constexpr const char* kHookTracer = R"(
print("loaded\n");
local hooks = Developer.current_structure.build_functions;
hooks.first <- function() { print("first\n"); }
hooks.last <- function(result) { print("last\n"); }
hooks.before_compile <- function(path) { print("before_compile " + path + "\n"); }
hooks.after_compile <- function(path, code) { print("after_compile " + path + " " + code + "\n"); }
hooks.before_build <- function() { print("before_build\n"); }
hooks.after_build <- function(code) { print("after_build " + code + "\n"); }
hooks.before_clean <- function() { print("before_clean\n"); }
hooks.after_clean <- function(code) { print("after_clean " + code + "\n"); }
)";

class FakeBuildSite : public BuildSite {
public:
    explicit FakeBuildSite(const std::string& projectPath) : host_(projectPath)
    {
        runner_.SetOnOutput([this](const std::string& text) { host_.Box(ScriptHost::kCompileResult).AppendText(text); });
        runner_.SetOnCreateError([this](const ProcessCreateException&) { ++createErrors_; });
    }

    ScriptHost& GetScriptHost() override { return host_; }
    void ShowError(const std::string& text, const std::string& caption) override
    {
        errors_.emplace_back(caption, text);
    }
    bool CallScript(const std::function<bool()>& call) override
    {
        ++scriptCalls_;
        return call();
    }
    void ShowCompileResult() override { ++shows_; }
    void StartRun(BuildRun run) override
    {
        for (const ProcessRunner::Job& job : run.jobs) {
            started_.push_back(job.createInfo);
        }
        runner_.Start(std::move(run));
    }

    FakeScriptHost host_;
    ProcessRunner runner_;
    std::vector<std::pair<std::string, std::string>> errors_;
    int scriptCalls_ = 0;
    int shows_ = 0;
    int createErrors_ = 0;
    // How the make tool was to start, job by job.
    std::vector<RkProcess::CreateInfo> started_;
};

class BuildStepsTest : public ::testing::Test {
protected:
    BuildStepsTest()
    {
        site_.host_.GetDeveloper().GetSettings().GetCompiler(Platform::X86).MakeCommandPath = folder_ / "make.sh";
        WriteMakeTool("printf 'made %s\\r\\n' \"$3\"");
    }

    // The make tool: logs its target and working folder, then runs the
    // body. (The shell that starts it takes backslashes outside quotes as
    // escapes: the whole argument text is checked where the job starts.)
    void WriteMakeTool(const std::string& body)
    {
        const std::string path = folder_ / "make.sh";
        RkTest::WriteBytes(path, "#!/bin/sh\nprintf '%s|%s\\n' \"$3\" \"$(pwd)\" >> '" +
                                     RkOs::ToPosixPath(folder_ / "make-log.txt") + "'\n" + body + "\n");
        ::chmod(RkOs::ToPosixPath(path).c_str(), 0755);
    }

    void UseScript(const std::string& script)
    {
        RkTest::WriteBytes(folder_ / "hooks.nut", script);
        site_.host_.GetDeveloper().GetCurrentStructure().ExtensionScriptPath = "hooks.nut";
    }

    // Starts the steps and waits for the run's end.
    bool Build(BuildKind kind, const std::string& objectPath = {})
    {
        const bool started = steps_.Start(kind, objectPath);
        site_.runner_.Wait();
        return started;
    }

    // The compile-result text with the seconds of its result line as "S".
    std::string Output()
    {
        static const std::regex seconds(R"(End\. \(\d+\.\d\d sec\)$)");
        return std::regex_replace(site_.host_.Box(ScriptHost::kCompileResult).Text(), seconds, "End. (S sec)");
    }

    void ClearMakeLog()
    {
        if (RkOs::Exists(folder_ / "make-log.txt")) {
            RkOs::Remove(folder_ / "make-log.txt");
        }
    }

    // The make tool's calls: its target, then its working folder.
    std::vector<std::string> MakeCalls()
    {
        std::vector<std::string> calls;
        const std::string log = RkOs::ReadFile(folder_ / "make-log.txt").value_or("");
        for (size_t at = 0; at < log.size();) {
            const size_t end = log.find('\n', at);
            calls.push_back(log.substr(at, end - at));
            at = end + 1;
        }
        return calls;
    }

    std::string MakeCall(const std::string& target)
    {
        return target + "|" + RkOs::ToPosixPath(folder_.Path());
    }

    RkTest::TemporaryDirectory folder_;
    FakeBuildSite site_{folder_ / "demo.nmp"};
    BuildSteps steps_{site_};
};

TEST(BuildResultLineTest, KindAndSecondsWithTwoDecimals)
{
    EXPECT_EQ(BuildResultLine(true, 1.234), "\r\nSuccess End. (1.23 sec)");
    EXPECT_EQ(BuildResultLine(false, 0), "\r\nError End. (0.00 sec)");
    EXPECT_EQ(BuildResultLine(false, 12.5), "\r\nError End. (12.50 sec)");
}

// Without a script: the make tool's output, then the result line; the tool
// ran in the project folder with the Makefile written before it.
TEST_F(BuildStepsTest, MakeWithoutScript)
{
    site_.host_.Box(ScriptHost::kCompileResult).AppendText("old text");
    EXPECT_TRUE(Build(BuildKind::kMake));
    EXPECT_EQ(Output(), "made build\r\n\r\nSuccess End. (S sec)");
    EXPECT_EQ(site_.host_.Box(ScriptHost::kCompileResult).Clears(), 1);
    EXPECT_EQ(MakeCalls(), std::vector<std::string>{MakeCall("build")});
    ASSERT_EQ(site_.started_.size(), 1u);
    EXPECT_EQ(site_.started_[0].MakeCommandLine(),
              "\"" + (folder_ / "make.sh") + "\" /f \"" + (folder_ / "Debug\\Makefile") + "\" build");
    EXPECT_TRUE(RkOs::ReadFile(folder_ / "Debug\\Makefile").has_value());
    EXPECT_EQ(site_.shows_, 1);
    EXPECT_TRUE(site_.errors_.empty());
    EXPECT_EQ(steps_.GetResult(), true);
}

// Each kind: its make targets in order, and the script's hooks around them
// and around the whole run; every hook is called through the site.
TEST_F(BuildStepsTest, EachKindRunsItsTargetsWithTheHooksAround)
{
    struct Case {
        BuildKind kind;
        std::vector<std::string> targets;
        std::string output;
        int scriptCalls;
    };
    const Case cases[] = {
        {BuildKind::kCompile,
         {"/a Debug\\src\\a.obj"},
         "loaded\r\nfirst\r\nbefore_compile Debug\\src\\a.obj\r\nmade /a\r\n"
         "after_compile Debug\\src\\a.obj 0\r\nlast\r\n\r\nSuccess End. (S sec)",
         4},
        {BuildKind::kMake,
         {"build"},
         "loaded\r\nfirst\r\nbefore_build\r\nmade build\r\nafter_build 0\r\nlast\r\n\r\nSuccess End. (S sec)",
         4},
        {BuildKind::kRebuild,
         {"clean", "build"},
         "loaded\r\nfirst\r\nbefore_clean\r\nmade clean\r\nafter_clean 0\r\n\r\nbefore_build\r\nmade build\r\n"
         "after_build 0\r\nlast\r\n\r\nSuccess End. (S sec)",
         6},
        {BuildKind::kClean,
         {"clean"},
         "loaded\r\nfirst\r\nbefore_clean\r\nmade clean\r\nafter_clean 0\r\nlast\r\n\r\nSuccess End. (S sec)",
         4},
    };
    UseScript(kHookTracer);
    for (const Case& c : cases) {
        ClearMakeLog();
        site_.scriptCalls_ = 0;
        EXPECT_TRUE(Build(c.kind, "Debug\\src\\a.obj"));
        EXPECT_EQ(Output(), c.output);
        std::vector<std::string> calls;
        std::vector<std::string> arguments;
        for (const std::string& target : c.targets) {
            calls.push_back(MakeCall(target.substr(0, target.find(' '))));
            arguments.push_back("/f \"" + (folder_ / "Debug\\Makefile") + "\" " + target);
        }
        EXPECT_EQ(MakeCalls(), calls);
        std::vector<std::string> started;
        for (const RkProcess::CreateInfo& info : site_.started_) {
            started.push_back(info.arguments);
            EXPECT_EQ(info.filename, folder_ / "make.sh");
            EXPECT_EQ(info.currentDirectory, folder_.Path());
            EXPECT_EQ(info.showState, 0);
        }
        EXPECT_EQ(started, arguments);
        site_.started_.clear();
        EXPECT_EQ(site_.scriptCalls_, c.scriptCalls);
        EXPECT_EQ(steps_.GetResult(), true);
    }
}

// What ends a run with an error: a false hook (the rest does not run), a
// failing make tool, a script error in a hook, a stop.
TEST_F(BuildStepsTest, WhatEndsARunWithAnError)
{
    struct Case {
        const char* what;
        std::string script;
        std::string makeTool;
        std::string output;
        size_t makeCalls;
        size_t errors;
    };
    const Case cases[] = {
        {"first says no", "Developer.current_structure.build_functions.first <- function() { return false; }",
         "true", "\r\nError End. (S sec)", 0, 0},
        {"last says no", "Developer.current_structure.build_functions.last <- function(r) { return false; }",
         "printf 'made\\r\\n'", "made\r\n\r\nmade\r\n\r\nError End. (S sec)", 2, 0},
        {"clean fails", "", "printf 'failed %s\\r\\n' \"$3\"; exit 2", "failed clean\r\n\r\n\r\nError End. (S sec)", 1,
         0},
        {"a hook raises",
         "Developer.current_structure.build_functions.before_build <- function() { throw \"no build\"; }",
         "printf 'made %s\\r\\n' \"$3\"", "made clean\r\n\r\n\r\nError End. (S sec)", 1, 1},
    };
    for (const Case& c : cases) {
        ClearMakeLog();
        site_.errors_.clear();
        UseScript(c.script);
        WriteMakeTool(c.makeTool);
        EXPECT_TRUE(Build(BuildKind::kRebuild)) << c.what;
        EXPECT_EQ(Output(), c.output) << c.what;
        EXPECT_EQ(MakeCalls().size(), c.makeCalls) << c.what;
        EXPECT_EQ(steps_.GetResult(), false) << c.what;
        ASSERT_EQ(site_.errors_.size(), c.errors) << c.what;
    }
    EXPECT_EQ(site_.errors_[0].first, kScriptErrorCaption);
    EXPECT_NE(site_.errors_[0].second.find("no build"), std::string::npos) << site_.errors_[0].second;
}

TEST_F(BuildStepsTest, AStoppedRunEndsWithAnErrorWithoutAskingLast)
{
    UseScript("Developer.current_structure.build_functions.last <- function(r) { print(\"last\\n\"); }");
    // The shell becomes the sleep, so that stopping the tool ends its output.
    WriteMakeTool("printf 'started\\r\\n'; : > '" + RkOs::ToPosixPath(folder_ / "started") + "'; exec sleep 60");
    ASSERT_TRUE(steps_.Start(BuildKind::kMake));
    while (!RkOs::Exists(folder_ / "started")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    site_.runner_.Stop();
    site_.runner_.Wait();
    EXPECT_EQ(Output(), "started\r\n\r\nError End. (S sec)");
    EXPECT_EQ(steps_.GetResult(), false);
}

// A project script that does not load, a Makefile that cannot be written:
// shown with their captions, and nothing runs.
TEST_F(BuildStepsTest, FailuresBeforeTheRunAreShownAndNothingStarts)
{
    UseScript("print(\"loading\\n\"); throw \"broken\";");
    EXPECT_FALSE(Build(BuildKind::kMake));
    ASSERT_EQ(site_.errors_.size(), 1u);
    EXPECT_EQ(site_.errors_[0].first, kScriptErrorCaption);
    EXPECT_TRUE(site_.errors_[0].second.starts_with("拡張スクリプトでエラーがありました。")) << site_.errors_[0].second;
    EXPECT_EQ(Output(), "loading\r\n");

    site_.errors_.clear();
    UseScript("");
    RkTest::WriteBytes(folder_ / "Debug", "a file where the output folder should be");
    EXPECT_FALSE(Build(BuildKind::kMake));
    ASSERT_EQ(site_.errors_.size(), 1u);
    EXPECT_EQ(site_.errors_[0].first, "メイクファイル作成エラー");
    EXPECT_TRUE(site_.errors_[0].second.starts_with("メイクファイルの作成に失敗しました。")) << site_.errors_[0].second;

    EXPECT_TRUE(MakeCalls().empty());
    EXPECT_EQ(Output(), "");
    EXPECT_FALSE(site_.runner_.IsRunning());
    EXPECT_EQ(steps_.GetResult(), std::nullopt);
}

// A make tool that cannot be started leaves the run without a result line.
TEST_F(BuildStepsTest, AMakeToolThatCannotStartGivesNoResult)
{
    site_.host_.GetDeveloper().GetSettings().GetCompiler(Platform::X86).MakeCommandPath = folder_ / "missing.exe";
    EXPECT_TRUE(Build(BuildKind::kMake));
    EXPECT_EQ(site_.createErrors_, 1);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(steps_.GetResult(), std::nullopt);
}

// The Makefile is written with the make commands the freshly run script
// adds, and each build runs the script anew.
TEST_F(BuildStepsTest, TheMakefileTakesTheScriptsMakeCommands)
{
    UseScript("local e = MakeCommandEntry(\"docs\"); e.included_in_build = true; e.commands.append(\"echo docs\");"
              "Developer.current_structure.additional_make_commands.append(e);");
    EXPECT_TRUE(Build(BuildKind::kMake));
    EXPECT_NE(RkOs::ReadFile(folder_ / "Debug\\Makefile")->find("echo docs"), std::string::npos);
    UseScript("");
    EXPECT_TRUE(Build(BuildKind::kMake));
    EXPECT_EQ(RkOs::ReadFile(folder_ / "Debug\\Makefile")->find("echo docs"), std::string::npos);
}

}  // namespace
