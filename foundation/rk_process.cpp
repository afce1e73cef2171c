// The parts of processes that do not depend on the system.
#include "rk_process.h"

#include "rk_exception.h"
#include "rk_process_calls.h"

#include <typeinfo>
#include <utility>

std::unique_lock<std::recursive_mutex> RkLockHandleInheritance()
{
    // The mutex is recursive, so a thread that already holds the lock can still call Create with
    // inheritHandles, which locks it again.
    static std::recursive_mutex inheritance;
    return std::unique_lock<std::recursive_mutex>(inheritance);
}

RkProcess::CreateInfo::CreateInfo() : CreateInfo(std::string()) {}

RkProcess::CreateInfo::CreateInfo(std::string filename)
    : filename(std::move(filename)),
      stdInput(GetStandardInput()),
      stdOutput(GetStandardOutput()),
      stdError(GetStandardError())
{
}

std::string RkProcess::CreateInfo::MakeCommandLine() const
{
    // The filename is quoted and the arguments are appended as they are. For example, "C:\\a
    // b\\t.exe" with "-x" becomes "\"C:\\a b\\t.exe\" -x".
    return "\"" + filename + "\" " + arguments;
}

// The member initializers leave this object empty, so the Release inside the assignment finds
// nothing to release.
RkProcess::RkProcess(RkProcess&& other) noexcept
{
    *this = std::move(other);
}

RkProcess& RkProcess::operator=(RkProcess&& other) noexcept
{
    if (this != &other) {
        // Whatever this object owns is released before the other's handles are taken over.
        Release();
        // The source is left holding invalid handles, so its destructor releases nothing.
        process_ = std::exchange(other.process_, RkHandle::InvalidValue());
        processId_ = std::exchange(other.processId_, 0);
        thread_ = std::exchange(other.thread_, RkHandle::InvalidValue());
        threadId_ = std::exchange(other.threadId_, 0);
#ifndef _WIN32
        terminated_ = other.terminated_.exchange(false);
        terminateCode_ = other.terminateCode_.exchange(0);
        suspended_ = std::exchange(other.suspended_, false);
#endif
    }
    return *this;
}

RkProcess::~RkProcess()
{
    Release();
}

void RkProcess::RequireCreated() const
{
    if (!IsCreated()) {
        throw RkInvalidOperationException(typeid(RkProcess));
    }
}

unsigned long RkProcess::GetProcessId() const
{
    RequireCreated();
    return processId_;
}

unsigned long RkProcess::GetThreadId() const
{
    RequireCreated();
    return threadId_;
}

bool RkProcess::HasExited()
{
    RequireCreated();
    return QueryEnded(RkProcessCalls::kHasExitedProcess);
}

std::uint32_t RkProcess::GetExitCode()
{
    RequireCreated();
    // The exit code is only asked for once the process object itself reports that the child has
    // ended.
    if (!QueryEnded(RkProcessCalls::kExitCodeOfProcess)) {
        throw RkInvalidOperationException(typeid(RkProcess));
    }
    return QueryExitCode(RkProcessCalls::kExitCodeOfProcess);
}
