/*
 * Tests the free string helpers: integer parsing that clamps like a 32-bit long, prefix and suffix
 * checks, trimming, NUL-separated lists, CP932-aware separator replacement and cutting,
 * line-ending conversion and hex byte pairs.
 */
#include "rk_string.h"

#include <gtest/gtest.h>

namespace {

struct ToIntCase {
    const char* text;
    int base;
    bool ok;
    int value;
};

TEST(RkStringTest, ToInt)
{
    const ToIntCase cases[] = {
        {"12", 10, true, 12},        {"12a", 10, false, 12},  {"", 10, false, 0},
        {"99999999999", 10, false, 0}, {"ff", 16, true, 255}, {"-7", 10, true, -7},
        {"2147483647", 10, true, 2147483647}, {"2147483648", 10, false, 0},
        {"-2147483648", 10, true, -2147483647 - 1},
    };
    for (const ToIntCase& c : cases) {
        int value = -99;
        EXPECT_EQ(ToInt(c.text, value, c.base), c.ok) << c.text;
        // Failing cases listed with 0 leave the stored value unchecked, while "12a" fails yet
        // still stores 12.
        if (c.ok || c.value != 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Both builds store what a 32-bit long gives, as on Windows.
TEST(RkStringTest, ToIntClampsLikeA32BitLong)
{
    // Overflow fails but stores the nearest limit: 2147483648 and "ffffffff" in base 16 both give
    // 2147483647, even with trailing junk.
    const ToIntCase cases[] = {
        {"99999999999", 10, false, 2147483647},     {"-99999999999", 10, false, -2147483647 - 1},
        {"2147483648", 10, false, 2147483647},      {"ffffffff", 16, false, 2147483647},
        {"99999999999x", 10, false, 2147483647},
    };
    for (const ToIntCase& c : cases) {
        int value = -99;
        EXPECT_EQ(ToInt(c.text, value, c.base), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(RkStringTest, StartsAndEndsWith)
{
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_TRUE(StartsWith("abc", "ab"));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_TRUE(EndsWith("main.c", ".c"));
    EXPECT_FALSE(EndsWith("main.C", ".c"));
    // A text equal to a non-empty suffix does not count, yet the empty suffix matches any text,
    // the empty one included; case matters.
    EXPECT_FALSE(EndsWith(".c", ".c"));
    EXPECT_TRUE(EndsWith("x", ""));
    EXPECT_TRUE(EndsWith("", ""));
}

TEST(RkStringTest, Trim)
{
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    // The two flags pick the left and right sides; spaces, tabs, CR and LF are all removed.
    EXPECT_EQ(Trim("  a  ", true, false), "a  ");
    EXPECT_EQ(Trim("  a  ", false, true), "  a");
    EXPECT_EQ(Trim(" \r\n\t "), "");
}

TEST(RkStringTest, SplitAtNulStopsAtTheFirstEmptyItem)
{
    const char buffer[] = {'a', '\0', 'b', '\0', '\0', 'c', '\0'};
    // The double NUL ends the list, dropping "c"; a last item with no terminator is still kept.
    EXPECT_EQ(SplitAtNul(buffer, sizeof buffer), (std::vector<std::string>{"a", "b"}));
    const char unterminated[] = {'a', '\0', 'b', 'c'};
    EXPECT_EQ(SplitAtNul(unterminated, sizeof unterminated), (std::vector<std::string>{"a", "bc"}));
}

TEST(RkStringTest, JoinWithNulRoundTrips)
{
    const std::vector<std::string> items{"a", "bc"};
    const std::string joined = JoinWithNul(items);
    // Each item ends in its own NUL and one more closes the list, so an empty list joins to a
    // single NUL.
    EXPECT_EQ(joined, std::string("a\0bc\0\0", 6));
    EXPECT_EQ(SplitAtNul(joined.data(), joined.size()), items);
    EXPECT_EQ(JoinWithNul({}), std::string(1, '\0'));
}

TEST(RkStringTest, ReplaceSeparatorsStepsOverDoubleByteCharacters)
{
    // 表 is 0x95 0x5C in CP932: its trail byte must not become '/'.
    EXPECT_EQ(RkReplaceSeparators("表示\\a\\ソ", '\\', '/'), "表示/a/ソ");
    EXPECT_EQ(RkReplaceSeparators("a/b/c", '/', '\\'), "a\\b\\c");
}

// Output cut into pieces anywhere: what may be shown now, and what must
// wait for the trail byte.
TEST(RkStringTest, WholeCharactersLengthLeavesOutALeadByteWithoutItsTrail)
{
    // Each case pairs a text with how many leading bytes form whole characters, counted from the
    // start, so "日" keeps both of its bytes.
    const std::pair<std::string, size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"ab\x93", 2},
        {"\x93", 0},
        // 日 is 0x93 0xFA: its trail byte lies in the lead range.
        {"日", 2},
        {"a日", 3},
        {"日\x96", 2},
        {"日本語", 6},
        {"語\xE0", 2},
        // 表 ends in 0x5C, ソ in 0x5C too.
        {"表ソ\\", 5},
        // Single-byte katakana and a zero byte are characters of their own.
        {std::string("\xB1\0\x81", 3), 2},
    };
    for (const auto& [text, length] : cases) {
        EXPECT_EQ(RkWholeCharactersLength(text), length) << ::testing::PrintToString(text);
    }
}

TEST(RkStringTest, ToCrLf)
{
    EXPECT_EQ(ToCrLf("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\rd\r\n");
    // A lone CR is kept, CR LF stays as it is, and only a bare LF gains a CR.
    EXPECT_EQ(ToCrLf("\r\r\n\n"), "\r\r\n\r\n");
    EXPECT_EQ(ToCrLf("表示\n"), "表示\r\n");
}

TEST(RkStringTest, HexPairs)
{
    EXPECT_EQ(ToHexPairs({0x09, 0x00, 0x76, 0xAB}), "090076ab");
    EXPECT_EQ(FromHexPairs("090076Ab"), (std::vector<unsigned char>{0x09, 0x00, 0x76, 0xAB}));
    EXPECT_EQ(FromHexPairs(""), std::vector<unsigned char>{});
    // Odd lengths, non-hex digits, signs and spaces all give nullopt, while the empty text gives
    // an empty vector.
    for (const char* bad : {"0", "0g", "-1", "+f", " f", "f "}) {
        EXPECT_EQ(FromHexPairs(bad), std::nullopt) << bad;
    }
}

}  // namespace
