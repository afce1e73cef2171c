/*
 * Tests RkFunctionThread, which runs its function on a new thread once Start is called and offers
 * Wait, HasExited, GetExitCode, GetId and Terminate afterwards. The misuses tested throw
 * RkInvalidOperationException whose cause class is RkFunctionThread.
 */
#include "rk_thread.h"

#include "rk_exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <typeinfo>

namespace {

// Passes only if the operation throws RkInvalidOperationException with the given cause class;
// returning normally records a failure, and other exceptions leave the test.
void ExpectRefusedBy(const std::type_info& cause, const std::function<void()>& operation)
{
    try {
        operation();
        ADD_FAILURE() << "the operation was not refused";
    } catch (const RkInvalidOperationException& e) {
        EXPECT_EQ(e.GetCauseClass(), cause);
    }
}

TEST(RkThreadTest, ResultOfTheFunctionIsTheExitCode)
{
    RkFunctionThread thread([] { return 42u; });
    thread.Start();
    thread.Wait();
    EXPECT_TRUE(thread.HasExited());
    EXPECT_EQ(thread.GetExitCode(), 42u);
}

TEST(RkThreadTest, FunctionWithoutResultRunsOnItsOwnThreadAndEndsWithZero)
{
    std::thread::id ranOn;
    RkFunctionThread thread([&ranOn] { ranOn = std::this_thread::get_id(); });
    thread.Start();
    thread.Wait();
    EXPECT_EQ(thread.GetExitCode(), 0u);
    // A non-default id shows the body ran, and one unlike the caller's shows it ran on another
    // thread.
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(RkThreadTest, SecondStartIsRefused)
{
    RkFunctionThread thread([] {});
    thread.Start();
    ExpectRefusedBy(typeid(RkFunctionThread), [&] { thread.Start(); });
    thread.Wait();
}

TEST(RkThreadTest, RunningThreadHasNoExitCode)
{
    std::atomic<bool> release{false};
    // Polls an atomic flag so the thread stays running until the test releases it.
    RkFunctionThread thread([&release] {
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 3u;
    });
    thread.Start();
    EXPECT_FALSE(thread.HasExited());
    // While the thread runs, its exit code is refused, not returned.
    ExpectRefusedBy(typeid(RkFunctionThread), [&] { thread.GetExitCode(); });
    release = true;
    thread.Wait();
    EXPECT_EQ(thread.GetExitCode(), 3u);
}

// 259 is also the code the system reports for a thread that still runs.
TEST(RkThreadTest, ThreadEndedWithTheStillRunningCodeHasEnded)
{
    RkFunctionThread thread([] { return 259u; });
    thread.Start();
    thread.Wait();
    // HasExited must not read an exit code of 259 as still running.
    EXPECT_TRUE(thread.HasExited());
    EXPECT_EQ(thread.GetExitCode(), 259u);
}

TEST(RkThreadTest, ThreadNotStartedRefusesUse)
{
    RkFunctionThread thread([] {});
    const std::function<void()> operations[] = {
        [&] { thread.Wait(); },
        [&] { thread.HasExited(); },
        [&] { thread.GetExitCode(); },
        [&] { thread.GetId(); },
        [&] { thread.Terminate(0); },
    };
    for (const auto& operation : operations) {
        ExpectRefusedBy(typeid(RkFunctionThread), operation);
    }
}

// Terminated only once it waits in its body: a thread stopped while the
// system still sets it up can leave the process unable to start threads.
TEST(RkThreadTest, TerminateEndsAWaitingThreadWithTheGivenCode)
{
    std::atomic<bool> waiting{false};
    RkFunctionThread thread([&waiting] {
        waiting = true;
        // 6000 sleeps of 10 ms keep the body waiting about a minute should Terminate not end it.
        for (int i = 0; i < 6000; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 1u;
    });
    thread.Start();
    // Spins until the body has set the flag, so Terminate never meets the thread during start-up.
    while (!waiting) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread.Terminate(7);
    thread.Wait();
    // The code given to Terminate replaces the body's own result of 1.
    EXPECT_EQ(thread.GetExitCode(), 7u);
}

TEST(RkThreadTest, ThreadsHaveDistinctIds)
{
    RkFunctionThread first([] {});
    RkFunctionThread second([] {});
    first.Start();
    second.Start();
    EXPECT_NE(first.GetId(), 0u);
    EXPECT_NE(first.GetId(), second.GetId());
    first.Wait();
    second.Wait();
}

}  // namespace
