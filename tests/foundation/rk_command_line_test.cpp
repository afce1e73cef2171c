/*
 * Tests the command-line splitter and the option parser by feeding them whole lines or argv
 * arrays, then checking the operands returned, the result left on each Option, and the exact debug
 * text of each exception. Each parser test builds a fresh Parser and defines its options with
 * DefineArgumentOption or DefineSwitchOption. Option strings are attached before Parse is called,
 * and results are read afterwards through Option::GetResult. DebugTextOf wraps Parse so a test can
 * compare the text of one expected exception type. ConvertOperand is checked on its own, against
 * an Option constructed directly.
 */
#include "rk_command_line.h"

#include <gtest/gtest.h>

namespace {

using namespace RkCommandLine;
using Strings = std::vector<std::string>;

TEST(RkCommandLineTest, Splitting)
{
    // The expectations fix the quoting rules. A backslash escapes only a quote, so Windows paths
    // with single or doubled backslashes pass through unchanged. A quoted part joins the text next
    // to it. A quote left open runs to the end of the line. An empty "" before x yields an empty
    // argument, but a trailing "" yields none. A leading tab yields an empty first argument, while
    // doubled tabs between a and b do not.
    const std::pair<const char*, Strings> cases[] = {
        {"", {}},
        {"a   \"b c\"    d", {"a", "b c", "d"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"\"in \\\" side\"", {"in \" side"}},
        {"C:\\dir\\file", {"C:\\dir\\file"}},
        {"C:\\\\dir\\\\\\file", {"C:\\\\dir\\\\\\file"}},
        {"\"ab\"cd", {"abcd"}},
        {"\"\" x", {"", "x"}},
        {"x \"\"", {"x"}},
        {"\"unterminated text", {"unterminated text"}},
        {"\ta\t\tb", {"", "a", "b"}},
        {"表示 \"ソ ース\"", {"表示", "ソ ース"}},
    };
    for (const auto& [line, arguments] : cases) {
        // Streaming the line makes a failing case name its input.
        EXPECT_EQ(SplitCommandLine(line), arguments) << line;
    }
}

TEST(RkCommandLineTest, OperandsWithoutOptions)
{
    Parser parser;
    EXPECT_EQ(parser.Parse(std::string()), Strings{});
    EXPECT_EQ(parser.Parse("C:\\p\\a.nmp \"D:\\x y\\b.nmp\""), (Strings{"C:\\p\\a.nmp", "D:\\x y\\b.nmp"}));
    const char* argv[] = {"program.exe", "a.nmp"};
    // With two argv entries both come back, so the argv overload does not drop the program name in
    // argv[0].
    EXPECT_EQ(parser.Parse(2, argv), (Strings{"program.exe", "a.nmp"}));
}

// Only E is caught; any other exception escapes and fails the test. The "<no exception>" marker
// turns a silent success into a visible mismatch.
template <typename E>
std::string DebugTextOf(Parser& parser, const std::string& commandLine)
{
    try {
        parser.Parse(commandLine);
    } catch (const E& e) {
        return e.GetDebugText();
    }
    return "<no exception>";
}

TEST(RkCommandLineTest, UnknownOptions)
{
    Parser parser;
    EXPECT_EQ(DebugTextOf<UnknownOptionSpecifiedException>(parser, "a.nmp -x"),
              "class RkCommandLine::UnknownOptionSpecifiedException ; specified string : -x");
    Parser other;
    // A lone dash is also reported as an unknown option, with "-" as the specified string.
    EXPECT_EQ(DebugTextOf<UnknownOptionSpecifiedException>(other, "-"),
              "class RkCommandLine::UnknownOptionSpecifiedException ; specified string : -");
}

TEST(RkCommandLineTest, ArgumentOptions)
{
    Parser parser;
    // In this definition -l given twice is accepted, and only the last argument is kept: "2", not
    // "1".
    Option* level = parser.DefineArgumentOption("level", true, false, false);
    level->AddOptionString("l");
    level->AddOptionString("l");
    // Adding the same option string twice keeps a single entry.
    EXPECT_EQ(level->GetOptionStrings().size(), 1u);
    // "-l 1" consumes "1" as the option's argument, so "op" is the only operand left.
    EXPECT_EQ(parser.Parse("-l 1 op -l 2"), Strings{"op"});
    EXPECT_TRUE(level->GetResult().IsSpecified());
    EXPECT_EQ(level->GetResult().GetArguments(), Strings{"2"});

    Parser negative;
    negative.DefineArgumentOption("level", false, false, false)->AddOptionString("l");
    // "-5" is not taken as the argument of -l, so -l is left with none. The text names the option
    // string "l", not the option name "level".
    EXPECT_EQ(DebugTextOf<OperandCountException>(negative, "-l -5"),
              "class RkCommandLine::OperandCountException ; option : l");
    Parser missing;
    missing.DefineArgumentOption("level", false, false, false)->AddOptionString("l");
    EXPECT_EQ(DebugTextOf<OperandCountException>(missing, "-l"),
              "class RkCommandLine::OperandCountException ; option : l");
}

TEST(RkCommandLineTest, SwitchOptions)
{
    Parser parser;
    // With this definition a trailing minus, as in "-v-", is accepted and recorded through
    // IsMinus.
    Option* verbose = parser.DefineSwitchOption("verbose", false, true, false);
    verbose->AddOptionString("v");
    parser.Parse("-v-");
    EXPECT_TRUE(verbose->GetResult().IsSpecified());
    EXPECT_TRUE(verbose->GetResult().IsMinus());

    Parser plain;
    Option* option = plain.DefineSwitchOption("verbose", false, true, false);
    option->AddOptionString("v");
    plain.Parse("-v");
    EXPECT_TRUE(option->GetResult().IsSpecified());
    EXPECT_FALSE(option->GetResult().IsMinus());

    Parser twice;
    twice.DefineSwitchOption("verbose", false, false, false)->AddOptionString("v");
    // With every flag false, repeating -v throws, and the text names the option string.
    EXPECT_EQ(DebugTextOf<OptionDuplicatedSpecifyException>(twice, "-v -v"),
              "class RkCommandLine::OptionDuplicatedSpecifyException ; option : v");
}

TEST(RkCommandLineTest, DefinitionClashes)
{
    Parser parser;
    // With the minus suffix allowed, "x-" would also match option a's "x". The clash is reported
    // as soon as Parse runs, even on an empty line, and names "x-".
    parser.DefineSwitchOption("a", false, true, false)->AddOptionString("x");
    parser.DefineSwitchOption("b", false, false, false)->AddOptionString("x-");
    EXPECT_EQ(DebugTextOf<OptionDuplicateDefinitionException>(parser, ""),
              "class RkCommandLine::OptionDuplicateDefinitionException ; option : x-");
}

TEST(RkCommandLineTest, IndispensableOptions)
{
    Parser parser;
    parser.DefineSwitchOption("output name", false, false, true)->AddOptionString("o");
    // Unlike the duplicate and unknown errors, this text names the option by its defined name,
    // "output name", not its string "o".
    parser.DefineSwitchOption("no strings", false, false, true);  // takes no part in the check
    EXPECT_EQ(DebugTextOf<IndispensableOptionIsNoneException>(parser, "a"),
              "class RkCommandLine::IndispensableOptionIsNoneException ; option : output name");
}

TEST(RkCommandLineTest, ConvertOperand)
{
    const Option option("count", 1, false, false, false);
    // A value with trailing letters, an empty string and a number too large for int all throw the
    // type exception rather than a range exception.
    for (const char* bad : {"12abc", "", "99999999999"}) {
        try {
            ConvertOperand<int>(option, bad, 0, 100);
            FAIL() << bad;
        } catch (const OperandTypeException& e) {
            EXPECT_EQ(e.GetDebugText(), std::string("class RkCommandLine::OperandTypeException ; option : count"
                                                    " ; operand : ") + bad + " ; require type : int");
        }
    }
    EXPECT_EQ(ConvertOperand<int>(option, "0", 0, 10), 0);
    // A leading space before the sign is accepted.
    EXPECT_EQ(ConvertOperand<int>(option, " -3", -5, 10), -3);
    EXPECT_EQ(ConvertOperand<double>(option, "0", 0.0, 1.0), 0.0);
    // A double overflow is reported as a type error, not as a range error.
    EXPECT_THROW(ConvertOperand<double>(option, "1e999", 0.0, 1.0), OperandTypeException);
    try {
        ConvertOperand<int>(option, "11", 1, 10);
        FAIL();
    } catch (const OperandRangeException<int>& e) {
        // The range text lists max before min.
        EXPECT_EQ(e.GetDebugText(), "class RkCommandLine::OperandRangeException<int> ; option : count ; operand : 11"
                                    " ; max : 10 ; min : 1");
    }
    try {
        ConvertOperand<double>(option, "2.5", 0.125, 1.5);
        FAIL();
    } catch (const OperandRangeException<double>& e) {
        EXPECT_EQ(e.GetDebugText(), "class RkCommandLine::OperandRangeException<double> ; option : count"
                                    " ; operand : 2.5 ; max : 1.5 ; min : 0.125");
    }
}

TEST(RkCommandLineTest, EveryExceptionIsACommandLineException)
{
    Parser parser;
    // Catching by either base class shows that parser exceptions derive from both
    // RkCommandLine::Exception and RkException.
    EXPECT_THROW(parser.Parse("-z"), RkCommandLine::Exception);
    EXPECT_THROW(parser.Parse("-z"), RkException);
}

}  // namespace
