// An output tab's channel with a view of its own: the runs it takes, the
// starts it refuses while one is prepared or runs, where the output and the
// failures go, and letting go of a run when the window closes.

#include "output_channel.h"
#include "rk_child_process_support.h"
#include "rk_gui_kit.h"
#include "rk_ui_thread.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace NemvoDeveloper;
using State = OutputChannel::State;

// Collects what the channel shows, in order; any thread may append.
class FakeView : public OutputView {
public:
    // Appends may come from the channel's worker while the test reads on the user-interface
    // thread, so the text is locked to give GetText whole appends.
    void AppendText(const std::string& text) override
    {
        const std::lock_guard lock(lock_);
        text_ += text;
    }
    void Clear() override
    {
        const std::lock_guard lock(lock_);
        text_.clear();
    }
    // The show request is recorded in the same list as busy and idle, so a test can check that it
    // comes between them.
    void ShowPendingText() override { events.push_back("shown"); }

    std::string GetText()
    {
        const std::lock_guard lock(lock_);
        return text_;
    }

    // User-interface thread only.
    std::vector<std::string> events;

private:
    std::mutex lock_;
    std::string text_;
};

// As the tests use them, out= and err= make the test child write to its output and error streams,
// and sleep= makes it wait that many milliseconds.
ProcessRunner::Job ChildJob(const std::string& arguments)
{
    RkProcess::CreateInfo info(RkTest::TestChildPath());
    info.arguments = arguments;
    return ProcessRunner::Job(info);
}

// A run of one job, with every other part of the run left as a default run has it.
ProcessRunner::Run RunOf(ProcessRunner::Job job)
{
    ProcessRunner::Run run;
    run.jobs.push_back(std::move(job));
    return run;
}

class OutputChannelTest : public ::testing::Test {
protected:
    OutputChannelTest()
    {
        // Busy and idle go into the events list too, so their order against the show request can
        // be checked.
        channel_.SetOnBusy([this](bool busy) { view_.events.push_back(busy ? "busy" : "idle"); });
    }

    // The end reaches the channel through this thread, so messages are pumped until it is idle,
    // for up to 10 seconds.
    bool RunEnded()
    {
        return RkGui::PumpUntil([this] { return channel_.IsIdle(); }, 10000);
    }

    FakeView view_;
    std::vector<std::string> errors_;
    // Failures must arrive on the user-interface thread, not on the worker.
    OutputChannel channel_{view_, [this](const std::string& text) {
                               EXPECT_TRUE(RkIsUiThread());
                               errors_.push_back(text);
                           }};
};

TEST_F(OutputChannelTest, ARunShowsItsOutputAndItsEnd)
{
    // Both streams of the child land in the one view: "hello" then "world".
    EXPECT_TRUE(channel_.Start([] { return RunOf(ChildJob("out=hello err=world")); }));
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(view_.GetText(), "helloworld");
    // Whoever waits for the end sees the last output first.
    EXPECT_EQ(view_.events, (std::vector<std::string>{"busy", "shown", "idle"}));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(OutputChannelTest, AStartWhileARunIsPreparedIsRefusedAtOnce)
{
    bool innerStarted = true;
    bool innerPrepared = false;
    std::optional<State> stateWhilePreparing;
    // The outer preparation runs while the channel is in kStarting; the inner start is refused at
    // once without calling its preparation, and returning no run makes the outer start fail and
    // leaves the channel idle.
    EXPECT_FALSE(channel_.Start([&]() -> std::optional<ProcessRunner::Run> {
        stateWhilePreparing = channel_.GetState();
        innerStarted = channel_.Start([&] {
            innerPrepared = true;
            return RunOf(ChildJob("out=inner"));
        });
        return std::nullopt;
    }));
    EXPECT_EQ(stateWhilePreparing, State::kStarting);
    EXPECT_FALSE(innerStarted);
    EXPECT_FALSE(innerPrepared);
    // Nothing was started: the next start goes through.
    EXPECT_EQ(channel_.GetState(), State::kIdle);
    EXPECT_TRUE(channel_.Start([] { return RunOf(ChildJob("out=next")); }));
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(view_.GetText(), "next");
}

TEST_F(OutputChannelTest, AStartWhileARunGoesOnIsRefusedUntilItsWorkerHasEnded)
{
    std::promise<void> release;
    ProcessRunner::Run held = RunOf(ChildJob("out=first"));
    // The worker blocks in beforeRun until the promise is set, so the run stays in kRunning while
    // the second start is tried; returning true lets the run go on.
    held.beforeRun = [finished = release.get_future().share()] {
        finished.wait();
        return true;
    };
    ASSERT_TRUE(channel_.Start([&] { return std::move(held); }));
    EXPECT_EQ(channel_.GetState(), State::kRunning);
    bool secondPrepared = false;
    EXPECT_FALSE(channel_.Start([&] {
        secondPrepared = true;
        return RunOf(ChildJob("out=second"));
    }));
    EXPECT_FALSE(secondPrepared);
    EXPECT_EQ(channel_.GetState(), State::kRunning);

    // The view is never cleared between runs, so the third run's text follows the first:
    // "firstthird".
    release.set_value();
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(view_.GetText(), "first");
    EXPECT_TRUE(channel_.Start([] { return RunOf(ChildJob("out=third")); }));
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(view_.GetText(), "firstthird");
}

// The user presses the key again as soon as the run's end shows: the start
// is taken, whether or not the last worker is already gone, and every
// round ends in turn.
TEST_F(OutputChannelTest, ARunStartsAgainAsSoonAsTheEndOfTheLastShows)
{
    // Each round waits for its own idle event, round + 1 of them, rather than for IsIdle, which
    // could still be true from the round before.
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        const std::string text = "r" + std::to_string(round);
        ASSERT_TRUE(channel_.Start([&] { return RunOf(ChildJob("out=" + text)); })) << round;
        const auto ends = [this] { return std::count(view_.events.begin(), view_.events.end(), "idle"); };
        ASSERT_TRUE(RkGui::PumpUntil([&] { return ends() == round + 1; }, 10000)) << round;
        EXPECT_TRUE(channel_.IsIdle()) << round;
    }
    ASSERT_TRUE(RunEnded());
    EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), "idle"), kRounds);
}

TEST_F(OutputChannelTest, APreparationThatFailsLeavesTheChannelIdle)
{
    // An exception from the preparation leaves Start as it is thrown, and no busy event is sent.
    EXPECT_THROW(channel_.Start([]() -> std::optional<ProcessRunner::Run> { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(channel_.GetState(), State::kIdle);
    EXPECT_TRUE(view_.events.empty());
}

TEST_F(OutputChannelTest, AProgramThatCannotStartGoesToTheErrorHandler)
{
    // Start still succeeds; the failure to create the process shows up later in the error handler,
    // naming the program, and the busy, shown and idle events come as for any run.
    EXPECT_TRUE(channel_.Start([] { return RunOf(ProcessRunner::Job(RkProcess::CreateInfo("Z:\\no\\such.exe"))); }));
    ASSERT_TRUE(RunEnded());
    ASSERT_EQ(errors_.size(), 1U);
    EXPECT_NE(errors_[0].find("such.exe"), std::string::npos) << errors_[0];
    EXPECT_EQ(view_.events, (std::vector<std::string>{"busy", "shown", "idle"}));
}

TEST_F(OutputChannelTest, LettingGoGivesTheWorkerToWaitForAndCallsNothingMore)
{
    // With no run, there is no worker to give.
    EXPECT_EQ(channel_.LetGo(), nullptr);
    // The child writes "started", sleeps 5 seconds and would then write "late"; letting go after
    // the first output means "late" and the idle event never reach the view.
    ASSERT_TRUE(channel_.Start([] { return RunOf(ChildJob("out=started sleep=5000 out=late")); }));
    ASSERT_TRUE(RkGui::PumpUntil([this] { return view_.GetText() == "started"; }, 10000));
    const HANDLE worker = channel_.LetGo();
    ASSERT_NE(worker, nullptr);
    // The child sleeps on; its worker ends without it.
    EXPECT_TRUE(RkGui::PumpUntil([worker] { return ::WaitForSingleObject(worker, 0) == WAIT_OBJECT_0; }, 3000));
    EXPECT_EQ(channel_.GetState(), State::kIdle);
    EXPECT_EQ(view_.events, (std::vector<std::string>{"busy"}));
}

}  // namespace
