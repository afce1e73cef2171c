#pragma once
// How the framework turns a failed Windows call into an exception: the call's
// name, the thread's last error read at once and the place in the source.
// Each source file names its module in kRkModule before using the macros.

#include "rk_exception.h"

#include <windows.h>

[[noreturn]] inline void RkThrowLastError(const char* callName, RkSourcePosition position)
{
    throw RkWindowsSystemCallException(callName, static_cast<int>(::GetLastError()), position);
}

#define RK_THROW_LAST_ERROR(callName) RkThrowLastError(callName, RK_HERE)

// For calls whose result cannot tell success from failure: the last error is
// cleared first and any error left by the call counts as a failure.
template <class Call>
auto RkCallWithLastErrorRule(const char* callName, RkSourcePosition position, Call call)
{
    ::SetLastError(0);
    auto result = call();
    if (::GetLastError() != 0) {
        RkThrowLastError(callName, position);
    }
    return result;
}

#define RK_CALL_WITH_LAST_ERROR_RULE(callName, ...) \
    RkCallWithLastErrorRule(callName, RK_HERE, [&] { return __VA_ARGS__; })
