#include "rk_interruptible_io.h"

#include "rk_child_process_support.h"
#include "rk_process.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

namespace {

using Result = RkInterruptibleIo::Result;

constexpr auto kPatience = std::chrono::seconds(30);

// Long enough for a call started on another thread to be waiting.
void LetItStartWaiting()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

std::future<Result> ReadOnAnotherThread(RkInterruptibleIo& io, RkPipe& pipe)
{
    return std::async(std::launch::async, [&io, &pipe] {
        char buffer[16];
        size_t read = 0;
        return io.Read(pipe.GetReadHandle(), buffer, sizeof buffer, read);
    });
}

// More than any pipe buffer takes: the write waits for a reader.
std::future<Result> FloodOnAnotherThread(RkInterruptibleIo& io, RkPipe& pipe)
{
    return std::async(std::launch::async, [&io, &pipe] {
        return io.Write(pipe.GetWriteHandle(), std::string(4 << 20, 'x'));
    });
}

TEST(RkInterruptibleIoTest, WithoutInterruptItReadsWritesAndWaitsAsUsual)
{
    RkInterruptibleIo io;
    RkPipe pipe(false, 0);
    EXPECT_EQ(io.Write(pipe.GetWriteHandle(), "abc"), Result::kDone);
    char buffer[16];
    size_t read = 0;
    EXPECT_EQ(io.Read(pipe.GetReadHandle(), buffer, sizeof buffer, read), Result::kDone);
    EXPECT_EQ(std::string(buffer, read), "abc");

    // Nobody left on the other side: the calls fail.
    pipe.GetWriteHandle().Close();
    EXPECT_EQ(io.Read(pipe.GetReadHandle(), buffer, sizeof buffer, read), Result::kFailed);
    RkPipe second(false, 0);
    second.GetReadHandle().Close();
    EXPECT_EQ(io.Write(second.GetWriteHandle(), "abc"), Result::kFailed);

    RkProcess child;
    RkProcess::CreateInfo info(RkTest::TestChildPath());
    info.arguments = "exit=3";
    child.Create(info);
    EXPECT_EQ(io.Wait(child), Result::kDone);
    EXPECT_EQ(child.GetExitCode(), 3u);
    EXPECT_FALSE(io.IsInterrupted());
}

// A child and what it started may keep our pipes open and unread, or run
// on, for as long as they like.
TEST(RkInterruptibleIoTest, InterruptEndsEveryCallUnderWay)
{
    RkInterruptibleIo io;
    RkPipe silent(false, 0);
    RkPipe unread(false, 0);
    std::future<Result> reading = ReadOnAnotherThread(io, silent);
    std::future<Result> writing = FloodOnAnotherThread(io, unread);
    RkProcess child;
    RkProcess::CreateInfo info(RkTest::TestChildPath());
    info.arguments = "sleep=60000";
    child.Create(info);
    std::future<Result> waiting = std::async(std::launch::async, [&io, &child] { return io.Wait(child); });
    LetItStartWaiting();
    EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(writing.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    io.Interrupt();
    EXPECT_TRUE(io.IsInterrupted());
    for (std::future<Result>* call : {&reading, &writing, &waiting}) {
        ASSERT_EQ(call->wait_for(kPatience), std::future_status::ready);
        EXPECT_EQ(call->get(), Result::kInterrupted);
    }
    // Only the wait ended: the child runs on.
    EXPECT_FALSE(child.HasExited());
    child.Terminate(0);
    child.Wait();
}

// Once interrupted, a call returns at once, even with data to read, room to
// write or a child that has ended.
TEST(RkInterruptibleIoTest, EveryLaterCallIsInterruptedAtOnce)
{
    RkInterruptibleIo io;
    io.Interrupt();
    io.Interrupt();
    RkPipe pipe(false, 0);
    ASSERT_TRUE(pipe.GetWriteHandle().Write("abc"));
    char buffer[16];
    size_t read = 7;
    EXPECT_EQ(io.Read(pipe.GetReadHandle(), buffer, sizeof buffer, read), Result::kInterrupted);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(io.Write(pipe.GetWriteHandle(), "def"), Result::kInterrupted);
    // Nothing was taken or added.
    ASSERT_TRUE(pipe.GetReadHandle().Read(buffer, sizeof buffer, read));
    EXPECT_EQ(std::string(buffer, read), "abc");

    RkProcess child;
    RkProcess::CreateInfo info(RkTest::TestChildPath());
    info.arguments = "sleep=60000";
    child.Create(info);
    EXPECT_EQ(io.Wait(child), Result::kInterrupted);
    child.Terminate(0);
    child.Wait();
}

// The interruption belongs to its object: another one's calls go on.
TEST(RkInterruptibleIoTest, InterruptReachesOnlyItsOwnCalls)
{
    RkInterruptibleIo interrupted;
    RkInterruptibleIo other;
    RkPipe first(false, 0);
    RkPipe second(false, 0);
    std::future<Result> stopped = ReadOnAnotherThread(interrupted, first);
    std::future<Result> goingOn = ReadOnAnotherThread(other, second);
    LetItStartWaiting();
    interrupted.Interrupt();
    ASSERT_EQ(stopped.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(stopped.get(), Result::kInterrupted);
    EXPECT_EQ(goingOn.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    ASSERT_TRUE(second.GetWriteHandle().Write("x"));
    ASSERT_EQ(goingOn.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(goingOn.get(), Result::kDone);
}

}  // namespace
