#include "failure_report.h"

#include "exception.h"
#include "settings.h"
#include "window_state.h"

namespace NemvoDeveloper {

namespace {

std::string DebugTextOf(const std::exception& failure)
{
    if (const auto* known = dynamic_cast<const RkException*>(&failure)) {
        return known->GetDebugText();
    }
    return failure.what();
}

}  // namespace

void LogFailure(const std::exception& failure) noexcept
{
    try {
        WindowState(Settings::DefaultFilePath()).WriteErrorLog(DebugTextOf(failure));
    } catch (...) {
        // The settings file cannot take the log (a folder the user may not
        // write, a full disk): the box still tells what happened.
    }
}

FailureBox FailureEndingTheProgram(const std::exception& failure)
{
    if (const auto* application = dynamic_cast<const Exception*>(&failure)) {
        return {"エラー", application->GetMessageText()};
    }
    return {"予期しないエラー", "予期しないエラーが発生しました。アプリケーションを終了させます。"};
}

FailureBox FailureEndingACommand(const std::exception& failure)
{
    if (const auto* application = dynamic_cast<const Exception*>(&failure)) {
        return {"エラー", application->GetMessageText()};
    }
    return {"予期しないエラー", "予期しないエラーが発生しました。\r\n情報 : " + DebugTextOf(failure)};
}

}  // namespace NemvoDeveloper
