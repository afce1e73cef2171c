#pragma once
// Where the process, pipe and thread wrappers report their failures. The
// error log has always named these calls with these positions, and both
// backends keep them, so a report reads the same on every system.

#include "rk_exception.h"

struct RkCallSite {
    const char* callName;
    RkSourcePosition position;
};

namespace RkProcessCalls {

inline constexpr RkCallSite kDuplicateHandle{"::DuplicateHandle", {"rk_process", 71}};
inline constexpr RkCallSite kCreatePipe{"::CreatePipe", {"rk_process", 87}};
inline constexpr RkCallSite kCreateProcess{"::CreateProcess", {"rk_process", 207}};
inline constexpr RkCallSite kResumeThread{"::ResumeThread", {"rk_process", 219}};
inline constexpr RkCallSite kWaitForProcess{"::WaitForSingleObject", {"rk_process", 231}};
inline constexpr RkCallSite kTerminateProcess{"::TerminateProcess", {"rk_process", 240}};
inline constexpr RkCallSite kHasExitedProcess{"::WaitForSingleObject", {"rk_process", 258}};
inline constexpr RkCallSite kExitCodeOfProcess{"::GetExitCodeProcess", {"rk_process", 272}};

inline constexpr RkCallSite kBeginThread{"_beginthreadex", {"rk_thread", 56}};
inline constexpr RkCallSite kWaitForThread{"::WaitForSingleObject", {"rk_thread", 70}};
inline constexpr RkCallSite kTerminateThread{"::TerminateThread", {"rk_thread", 79}};
inline constexpr RkCallSite kHasExitedThread{"::WaitForSingleObject", {"rk_thread", 92}};
inline constexpr RkCallSite kExitCodeOfThread{"::GetExitCodeThread", {"rk_thread", 106}};

[[noreturn]] inline void ThrowWindowsError(const RkCallSite& site, int errorCode)
{
    throw RkWindowsSystemCallException(site.callName, errorCode, site.position);
}

}  // namespace RkProcessCalls
