// The parts of threads that do not depend on the system.
#include "rk_thread.h"

#include "rk_exception.h"
#include "rk_process_calls.h"

#include <typeinfo>

void RkThread::RequireStarted() const
{
    // An empty state_ means there is no started thread to ask, so every query throws before that.
    if (!state_) {
        throw RkInvalidOperationException(typeid(*this));
    }
}

bool RkThread::HasExited()
{
    RequireStarted();
    return QueryEnded(RkProcessCalls::kHasExitedThread);
}

std::uint32_t RkThread::GetExitCode()
{
    RequireStarted();
    // A running thread is refused, so the exit code is read only once the thread has ended, as
    // QueryExitCode requires.
    if (!QueryEnded(RkProcessCalls::kExitCodeOfThread)) {
        throw RkInvalidOperationException(typeid(*this));
    }
    return QueryExitCode(RkProcessCalls::kExitCodeOfThread);
}
