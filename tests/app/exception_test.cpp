/*
 * Tests the texts of the application exceptions. The debug text is "class <name> : <detail>", and
 * the message is the summary plus CRLF plus labelled detail lines. Every class reports
 * "RkException" from what(). ProcessCreateException keeps its own copy of the start description
 * and appends the system text for its error code, or "FormatMessage error." when there is none.
 * The last test checks that catching through the library's base class still yields the derived
 * class's text.
 */
#include "exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace NemvoDeveloper;

struct MessageCase {
    std::shared_ptr<Exception> exception;
    std::string debug;
    std::string summary;
    std::string message;
};

TEST(ApplicationExceptionTest, Texts)
{
    const MessageCase cases[] = {
        {std::make_shared<InternalException>("developer", 120),
         "class NemvoDeveloper::InternalException : developer(120)", "内部エラーが発生しました。",
         "内部エラーが発生しました。\r\nファイル : developer\r\n行番号 : 120"},
        {std::make_shared<FileNotExistException>("D:\\a\\b.nmp"), "class NemvoDeveloper::FileNotExistException : D:\\a\\b.nmp",
         "ファイルが存在しません。", "ファイルが存在しません。\r\nファイル : D:\\a\\b.nmp"},
        {std::make_shared<ProjectFileFormatException>("C:\\p\\表示.nmp", "Structure0"),
         "class NemvoDeveloper::ProjectFileFormatException : C:\\p\\表示.nmp(Structure0)",
         "プロジェクトファイルの形式にエラーがありました。",
         "プロジェクトファイルの形式にエラーがありました。\r\nファイル : C:\\p\\表示.nmp\r\nキー : Structure0"},
        {std::make_shared<MakeFileCreateException>("a\r\nb"), "class NemvoDeveloper::MakeFileCreateException : a\r\nb",
         "メイクファイルの作成に失敗しました。", "メイクファイルの作成に失敗しました。\r\na\r\nb"},
        {std::make_shared<MakeFileCreateException>(""), "class NemvoDeveloper::MakeFileCreateException : ",
         "メイクファイルの作成に失敗しました。", "メイクファイルの作成に失敗しました。\r\n"},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(c.exception->GetDebugText(), c.debug);
        EXPECT_EQ(c.exception->GetSummaryText(), c.summary);
        EXPECT_EQ(c.exception->GetMessageText(), c.message);
        // In every case the message starts with the summary followed by CRLF, even when no detail
        // follows.
        EXPECT_EQ(c.exception->GetMessageText().substr(0, c.summary.size() + 2), c.summary + "\r\n");
        EXPECT_STREQ(c.exception->what(), "RkException");
    }
}

TEST(ApplicationExceptionTest, ProcessCreateTexts)
{
    RkProcess::CreateInfo info("C:\\tools\\表 nmake.exe");
    info.arguments = "/f \"Makefile\" build";
    const ProcessCreateException exception(info, 2);
    // Changing the info after construction does not reach the exception, which holds its own copy.
    info.filename = "changed later";

    EXPECT_EQ(exception.GetDebugText(), "class NemvoDeveloper::ProcessCreateException : C:\\tools\\表 nmake.exe(2)");
    EXPECT_EQ(exception.GetSummaryText(), "実行ファイルの起動に失敗しました。");
    EXPECT_EQ(exception.GetMessageText(),
              "実行ファイルの起動に失敗しました。\r\n実行ファイル : C:\\tools\\表 nmake.exe\r\nエラーメッセージ : " +
                  RkGetSystemMessageText(2));
    EXPECT_EQ(exception.GetCreateInfo().filename, "C:\\tools\\表 nmake.exe");
    EXPECT_EQ(exception.GetCreateInfo().arguments, "/f \"Makefile\" build");
    EXPECT_EQ(exception.GetErrorCode(), 2);
    EXPECT_STREQ(exception.what(), "RkException");
}

TEST(ApplicationExceptionTest, ProcessCreateMessageWithoutSystemText)
{
    // An error code for which the system gives no text, so the fallback wording appears after the
    // label.
    const ProcessCreateException exception(RkProcess::CreateInfo(""), 0x2ABCDEF);
    EXPECT_EQ(exception.GetMessageText(),
              "実行ファイルの起動に失敗しました。\r\n実行ファイル : \r\nエラーメッセージ : FormatMessage error.");
}

TEST(ApplicationExceptionTest, CaughtThroughTheLibraryRoot)
{
    try {
        throw ProjectFileFormatException("x.nmp", "Name");
    } catch (const RkException& e) {
        EXPECT_EQ(e.GetDebugText(), "class NemvoDeveloper::ProjectFileFormatException : x.nmp(Name)");
    }
}

}  // namespace
