#include "compiler_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using NemvoDeveloper::FindMessagePlace;
using NemvoDeveloper::MessagePlace;
using NemvoDeveloper::ParseMessagePlace;

struct PlaceCase {
    std::string line;
    std::optional<MessagePlace> expected;
};

TEST(CompilerMessageTest, FindsTheFileAndLineOfAnOutputLine)
{
    const PlaceCase cases[] = {
        {"src\\main.cpp(12): error C2065: 'x': undeclared identifier", MessagePlace{"src\\main.cpp", 12}},
        {"main.c( 7)", MessagePlace{"main.c", 7}},
        {"C:\\p\\a.c:30: warning", MessagePlace{"C:\\p\\a.c", 30}},
        {"main.cpp(12,5): error", std::nullopt},
        {"  x.cpp(3) : error", MessagePlace{"x.cpp", 3}},
        {"\tx.cpp(3)\r\n", MessagePlace{"x.cpp", 3}},
        {"x.cpp (3)", MessagePlace{"x.cpp ", 3}},
        {"", std::nullopt},
        {" \t\r\n", std::nullopt},
        // The pair (...) wins over :...: when both fit.
        {"C:\\a.c(4): see C:\\b.c:9:", MessagePlace{"C:\\a.c", 4}},
        // No number, a sign, a number without its closing character.
        {"a.c(x)", std::nullopt},
        {"a.c(-1)", std::nullopt},
        {"a.c(12", std::nullopt},
        {"a.c(12 )", std::nullopt},
        {"a.c:12", std::nullopt},
        // A number beyond an int does not convert completely.
        {"a.c(99999999999)", std::nullopt},
        {"a.c(2147483647)", MessagePlace{"a.c", 2147483647}},
        // The first character is always the file's, even an opening one.
        {"(1)", std::nullopt},
        {"((1)", MessagePlace{"(", 1}},
        // Only a drive letter joins the file's start; ":" elsewhere opens.
        {"C:30:", std::nullopt},
        {"1:30:", MessagePlace{"1", 30}},
        {"NMAKE : fatal error U1077: 'cl.exe' : return code '0x2'", std::nullopt},
        // Double-byte file names pass whole (表 ends in the byte '\\').
        {"src\\表.c(8): warning", MessagePlace{"src\\表.c", 8}},
        {"Success End. (0.25 sec)", std::nullopt},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(FindMessagePlace(line), expected) << line;
    }
}

TEST(CompilerMessageTest, ParsesWithTheGivenPairOnly)
{
    EXPECT_EQ(ParseMessagePlace("a.c(3)", ':', ':'), std::nullopt);
    EXPECT_EQ(ParseMessagePlace("a.c:3:", '(', ')'), std::nullopt);
    EXPECT_EQ(ParseMessagePlace("a.c[3]", '[', ']'), (MessagePlace{"a.c", 3}));
    EXPECT_EQ(ParseMessagePlace("", '(', ')'), std::nullopt);
}

}  // namespace
