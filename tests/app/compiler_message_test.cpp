#include "compiler_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

using NemvoDeveloper::ClassifyMessage;
using NemvoDeveloper::FindMessagePlace;
using NemvoDeveloper::MessageKind;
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

TEST(CompilerMessageTest, TellsErrorsAndWarningsOfTheTools)
{
    constexpr MessageKind kError = MessageKind::kError;
    constexpr MessageKind kWarning = MessageKind::kWarning;
    constexpr MessageKind kNone = MessageKind::kNone;
    const std::pair<std::string, MessageKind> cases[] = {
        // The compiler, with and without a line, a drive and a blank.
        {"src\\main.c(12): error C2065: 'x': undeclared identifier", kError},
        {"C:\\p\\a.c(3) : warning C4101: 'y': unreferenced local variable", kWarning},
        {"  my src\\b.c(7) : error C2143: syntax error", kError},
        {"src\\表.c(1): fatal error C1083: Cannot open include file: 'x.h'", kError},
        {"cl : Command line warning D9002 : ignoring unknown option '/Q'", kWarning},
        {"cl : Command line error D8003 : missing source filename", kError},
        // The linker, with a file and without one.
        {"main.obj : error LNK2019: unresolved external symbol _f referenced in function _main", kError},
        {"hello.exe : fatal error LNK1120: 1 unresolved externals", kError},
        {"LINK : fatal error LNK1181: cannot open input file 'x.obj'", kError},
        {"LINK : warning LNK4098: defaultlib 'LIBCMT' conflicts with use of other libs", kWarning},
        // The resource compiler and its converter.
        {"hello.rc(10) : error RC2135 : file not found: icon.ico", kError},
        {"CVTRES : fatal error CVT1100: duplicate resource", kError},
        // The make tool's own lines only repeat that a tool failed.
        {"NMAKE : fatal error U1077: 'cl.exe' : return code '0x2'", kNone},
        {"NMAKE : warning U4006: special macro undefined : '$<'", kNone},
        // Plain lines, and lines that only look alike.
        {"compiling src\\hello.c", kNone},
        {"C:\\p\\a.c:30: warning", kNone},
        {"a.c(3): error", kNone},
        {"a.c(3): error C", kNone},
        {"a.c(3): errors C2065", kNone},
        {"a.c(3): Error C2065: x", kNone},
        {"a.c(3): note: see declaration of 'x'", kNone},
        {": error C2065", kNone},
        {"   : error C2065", kNone},
        {"Error End. (0.25 sec)", kNone},
        {"", kNone},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(ClassifyMessage(line), expected) << line;
    }
}

}  // namespace
