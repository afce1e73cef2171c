/*
 * Keeps the compile-result tab's message walking, caption counts and build log in step with
 * builds. BuildStarting must come before BuildEnded, because it picks the log path that WriteLog
 * uses. Every member reaches the tab through Box on each call instead of keeping a reference to
 * it.
 */
#include "build_messages.h"

#include "command_ids.h"
#include "output_edit.h"
#include "rk_os.h"
#include "rk_string.h"

namespace NemvoDeveloper {

using namespace CommandId;

void BuildMessages::Register()
{
    site_.OnCommand(kNextMessage, [this] { Walk(true); });
    site_.OnCommand(kPreviousMessage, [this] { Walk(false); });
    // The walk commands follow every change to the tab's messages; the call after it sets their
    // state once at registration.
    Box().SetOnMessagesChanged([this] { UpdateWalkCommands(); });
    UpdateWalkCommands();
}

void BuildMessages::BuildStarting()
{
    site_.ShowMessageCounts(std::nullopt);
    // The path is taken when the build starts, so the log goes to the output folder of the
    // structure the build began with.
    logPath_ = site_.GetDeveloper().GetOutputFilePath("build.log");
}

void BuildMessages::BuildEnded()
{
    site_.ShowMessageCounts(Box().GetMessages().GetCounts());
    WriteLog();
}

void BuildMessages::UpdateWalkCommands()
{
    const bool enabled = Box().GetMessages().HasPlaces();
    site_.SetCommandEnabled(kNextMessage, enabled);
    site_.SetCommandEnabled(kPreviousMessage, enabled);
}

void BuildMessages::Walk(bool forward)
{
    site_.ShowOutput(ScriptHost::kCompileResult);
    Box().OpenNextPlace(forward);
}

void BuildMessages::WriteLog()
{
    try {
        // Written atomically, so a failed write does not leave a half-written build.log behind.
        RkOs::WriteFileAtomically(logPath_, Box().GetText());
    } catch (const RkOs::WriteFileException& error) {
        Box().AppendText("\r\nビルドログの書き込み中にエラーが発生しました。ファイル : " + logPath_ + "  メッセージ : " +
                         Trim(error.GetSystemMessageText(), false, true));
    }
}

OutputEdit& BuildMessages::Box()
{
    return site_.GetOutputBox(ScriptHost::kCompileResult);
}

}  // namespace NemvoDeveloper
