/*
 * Checks MessageTally, which counts error and warning lines in tool output fed to it in pieces,
 * and reports whether any line names a source place. The shared output holds compiler, linker and
 * make-tool messages among plain lines, and it counts as three errors and one warning. Reset
 * clears the counts, the place flag and any partly received line.
 */
#include "message_tally.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NemvoDeveloper::MessageCounts;
using NemvoDeveloper::MessageTally;

// Two errors in different files, a warning, a linker error without a file,
// the make tool's failure and plain lines.
const std::string kOutput =
    "compiling src\\a.c\r\n"
    "src\\a.c(3): error C2065: 'x': undeclared identifier\r\n"
    "src\\b.c(9) : warning C4101: 'y': unreferenced local variable\r\n"
    "src\\b.c(12): error C2143: syntax error\r\n"
    "LINK : fatal error LNK1181: cannot open input file 'c.obj'\r\n"
    "NMAKE : fatal error U1077: 'cl.exe' : return code '0x2'\r\n"
    "\r\nError End. (0.25 sec)";

TEST(MessageTallyTest, CountsTheLinesWhereverTheTextIsSplit)
{
    // Every cut point from 0 to the full size, including an empty first or last piece, must give
    // the same counts, so a line cut in two is joined before it is counted.
    for (size_t split = 0; split <= kOutput.size(); ++split) {
        MessageTally tally;
        tally.Add(kOutput.substr(0, split));
        tally.Add(kOutput.substr(split));
        EXPECT_EQ(tally.GetCounts(), (MessageCounts{3, 1})) << split;
        EXPECT_TRUE(tally.HasPlaces()) << split;
    }
}

TEST(MessageTallyTest, CountsTheLastLineBeforeItsLineBreak)
{
    MessageTally tally;
    tally.Add("plain\nsrc\\a.c(3): warning C4101: 'y'");
    // A last line with no line break yet is already counted.
    EXPECT_EQ(tally.GetCounts(), (MessageCounts{0, 1}));
    EXPECT_TRUE(tally.HasPlaces());
    // The line goes on, and is counted once when it ends.
    tally.Add(" unreferenced\n");
    // The continuation finishes the same line, so the count stays at one.
    EXPECT_EQ(tally.GetCounts(), (MessageCounts{0, 1}));
}

TEST(MessageTallyTest, PlacesAreLinesADoubleClickOpens)
{
    MessageTally tally;
    // The linker line counts as an error but names no place, and the path:line: form is a place
    // without adding to the counts.
    tally.Add("LINK : fatal error LNK1181: cannot open input file 'c.obj'\r\nplain\r\n");
    EXPECT_EQ(tally.GetCounts(), (MessageCounts{1, 0}));
    EXPECT_FALSE(tally.HasPlaces());
    tally.Add("C:\\p\\a.c:30: note\r\n");
    EXPECT_EQ(tally.GetCounts(), (MessageCounts{1, 0}));
    EXPECT_TRUE(tally.HasPlaces());
}

TEST(MessageTallyTest, AVeryLongLineKeepsItsStartAndResetForgetsAll)
{
    MessageTally tally;
    tally.Add("src\\a.c(3): error C2065: ");
    // About a megabyte of x's follows on the same line, and the error at its start is still
    // counted once.
    for (int piece = 0; piece < 1000; ++piece) {
        tally.Add(std::string(1000, 'x'));
    }
    tally.Add("\nsrc\\a.c(4): error C2065: y\n");
    EXPECT_EQ(tally.GetCounts(), (MessageCounts{2, 0}));
    tally.Reset();
    EXPECT_EQ(tally.GetCounts(), (MessageCounts{}));
    EXPECT_FALSE(tally.HasPlaces());
    // A line begun before the reset is gone with it.
    tally.Add("more\n");
    EXPECT_EQ(tally.GetCounts(), (MessageCounts{}));
}

}  // namespace
