/*
 * Checks the RkException family. Every class returns the same what() text, while GetDebugText
 * combines the class name with whatever position, call name and error code that class carries; the
 * Windows variant appends the system message as well. RK_HERE and RkSourcePosition are checked for
 * their position text, and RkGetSystemMessageText for a known code and for one it cannot format.
 */
#include "rk_exception.h"

#include <gtest/gtest.h>

namespace {

TEST(RkExceptionTest, WhatIsTheFixedTextForEveryClass)
{
    // The objects are held through base pointers, so what() is reached the way a handler catching
    // RkException would reach it.
    const RkException* exceptions[] = {
        new RkException(),
        new RkInternalException("rk_menu", 10),
        new RkSystemCallException("::CreateFont", 0, "rk_font", 1),
        new RkWindowsSystemCallException("::CreateWindowEx", 5, "rk_window", 2),
        new RkInvalidOperationException(typeid(int)),
    };
    for (const RkException* exception : exceptions) {
        EXPECT_STREQ(exception->what(), "RkException");
        delete exception;
    }
}

TEST(RkExceptionTest, DebugTexts)
{
    EXPECT_EQ(RkException().GetDebugText(), "class RkException");
    EXPECT_EQ(RkInternalException("rk_menu", 42).GetDebugText(), "class RkInternalException : rk_menu(42)");
    // The constructor takes the call first, but the text puts file(line) first and then
    // call(code).
    EXPECT_EQ(RkSystemCallException("::_beginthreadex", -1, "rk_thread", 7).GetDebugText(),
              "class RkSystemCallException : rk_thread(7),::_beginthreadex(-1)");
    EXPECT_EQ(RkInvalidOperationException(typeid(RkException)).GetDebugText(),
              "class RkInvalidOperationException : class RkException");
}

// The three internal errors of the program share one core; each keeps its
// own class name in the texts.
TEST(RkExceptionTest, InternalErrorsNameTheirPlace)
{
    constexpr const char* kRkModule = "rk_exception_test";
    // __LINE__ + 1 captures the line of the next statement, where RK_HERE expands, so the two
    // lines must stay adjacent.
    const int line = __LINE__ + 1;
    const RkInternalException here(RK_HERE);
    // The expected file name equals the local kRkModule rather than the source path.
    EXPECT_STREQ(here.GetFileName(), "rk_exception_test");
    EXPECT_EQ(here.GetLine(), line);
    EXPECT_EQ(here.GetDebugText(), "class RkInternalException : rk_exception_test(" + std::to_string(line) + ")");
    EXPECT_EQ(RkSourcePosition({"rk_menu", 7}).ToText(), "rk_menu(7)");
}

TEST(RkExceptionTest, WindowsSystemCallDebugTextEndsWithTheSystemMessage)
{
    const RkWindowsSystemCallException exception("::WritePrivateProfileString", 5, "rk_ini_file", 186);
    const std::string message = RkGetSystemMessageText(5);
    // Excluding the fallback text ensures the comparisons below really involve a formatted system
    // message.
    EXPECT_NE(message, "FormatMessage error.");
    EXPECT_EQ(exception.GetSystemMessageText(), message);
    EXPECT_EQ(exception.GetDebugText(),
              "class RkWindowsSystemCallException : rk_ini_file(186),::WritePrivateProfileString(5)," + message);
    EXPECT_EQ(exception.GetErrorCode(), 5);
    EXPECT_STREQ(exception.GetCallName(), "::WritePrivateProfileString");
}

TEST(RkExceptionTest, UnknownErrorCodeHasTheFallbackText)
{
    EXPECT_EQ(RkGetSystemMessageText(0x2ABCDEF), "FormatMessage error.");
}

TEST(RkExceptionTest, KnownSystemMessageEndsWithLineBreak)
{
    const std::string message = RkGetSystemMessageText(2);
    ASSERT_GE(message.size(), 2u);
    // The system text is not trimmed; it keeps its final CR LF.
    EXPECT_EQ(message.substr(message.size() - 2), "\r\n");
}

}  // namespace
