/*
 * Builds the texts of the application's errors. Each error's summary is a fixed Japanese line,
 * which ComposeMessage places above the detail lines, while the debug text pairs the class name
 * with the error's data. DescribeError chooses, by dynamic type, which of these texts a failure
 * shows.
 */
#include "exception.h"

namespace NemvoDeveloper {

std::string Exception::ComposeMessage(const std::vector<std::string>& details) const
{
    std::string message = GetSummaryText();
    message += "\r\n";
    // Details are joined with CR LF and none follows the last: summary S with details A and B
    // gives "S\r\nA\r\nB". With no details, the message ends in CR LF.
    for (size_t i = 0; i < details.size(); ++i) {
        if (i > 0) {
            message += "\r\n";
        }
        message += details[i];
    }
    return message;
}

std::string InternalException::GetSummaryText() const
{
    return "内部エラーが発生しました。";
}

std::string InternalException::GetMessageText() const
{
    return ComposeMessage({std::string("ファイル : ") + GetFileName(), "行番号 : " + std::to_string(GetLine())});
}

std::string DescribeError(const std::exception& error)
{
    // Application errors are tested first because each Exception is also an RkException; the other
    // order would show them with their debug text.
    if (const auto* application = dynamic_cast<const Exception*>(&error)) {
        return application->GetMessageText();
    }
    if (const auto* library = dynamic_cast<const RkException*>(&error)) {
        return library->GetDebugText();
    }
    return error.what();
}

std::string FileNotExistException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + GetPath();
}

std::string FileNotExistException::GetSummaryText() const
{
    return "ファイルが存在しません。";
}

std::string FileNotExistException::GetMessageText() const
{
    return ComposeMessage({"ファイル : " + GetPath()});
}

std::string ProjectFileFormatException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + GetPath() + "(" + key_ + ")";
}

std::string ProjectFileFormatException::GetSummaryText() const
{
    return "プロジェクトファイルの形式にエラーがありました。";
}

std::string ProjectFileFormatException::GetMessageText() const
{
    return ComposeMessage({"ファイル : " + GetPath(), "キー : " + key_});
}

std::string ProcessCreateException::GetDebugText() const
{
    // The error code appears in decimal, in parentheses after the file name.
    return RkClassName(typeid(*this)) + " : " + createInfo_.filename + "(" + std::to_string(errorCode_) + ")";
}

std::string ProcessCreateException::GetSummaryText() const
{
    return "実行ファイルの起動に失敗しました。";
}

std::string ProcessCreateException::GetMessageText() const
{
    // In the user message, the system's text for the code takes the place of the number.
    return ComposeMessage(
        {"実行ファイル : " + createInfo_.filename, "エラーメッセージ : " + RkGetSystemMessageText(errorCode_)});
}

std::string MakeFileCreateException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + detail_;
}

std::string MakeFileCreateException::GetSummaryText() const
{
    return "メイクファイルの作成に失敗しました。";
}

std::string MakeFileCreateException::GetMessageText() const
{
    return ComposeMessage({detail_});
}

}  // namespace NemvoDeveloper
