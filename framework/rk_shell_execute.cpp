/*
 * Hands a verb, file, parameters and directory to ::ShellExecuteW, converting each to wide text,
 * and reports whether the shell took the request.
 */
#include "rk_shell_execute.h"

#include "rk_wide_text.h"

#include <shellapi.h>

#include <string>

namespace {

// An empty text stands for the null argument of the platform.
const wchar_t* OrNull(const std::wstring& text)
{
    // For example, an empty verb becomes null, so the shell uses the file's default action.
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

bool RkShellExecute(const RkWindow* owner, std::string_view verb, std::string_view file, std::string_view parameters,
                    std::string_view directory, int showCommand)
{
    const std::wstring wideVerb = RkToWide(verb);
    const std::wstring wideFile = RkToWide(file);
    const std::wstring wideParameters = RkToWide(parameters);
    const std::wstring wideDirectory = RkToWide(directory);
    // Without an owner, no parent window is passed.
    const HINSTANCE result = ::ShellExecuteW(owner != nullptr ? owner->GetHandle() : nullptr, OrNull(wideVerb),
                                             wideFile.c_str(), OrNull(wideParameters), OrNull(wideDirectory),
                                             showCommand);
    // ShellExecuteW returns an error code of 32 or less on failure, for example 2, which gives
    // false here.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
