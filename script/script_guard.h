#pragma once
// The guard around every load and use of a script machine: a script error
// becomes a message to the user and a false result; other errors pass on.

#include <functional>
#include <string>

namespace RkSquirrel {
class Exception;
}

namespace NemvoDeveloper {

// The caption of the box that shows a script error.
extern const char* const kScriptErrorCaption;

// "拡張スクリプトでエラーがありました。", then a blank line and the error's own
// message when it has one.
std::string ScriptErrorText(const RkSquirrel::Exception& error);

// Runs body and returns its result; when it throws a script error, calls
// show with the error's text and returns false.
bool GuardScript(const std::function<bool()>& body, const std::function<void(const std::string&)>& show);

}  // namespace NemvoDeveloper
