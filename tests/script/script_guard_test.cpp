/*
 * Checks GuardScript. It passes the callable's bool through; when the RkSquirrel machine throws a
 * script exception, GuardScript hands a prefixed message to the show callback and returns false.
 * An InternalException is let through to the caller.
 */
#include "script_guard.h"

#include "exception.h"
#include "rk_squirrel_virtual_machine.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

TEST(ScriptGuardTest, ScriptErrorsBecomeAMessage)
{
    std::vector<std::string> shown;
    const auto show = [&shown](const std::string& text) { shown.push_back(text); };
    EXPECT_TRUE(GuardScript([] { return true; }, show));
    EXPECT_FALSE(GuardScript([] { return false; }, show));
    EXPECT_TRUE(shown.empty());

    EXPECT_FALSE(GuardScript([]() -> bool { throw RkSquirrel::GetOperationException("string : x"); }, show));
    ASSERT_EQ(shown.size(), 1u);
    // The shown text is a fixed lead line, a blank line, and then the exception's own message
    // text.
    EXPECT_EQ(shown[0], "拡張スクリプトでエラーがありました。\r\n\r\nget 操作エラー\r\nkey  : string : x");
    EXPECT_STREQ(kScriptErrorCaption, "拡張スクリプトのエラー");
}

TEST(ScriptGuardTest, RealScriptErrorsAreCaught)
{
    RkSquirrel::VirtualMachine vm(1024);
    std::string shown;
    EXPECT_FALSE(GuardScript(
        [&vm] {
            vm.RunString("throw \"broken\";", false, "user.nut");
            return true;
        },
        [&shown](const std::string& text) { shown = text; }));
    // A real runtime error from the machine goes through the same path, so its full message
    // appears after the blank line.
    EXPECT_NE(shown.find("\r\n\r\n実行時エラー\r\nException [broken]"), std::string::npos);
}

TEST(ScriptGuardTest, OtherErrorsPassThrough)
{
    EXPECT_THROW(GuardScript([]() -> bool { throw InternalException("x", 1); }, [](const std::string&) {}),
                 InternalException);
}

}  // namespace
