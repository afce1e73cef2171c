/*
 * Turns a script error into a message for the user. Only an RkSquirrel::Exception thrown by the
 * body is caught; it is formatted by ScriptErrorText, passed to show, and turned into false.
 */
#include "script_guard.h"

#include "rk_squirrel_virtual_machine.h"

namespace NemvoDeveloper {

const char* const kScriptErrorCaption = "拡張スクリプトのエラー";

std::string ScriptErrorText(const RkSquirrel::Exception& error)
{
    std::string text = "拡張スクリプトでエラーがありました。";
    const std::string message = error.GetMessageText();
    if (!message.empty()) {
        text += "\r\n\r\n" + message;
    }
    return text;
}

bool GuardScript(const std::function<bool()>& body, const std::function<void(const std::string&)>& show)
{
    try {
        return body();
    } catch (const RkSquirrel::Exception& error) {
        show(ScriptErrorText(error));
        return false;
    }
}

}  // namespace NemvoDeveloper
