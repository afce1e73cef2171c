#include "child_input.h"

#include "rk_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NemvoDeveloper::ChildInput;

std::string ReadToEnd(RkHandle& handle)
{
    std::string text;
    char buffer[4096];
    size_t read = 0;
    while (handle.Read(buffer, sizeof buffer, read)) {
        text.append(buffer, read);
    }
    return text;
}

// Nobody reads while the texts are sent, far more than the pipe holds:
// sending returns at once, and the reader gets every text once, in order.
TEST(ChildInputTest, TextsWaitForTheReaderInOrder)
{
    RkPipe pipe(false, 0);
    std::string expected;
    {
        ChildInput input(pipe.GetWriteHandle());
        for (int i = 0; i < 1000; ++i) {
            const std::string line = std::to_string(i) + std::string(200, '-') + "\n";
            input.Send(line);
            expected += line;
        }
        char buffer[4096];
        size_t read = 0;
        std::string received;
        while (received.size() < expected.size() && pipe.GetReadHandle().Read(buffer, sizeof buffer, read)) {
            received.append(buffer, read);
        }
        EXPECT_EQ(received, expected);
        input.Send("last\n");
        input.Finish();
        // After the end nothing more goes out.
        input.Send("after\n");
    }
    pipe.GetWriteHandle().Close();
    const std::string rest = ReadToEnd(pipe.GetReadHandle());
    EXPECT_TRUE(rest.empty() || rest == "last\n") << rest;
}

// The child has ended with a full pipe that nobody will read: finishing
// cuts the write under way short instead of waiting for ever.
TEST(ChildInputTest, FinishCutsAWaitingWriteShort)
{
    RkPipe pipe(false, 0);
    ChildInput input(pipe.GetWriteHandle());
    input.Send(std::string(4 << 20, 'x'));
    input.Send("never");
    input.Finish();
    pipe.GetWriteHandle().Close();
    const std::string received = ReadToEnd(pipe.GetReadHandle());
    EXPECT_LT(received.size(), 4u << 20);
    EXPECT_EQ(received.find("never"), std::string::npos);
}

// A child that has closed its input takes nothing more: the texts go
// nowhere, and nothing waits.
TEST(ChildInputTest, TextsAfterAFailedWriteGoNowhere)
{
    RkPipe pipe(false, 0);
    pipe.GetReadHandle().Close();
    ChildInput input(pipe.GetWriteHandle());
    input.Send("a\n");
    input.Send("b\n");
    input.Finish();
    input.Send("c\n");
}

}  // namespace
