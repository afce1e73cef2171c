#include "output_line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NemvoDeveloper::OutputLineBreaks;

// The pieces as they arrive, and what the box holds after the last one.
struct PiecesCase {
    std::vector<std::string> pieces;
    std::string shown;
    bool holding = false;
};

TEST(OutputLineBreaksTest, EveryLineBreakShowsOnceAsCrLf)
{
    const PiecesCase cases[] = {
        {{"a\nb"}, "a\r\nb"},
        {{"a\r\nb"}, "a\r\nb"},
        {{"a\n\nb\r\n\r\n"}, "a\r\n\r\nb\r\n\r\n"},
        // A CR LF split between two pieces is one line break.
        {{"a\r", "\nb"}, "a\r\nb"},
        {{"a\r", "\r\n", "b"}, "a\r\r\nb"},
        // A CR that no LF follows stays a lone CR.
        {{"a\r", "b"}, "a\rb"},
        {{"a\rb\r\n"}, "a\rb\r\n"},
        {{"a\r"}, "a", true},
        {{"\r", "\r", "\n"}, "\r\r\n"},
        // Empty pieces keep what is held.
        {{"a\r", "", "\nb"}, "a\r\nb"},
        {{"", "a"}, "a"},
        {{"\n"}, "\r\n"},
    };
    for (const auto& [pieces, shown, holding] : cases) {
        OutputLineBreaks breaks;
        std::string text;
        for (const std::string& piece : pieces) {
            text += breaks.Convert(piece);
        }
        EXPECT_EQ(text, shown) << ::testing::PrintToString(pieces);
        EXPECT_EQ(breaks.IsHoldingCr(), holding) << ::testing::PrintToString(pieces);
    }
}

TEST(OutputLineBreaksTest, ResetForgetsTheHeldCr)
{
    OutputLineBreaks breaks;
    EXPECT_EQ(breaks.Convert("a\r"), "a");
    breaks.Reset();
    EXPECT_EQ(breaks.Convert("\nb"), "\r\nb");
    EXPECT_FALSE(breaks.IsHoldingCr());
}

// Tool output cut into the 1024-byte pieces of the pipe, at every place a
// line break can fall: the box shows the same text as in one piece.
TEST(OutputLineBreaksTest, PiecesOfAnySizeShowTheSameText)
{
    std::string output;
    for (int i = 0; i < 300; ++i) {
        output += "line " + std::to_string(i) + (i % 3 == 0 ? "\n" : "\r\n");
    }
    OutputLineBreaks whole;
    const std::string expected = whole.Convert(output);
    for (const size_t size : {1u, 2u, 3u, 7u, 1024u}) {
        OutputLineBreaks breaks;
        std::string shown;
        for (size_t at = 0; at < output.size(); at += size) {
            shown += breaks.Convert(std::string_view(output).substr(at, size));
        }
        EXPECT_EQ(shown, expected) << size;
    }
}

}  // namespace
