// The parts of threads that do not depend on the system.
#include "rk_thread.h"

#include "rk_exception.h"
#include "rk_process_calls.h"

#include <typeinfo>

void RkThread::RequireStarted() const
{
    if (!state_) {
        throw RkInvalidOperationException(typeid(*this));
    }
}

bool RkThread::HasExited()
{
    RequireStarted();
    return QueryExitCode(RkProcessCalls::kHasExitedThread) != RkProcessCalls::kStillActive;
}

std::uint32_t RkThread::GetExitCode()
{
    RequireStarted();
    const std::uint32_t exitCode = QueryExitCode(RkProcessCalls::kExitCodeOfThread);
    if (exitCode == RkProcessCalls::kStillActive) {
        throw RkInvalidOperationException(typeid(*this));
    }
    return exitCode;
}
