#include "process_runner.h"

#include "rk_child_process_support.h"
#include "rk_flood_pattern.h"
#include "rk_string.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using NemvoDeveloper::ProcessCreateException;
using NemvoDeveloper::ProcessRunner;

ProcessRunner::Job ChildJob(const std::string& arguments)
{
    RkProcess::CreateInfo info(RkTest::TestChildPath());
    info.arguments = arguments;
    return ProcessRunner::Job(info);
}

// Wires every callback of a runner to a log of what happened, in order.
// The worker writes it; the test reads it after Wait().
class RunLog {
public:
    explicit RunLog(ProcessRunner& runner, bool beforeRunAnswer = true)
    {
        runner.SetOnBegin([this] { events.push_back("begin"); });
        runner.SetBeforeRun([this, beforeRunAnswer] {
            events.push_back("before run");
            return beforeRunAnswer;
        });
        runner.SetOnOutput([this](const std::string& text) {
            output += text;
            chunks.push_back(text);
        });
        runner.SetOnEnd([this](bool stopped) { events.push_back(stopped ? "end stopped" : "end"); });
        runner.SetOnCreateError([this](const ProcessCreateException& exception) {
            events.push_back("create error");
            createError.emplace(exception);
        });
        runner.SetOnFinally([this] { events.push_back("finally"); });
    }

    // Job hooks that log and answer as told (after job: as an empty hook
    // would when no answer is given).
    void HookJob(ProcessRunner::Job& job, int index, bool beforeAnswer = true,
                 std::optional<bool> afterAnswer = std::nullopt)
    {
        const std::string name = "job " + std::to_string(index);
        job.beforeJob = [this, name, beforeAnswer] {
            events.push_back("before " + name);
            return beforeAnswer;
        };
        job.afterJob = [this, name, afterAnswer](std::uint32_t exitCode) {
            events.push_back("after " + name + ": " + std::to_string(exitCode));
            return afterAnswer.value_or(exitCode == 0);
        };
    }

    std::vector<std::string> events;
    std::string output;
    std::vector<std::string> chunks;
    std::optional<ProcessCreateException> createError;
};

using Events = std::vector<std::string>;

void RunToEnd(ProcessRunner& runner)
{
    runner.Start();
    runner.Wait();
}

TEST(ProcessRunnerTest, OutputAndErrorArriveInOrder)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.GetJobs().push_back(ChildJob("out=one err=two out=three err=four"));
    log.HookJob(runner.GetJobs()[0], 0);
    RunToEnd(runner);
    EXPECT_EQ(log.output, "onetwothreefour");
    EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0", "after job 0: 0", "end", "finally"}));
}

TEST(ProcessRunnerTest, ZeroByteCutsItsChunk)
{
    const std::pair<std::string, std::string> cases[] = {
        {"abc%00def", "abc"},
        {"%00xyz", ""},
        {"ab%00%00", "ab"},
    };
    for (const auto& [text, expected] : cases) {
        ProcessRunner runner;
        RunLog log(runner);
        runner.GetJobs().push_back(ChildJob("out=" + text));
        RunToEnd(runner);
        EXPECT_EQ(log.output, expected) << text;
    }
}

// Japanese output cut between reads: a piece that ended on the lead byte
// of a character would show a broken character and a stray one.
TEST(ProcessRunnerTest, PiecesEndBetweenCharacters)
{
    const std::string a1023(1023, 'a');
    struct Case {
        const char* name;
        std::string arguments;
        std::string output;
    };
    const Case cases[] = {
        // 日本語 is 93 FA 96 7B 8C EA: the child flushes after the lead byte
        // of 本 and waits. 日 ends in FA, which looks like a lead byte.
        {"waiting after a lead byte", "out=%93%FA%96 sleep=500 out=%7B%8C%EA", "日本語"},
        {"waiting after a trail byte in the lead range", "out=%93%FA sleep=500 out=%96%7B", "日本"},
        {"a lead byte at the end of a full read", "out=" + a1023 + "%93%FA%96%7B", a1023 + "日本"},
        // The child's own broken character stays as it came.
        {"a lead byte that ends the output", "out=ab%93", "ab\x93"},
        {"a zero byte after a waiting lead byte", "out=x%93 sleep=500 out=%FA%00y", "x日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRunner runner;
        RunLog log(runner);
        runner.GetJobs().push_back(ChildJob(c.arguments));
        RunToEnd(runner);
        EXPECT_EQ(log.output, c.output);
        for (size_t i = 0; i < log.chunks.size(); ++i) {
            const std::string& chunk = log.chunks[i];
            EXPECT_LE(chunk.size(), 1024u);
            if (i + 1 < log.chunks.size()) {
                EXPECT_EQ(RkWholeCharactersLength(chunk), chunk.size()) << ::testing::PrintToString(log.chunks);
            }
        }
    }
}

TEST(ProcessRunnerTest, EndOfOutputOnlyAfterTheGrandchildHasEnded)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.GetJobs().push_back(ChildJob("out=child spawn sleep=700 out=grandchild"));
    RunToEnd(runner);
    EXPECT_EQ(log.output, "childgrandchild");
    EXPECT_EQ(log.events.back(), "finally");
}

TEST(ProcessRunnerTest, FiftyMebibytesPassInOrderInChunksOfAtMost1024Bytes)
{
    constexpr size_t kTotal = 50u << 20;
    ProcessRunner runner;
    RkFloodPattern expected;
    size_t received = 0;
    size_t mismatches = 0;
    size_t oversizedChunks = 0;
    std::vector<char> expectedChunk;
    runner.SetOnOutput([&](const std::string& text) {
        expectedChunk.resize(text.size());
        expected.Fill(expectedChunk.data(), expectedChunk.size());
        mismatches += text.compare(0, text.size(), expectedChunk.data(), expectedChunk.size()) != 0;
        oversizedChunks += text.size() > 1024;
        received += text.size();
    });
    runner.GetJobs().push_back(ChildJob("flood=50"));
    RunToEnd(runner);
    EXPECT_EQ(received, kTotal);
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(oversizedChunks, 0u);
}

// With no after hook, a job goes on exactly when its exit code is 0.
TEST(ProcessRunnerTest, ExitCodesDecideWhenNoAfterHookIsSet)
{
    struct Case {
        std::uint32_t first;
        std::uint32_t second;
        std::string output;
        std::string end;
    };
    const Case cases[] = {
        {0, 0, "j0j1", "end"},
        {1, 0, "j0", "end stopped"},
        {0, 3, "j0j1", "end stopped"},
    };
    for (const Case& c : cases) {
        ProcessRunner runner;
        RunLog log(runner);
        runner.GetJobs().push_back(ChildJob("out=j0 exit=" + std::to_string(c.first)));
        runner.GetJobs().push_back(ChildJob("out=j1 exit=" + std::to_string(c.second)));
        RunToEnd(runner);
        EXPECT_EQ(log.output, c.output);
        EXPECT_EQ(log.events, (Events{"begin", "before run", c.end, "finally"}));
    }
}

TEST(ProcessRunnerTest, EmptyCallbacksStopAtANonZeroExitCode)
{
    ProcessRunner runner;
    runner.GetJobs().push_back(ChildJob("exit=1"));
    runner.GetJobs().push_back(ChildJob(""));
    RunToEnd(runner);
    EXPECT_TRUE(runner.GetJobs()[0].process.IsCreated());
    EXPECT_EQ(runner.GetJobs()[0].process.GetExitCode(), 1u);
    EXPECT_FALSE(runner.GetJobs()[1].process.IsCreated());
}

TEST(ProcessRunnerTest, HooksStopTheRun)
{
    struct Case {
        const char* name;
        bool beforeRun;
        bool beforeSecondJob;
        std::optional<bool> afterFirstJob;
        const char* firstJob;
        std::string output;
        Events events;
    };
    const Case cases[] = {
        {"before run false", false, true, std::nullopt, "out=j0", "",
         {"begin", "before run", "end stopped", "finally"}},
        {"before job false", true, false, std::nullopt, "out=j0", "j0",
         {"begin", "before run", "before job 0", "after job 0: 0", "before job 1", "end stopped", "finally"}},
        {"after job false", true, true, false, "out=j0", "j0",
         {"begin", "before run", "before job 0", "after job 0: 0", "end stopped", "finally"}},
        {"after job true on exit 5", true, true, true, "out=j0 exit=5", "j0j1",
         {"begin", "before run", "before job 0", "after job 0: 5", "before job 1", "after job 1: 0", "end",
          "finally"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRunner runner;
        RunLog log(runner, c.beforeRun);
        runner.GetJobs().push_back(ChildJob(c.firstJob));
        runner.GetJobs().push_back(ChildJob("out=j1"));
        log.HookJob(runner.GetJobs()[0], 0, true, c.afterFirstJob);
        log.HookJob(runner.GetJobs()[1], 1, c.beforeSecondJob);
        RunToEnd(runner);
        EXPECT_EQ(log.output, c.output);
        EXPECT_EQ(log.events, c.events);
    }
}

TEST(ProcessRunnerTest, StartErrorEndsTheRunWithoutOnEnd)
{
    RkTest::TemporaryDirectory folder;
#ifdef _WIN32
    const std::string bareName = "cmd.exe";
#else
    const std::string bareName = "sh";
#endif
    struct Case {
        std::string filename;
        bool searchPath;
        int errorCode;  // 0: any
    };
    const Case cases[] = {
        {folder / "missing.exe", true, 2},
        {bareName, false, 2},
        {"", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename);
        ProcessRunner runner;
        RunLog log(runner);
        RkProcess::CreateInfo info(c.filename);
        info.arguments = "x";
        info.searchPath = c.searchPath;
        runner.GetJobs().push_back(ProcessRunner::Job(info));
        runner.GetJobs().push_back(ChildJob("out=never"));
        log.HookJob(runner.GetJobs()[0], 0);
        log.HookJob(runner.GetJobs()[1], 1);
        RunToEnd(runner);
        EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0", "create error", "finally"}));
        EXPECT_EQ(log.output, "");
        ASSERT_TRUE(log.createError.has_value());
        const RkProcess::CreateInfo& failed = log.createError->GetCreateInfo();
        EXPECT_EQ(failed.filename, c.filename);
        EXPECT_EQ(failed.arguments, "x");
        EXPECT_EQ(failed.searchPath, c.searchPath);
        EXPECT_TRUE(failed.inheritHandles);
        EXPECT_TRUE(failed.useStdHandles);
        if (c.errorCode != 0) {
            EXPECT_EQ(log.createError->GetErrorCode(), c.errorCode);
        }
        EXPECT_FALSE(runner.GetJobs()[0].process.IsCreated());
        EXPECT_FALSE(runner.GetJobs()[1].process.IsCreated());
    }
}

// Nothing but a start error has its own callback: any other failure that
// leaves a hook or callback ends the run as failed, is told to on error with
// its user text and still runs on finally.
TEST(ProcessRunnerTest, OtherFailuresEndTheRunAndReachOnError)
{
    enum class Where { kBeforeRun, kAfterJob, kOutput, kEnd, kCreateError, kFinally };
    struct Case {
        const char* name;
        Where where;
        std::function<void()> fail;
        std::string firstJob;
        Events events;
    };
    const std::string internal = "class RkInternalException : process_runner_test(7)";
    const Case cases[] = {
        {"before run", Where::kBeforeRun, [] { throw RkInternalException("process_runner_test", 7); }, "out=x",
         {"begin", "error: " + internal, "finally"}},
        {"after job", Where::kAfterJob,
         [] { throw NemvoDeveloper::MakeFileCreateException("detail"); }, "out=x",
         {"begin", "before run", "error: メイクファイルの作成に失敗しました。\r\ndetail", "finally"}},
        {"output", Where::kOutput, [] { throw std::runtime_error("output"); }, "out=x",
         {"begin", "before run", "error: output", "finally"}},
        {"on end", Where::kEnd, [] { throw std::runtime_error("end"); }, "out=x",
         {"begin", "before run", "error: end", "finally"}},
        {"on create error", Where::kCreateError, [] { throw std::runtime_error("box"); }, "",
         {"begin", "before run", "error: box", "finally"}},
        {"on finally", Where::kFinally, [] { throw std::runtime_error("finally"); }, "out=x",
         {"begin", "before run", "end", "finally", "error: finally"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRunner runner;
        Events events;
        const auto at = [&c](Where where) {
            if (where == c.where) {
                c.fail();
            }
        };
        runner.SetOnBegin([&] { events.push_back("begin"); });
        runner.SetBeforeRun([&] {
            at(Where::kBeforeRun);
            events.push_back("before run");
            return true;
        });
        runner.SetOnOutput([&](const std::string&) { at(Where::kOutput); });
        runner.SetOnEnd([&](bool) {
            at(Where::kEnd);
            events.push_back("end");
        });
        runner.SetOnCreateError([&](const ProcessCreateException&) { at(Where::kCreateError); });
        runner.SetOnFinally([&] {
            events.push_back("finally");
            at(Where::kFinally);
        });
        runner.SetOnError([&](const std::string& text) { events.push_back("error: " + text); });
        ProcessRunner::Job job =
            c.firstJob.empty() ? ProcessRunner::Job(RkProcess::CreateInfo("")) : ChildJob(c.firstJob);
        job.afterJob = [&](std::uint32_t) {
            at(Where::kAfterJob);
            return true;
        };
        runner.GetJobs().push_back(std::move(job));
        RunToEnd(runner);
        EXPECT_EQ(events, c.events);
        const std::shared_ptr<RkPipe>& pipe = runner.GetJobs()[0].outputPipe;
        ASSERT_EQ(pipe != nullptr, c.where != Where::kBeforeRun);
        if (pipe) {
            EXPECT_FALSE(pipe->GetReadHandle().IsValid());
            EXPECT_FALSE(pipe->GetWriteHandle().IsValid());
        }
    }
}

// Without on error a failure ends the run just the same.
TEST(ProcessRunnerTest, FailureWithoutOnErrorStillRunsOnFinally)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.SetBeforeRun([]() -> bool { throw std::runtime_error("before run"); });
    runner.GetJobs().push_back(ChildJob("out=never"));
    RunToEnd(runner);
    EXPECT_EQ(log.events, (Events{"begin", "finally"}));
    EXPECT_FALSE(runner.GetJobs()[0].process.IsCreated());
}

// Collects a run's output and tells when its child has written "started".
class StartSignal {
public:
    explicit StartSignal(ProcessRunner& runner)
    {
        runner.SetOnOutput([this](const std::string& text) {
            output += text;
            if (output == "started") {
                started_.set_value();
            }
        });
    }
    bool Wait() { return started_.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready; }

    std::string output;

private:
    std::promise<void> started_;
};

// What the kill command does: terminate the running job's child from
// another thread while the worker reads its output.
TEST(ProcessRunnerTest, TerminatedChildEndsTheJobWithItsCode)
{
    ProcessRunner runner;
    RunLog log(runner);
    StartSignal started(runner);
    runner.GetJobs().push_back(ChildJob("out=started sleep=60000"));
    log.HookJob(runner.GetJobs()[0], 0);
    runner.Start();
    ASSERT_TRUE(started.Wait());
    RkProcess& child = runner.GetJobs()[0].process;
    ASSERT_TRUE(child.IsCreated());
    EXPECT_FALSE(child.HasExited());
    child.Terminate(5);
    runner.Wait();
    EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0", "after job 0: 5", "end stopped", "finally"}));
}

// Closing the program stops a run from the user-interface thread: the
// child ends at once, and neither its after hook nor a later job runs.
TEST(ProcessRunnerTest, StopEndsTheChildAndTheRun)
{
    ProcessRunner runner;
    RunLog log(runner);
    StartSignal started(runner);
    runner.GetJobs().push_back(ChildJob("out=started sleep=60000"));
    runner.GetJobs().push_back(ChildJob("out=never"));
    log.HookJob(runner.GetJobs()[0], 0);
    log.HookJob(runner.GetJobs()[1], 1);
    runner.Start();
    ASSERT_TRUE(started.Wait());
    EXPECT_TRUE(runner.IsRunning());
    runner.Stop();
    runner.Wait();
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0", "end stopped", "finally"}));
    EXPECT_TRUE(runner.GetJobs()[0].process.HasExited());
    EXPECT_FALSE(runner.GetJobs()[1].process.IsCreated());

    // A stop counts for its run only; one while idle changes nothing.
    runner.Stop();
    log.events.clear();
    started.output.clear();
    runner.GetJobs().erase(runner.GetJobs().begin());
    RunToEnd(runner);
    EXPECT_EQ(started.output, "never");
    EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 1", "after job 1: 0", "end", "finally"}));
}

// A stop that comes before the child has started keeps it from starting.
TEST(ProcessRunnerTest, StopBeforeTheChildStartsKeepsItFromStarting)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.SetBeforeRun([&runner, &log] {
        log.events.push_back("before run");
        runner.Stop();
        return true;
    });
    runner.GetJobs().push_back(ChildJob("out=never"));
    RunToEnd(runner);
    EXPECT_EQ(log.output, "");
    EXPECT_FALSE(runner.GetJobs()[0].process.IsCreated());
    EXPECT_EQ(log.events, (Events{"begin", "before run", "end stopped", "finally"}));
    EXPECT_FALSE(runner.IsRunning());
}

// Kill and a second execute: the running child ends with the code given,
// and the run goes on as if the child had ended so by itself.
TEST(ProcessRunnerTest, TerminateChildEndsOnlyARunningChild)
{
    ProcessRunner runner;
    RunLog log(runner);
    EXPECT_FALSE(runner.TerminateChild(0));
    StartSignal started(runner);
    runner.GetJobs().push_back(ChildJob("out=started sleep=60000"));
    runner.GetJobs().push_back(ChildJob("out=second"));
    log.HookJob(runner.GetJobs()[0], 0);
    log.HookJob(runner.GetJobs()[1], 1);
    runner.Start();
    ASSERT_TRUE(started.Wait());
    EXPECT_TRUE(runner.TerminateChild(0));
    runner.Wait();
    EXPECT_EQ(started.output, "startedsecond");
    EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0", "after job 0: 0", "before job 1",
                                  "after job 1: 0", "end", "finally"}));
    EXPECT_FALSE(runner.TerminateChild(0));
}

// The child has ended, but what it started still holds its output open: no
// child runs any more, and the run goes on reading.
TEST(ProcessRunnerTest, TerminateChildLeavesARunWhoseChildHasEnded)
{
    ProcessRunner runner;
    RunLog log(runner);
    StartSignal started(runner);
    runner.GetJobs().push_back(ChildJob("out=started spawn sleep=1500 out=done"));
    runner.Start();
    ASSERT_TRUE(started.Wait());
    runner.GetJobs()[0].process.Wait();
    EXPECT_FALSE(runner.TerminateChild(0));
    runner.Wait();
    EXPECT_EQ(started.output, "starteddone");
    EXPECT_EQ(log.events, (Events{"begin", "before run", "end", "finally"}));
}

#ifdef _WIN32
// 259 is also the code the system reports for a child that still runs.
TEST(ProcessRunnerTest, ChildEndingWithTheStillRunningCodeHasEnded)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.SetOnError([&log](const std::string& text) { log.events.push_back("error: " + text); });
    runner.GetJobs().push_back(ChildJob("out=x exit=259"));
    log.HookJob(runner.GetJobs()[0], 0, true, true);
    RunToEnd(runner);
    EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0", "after job 0: 259", "end", "finally"}));
    EXPECT_FALSE(runner.TerminateChild(0));
    EXPECT_TRUE(runner.GetJobs()[0].process.HasExited());
}
#endif

// Closing the program: the run lets go at once, whatever its child, what
// that started and its unread input do; the children run on.
TEST(ProcessRunnerTest, AbandonedRunEndsAtOnceAndLeavesItsChildrenRunning)
{
    struct Case {
        const char* name;
        std::string arguments;
        bool usesInput;
    };
    const Case cases[] = {
        {"a child that runs on", "out=started sleep=60000", false},
        {"a child that left a program holding its output", "out=started spawn sleep=3000", false},
        {"a child that reads none of its input", "out=started sleep=60000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRunner runner;
        RunLog log(runner);
        StartSignal started(runner);
        runner.GetJobs().push_back(ChildJob(c.arguments));
        ProcessRunner::Job& job = runner.GetJobs()[0];
        log.HookJob(job, 0);
        job.usesInput = c.usesInput;
        job.writeInput = [](ProcessRunner::InputSender send) { send(std::string(1 << 20, 'x')); };
        job.inputFinished = [&log] { log.events.push_back("input finished"); };
        runner.Start();
        ASSERT_TRUE(started.Wait());
        runner.Abandon();
        runner.Wait();
        EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0"}));
        EXPECT_FALSE(job.outputPipe->GetReadHandle().IsValid());
        if (c.usesInput) {
            EXPECT_FALSE(job.inputPipe->GetWriteHandle().IsValid());
        }
        // The child that starts a program ends by itself once that start is
        // done; ended in the middle of it, the half-made program would never
        // run (under Wine it hangs, holding the test's own output).
        if (c.arguments.find("spawn") != std::string::npos) {
            job.process.Wait();
        } else if (!job.process.HasExited()) {
            job.process.Terminate(0);
        }
    }
}

TEST(ProcessRunnerTest, AbandonWhileIdleChangesNothing)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.Abandon();
    runner.GetJobs().push_back(ChildJob("out=a"));
    RunToEnd(runner);
    runner.Abandon();
    RunToEnd(runner);
    EXPECT_EQ(log.output, "aa");
    EXPECT_EQ(log.events, (Events{"begin", "before run", "end", "finally", "begin", "before run", "end", "finally"}));
}

// A child that reads its input only after a while: everything sent
// meanwhile, far more than the pipe holds, reaches it once and in order,
// and its output is read all the while.
TEST(ProcessRunnerTest, InputWaitsForTheChildInOrder)
{
    // More than the input and the output pipe hold together, so that a
    // worker that waited for its writes would never read the output.
    constexpr int kLines = 2000;
    std::string expected;
    for (int i = 0; i < kLines; ++i) {
        expected += "line " + std::to_string(i) + std::string(100, '.') + "\n";
    }
    ProcessRunner runner;
    RunLog log(runner);
    runner.GetJobs().push_back(ChildJob("sleep=1000 copy=" + std::to_string(expected.size()) + " out=done"));
    ProcessRunner::Job& job = runner.GetJobs()[0];
    job.usesInput = true;
    job.writeInput = [&log](ProcessRunner::InputSender send) {
        for (int i = 0; i < kLines; ++i) {
            send("line " + std::to_string(i) + std::string(100, '.') + "\n");
        }
        log.events.push_back("all sent");
    };
    log.HookJob(job, 0);
    RunToEnd(runner);
    EXPECT_EQ(log.output, expected + "done");
    EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0", "all sent", "after job 0: 0", "end",
                                  "finally"}));
}

// The owner asks this before it replaces the job list: the run is not over
// when its child has ended, only when its worker has.
TEST(ProcessRunnerTest, RunningUntilTheWorkerHasEnded)
{
    ProcessRunner runner;
    EXPECT_FALSE(runner.IsRunning());
    std::promise<void> finallyEntered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    runner.SetOnFinally([&finallyEntered, released] {
        finallyEntered.set_value();
        released.wait();
    });
    runner.GetJobs().push_back(ChildJob("out=x"));
    runner.Start();
    ASSERT_EQ(finallyEntered.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(runner.GetJobs()[0].process.HasExited());
    EXPECT_TRUE(runner.IsRunning());
    release.set_value();
    runner.Wait();
    EXPECT_FALSE(runner.IsRunning());
}

TEST(ProcessRunnerTest, InputReachesTheChild)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.GetJobs().push_back(ChildJob("lines=2 out=done"));
    ProcessRunner::Job& job = runner.GetJobs()[0];
    job.usesInput = true;
    bool inputOpenAtFinish = false;
    job.writeInput = [&log](ProcessRunner::InputSender send) {
        log.events.push_back("write input");
        send("hello\n");
        send("world\n");
    };
    job.inputFinished = [&] {
        log.events.push_back("input finished");
        inputOpenAtFinish = runner.GetJobs()[0].inputPipe->GetWriteHandle().IsValid();
    };
    log.HookJob(job, 0);
    RunToEnd(runner);
    EXPECT_EQ(log.output, "hello\nworld\ndone");
    EXPECT_EQ(log.events, (Events{"begin", "before run", "before job 0", "write input", "input finished",
                                  "after job 0: 0", "end", "finally"}));
    EXPECT_TRUE(inputOpenAtFinish);
    EXPECT_FALSE(job.inputPipe->GetWriteHandle().IsValid());
    EXPECT_FALSE(job.inputPipe->GetReadHandle().IsValid());
    EXPECT_FALSE(job.outputPipe->GetReadHandle().IsValid());
    EXPECT_FALSE(job.outputPipe->GetWriteHandle().IsValid());
}

TEST(ProcessRunnerTest, JobWithoutInputIgnoresTheInputHooks)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.GetJobs().push_back(ChildJob("out=x"));
    ProcessRunner::Job& job = runner.GetJobs()[0];
    job.writeInput = [&log](ProcessRunner::InputSender) { log.events.push_back("write input"); };
    job.inputFinished = [&log] { log.events.push_back("input finished"); };
    RunToEnd(runner);
    EXPECT_EQ(log.events, (Events{"begin", "before run", "end", "finally"}));
    EXPECT_EQ(job.inputPipe, nullptr);
}

TEST(ProcessRunnerTest, SameJobsRunAgain)
{
    ProcessRunner runner;
    RunLog log(runner);
    runner.GetJobs().push_back(ChildJob("out=a"));
    runner.GetJobs().push_back(ChildJob("out=b"));
    RunToEnd(runner);
    RunToEnd(runner);
    EXPECT_EQ(log.output, "abab");
    EXPECT_EQ(log.events, (Events{"begin", "before run", "end", "finally", "begin", "before run", "end", "finally"}));
}

// A joined thread may still be listed for a moment while the system
// releases it.
size_t SettledThreadCount(size_t expected)
{
    size_t count = RkTest::CountThreads();
    for (int i = 0; i < 200 && count != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = RkTest::CountThreads();
    }
    return count;
}

TEST(ProcessRunnerTest, ThousandJobsLeaveNoHandleOrThreadBehind)
{
    // Wine now and then fails a start with an internal error when the
    // machine is busy; the rest of such a run is started again (the failed
    // start still has to give back its pipes).
    constexpr int kInternalError = 1359;
    ProcessRunner runner;
    int finishedJobs = 0;
    int internalErrors = 0;
    std::vector<std::string> problems;
    runner.SetOnCreateError([&](const ProcessCreateException& exception) {
        if (exception.GetCreateInfo().filename.empty()) {
            return;
        }
        if (exception.GetErrorCode() == kInternalError) {
            ++internalErrors;
        } else {
            problems.push_back(exception.GetDebugText());
        }
    });
    auto runJobs = [&](int count) {
        const int target = finishedJobs + count;
        for (int attempt = 0; attempt < 5 && finishedJobs < target && problems.empty(); ++attempt) {
            runner.GetJobs().clear();
            for (int i = finishedJobs; i < target; ++i) {
                ProcessRunner::Job job = ChildJob(i % 2 == 0 ? "out=x" : "lines=1");
                job.usesInput = i % 2 == 1;
                job.writeInput = [](ProcessRunner::InputSender send) { send("y\n"); };
                job.afterJob = [&finishedJobs, &problems](std::uint32_t exitCode) {
                    ++finishedJobs;
                    if (exitCode != 0) {
                        problems.push_back("exit code " + std::to_string(exitCode));
                    }
                    return exitCode == 0;
                };
                runner.GetJobs().push_back(std::move(job));
            }
            RunToEnd(runner);
        }
    };
    auto failToStart = [&runner] {
        runner.GetJobs().clear();
        runner.GetJobs().push_back(ProcessRunner::Job(RkProcess::CreateInfo("")));
        RunToEnd(runner);
    };
    // The first runs let the runtime and the system set up what they keep.
    runJobs(2);
    failToStart();
    runner.GetJobs().clear();
    finishedJobs = 0;
    const size_t handles = RkTest::CountOpenHandles();
    const size_t threads = RkTest::CountThreads();

    for (int run = 0; run < 10; ++run) {
        runJobs(100);
        failToStart();
    }
    runner.GetJobs().clear();
    EXPECT_EQ(finishedJobs, 1000);
    EXPECT_EQ(problems, std::vector<std::string>());
    EXPECT_LE(internalErrors, 5);
    EXPECT_EQ(RkTest::CountOpenHandles(), handles);
    EXPECT_EQ(SettledThreadCount(threads), threads);
}

// Lets threads go on only when all have arrived. (The standard latch of the
// MinGW runtime can miss its wake-up.)
class Rendezvous {
public:
    explicit Rendezvous(int count) : missing_(count) {}

    void ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--missing_ == 0) {
            allArrived_.notify_all();
        }
        allArrived_.wait(lock, [this] { return missing_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable allArrived_;
    int missing_;
};

// Two runners start children at the same moment. A child that inherited the
// other runner's pipe would keep that runner's output open until the child
// ends; here the first runner's child waits for input that only comes after
// the second runner has finished.
TEST(ProcessRunnerTest, SimultaneousRunnersDoNotHoldEachOthersPipes)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ProcessRunner waiting;
        ProcessRunner quick;
        Rendezvous bothReady(2);
        auto meet = [&bothReady] {
            bothReady.ArriveAndWait();
            return true;
        };
        waiting.SetBeforeRun(meet);
        quick.SetBeforeRun(meet);
        std::promise<ProcessRunner::InputSender> inputOfWaiting;
        waiting.GetJobs().push_back(ChildJob("lines=1"));
        waiting.GetJobs()[0].usesInput = true;
        waiting.GetJobs()[0].writeInput = [&inputOfWaiting](ProcessRunner::InputSender send) {
            inputOfWaiting.set_value(std::move(send));
        };
        std::promise<void> quickDone;
        quick.SetOnFinally([&quickDone] { quickDone.set_value(); });
        quick.GetJobs().push_back(ChildJob("out=q"));

        waiting.Start();
        quick.Start();
        const bool quickFinished =
            quickDone.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        EXPECT_TRUE(quickFinished);
        auto input = inputOfWaiting.get_future();
        ASSERT_EQ(input.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        input.get()("go\n");
        quick.Wait();
        waiting.Wait();
    }
}

}  // namespace
