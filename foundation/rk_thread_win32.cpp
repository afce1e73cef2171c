/*
 * Runs RkThread::Run on a new Windows thread and keeps the thread's handle for waiting, forced
 * termination and polling whether the thread has ended and with what code. Start creates the State
 * holding handle and id that every other method reads, so it must come first; QueryEnded and
 * QueryExitCode skip the RequireStarted check.
 */
#include "rk_thread.h"

#include "rk_exception.h"
#include "rk_process_calls.h"

#include <windows.h>

#include <process.h>

#include <cerrno>
#include <typeinfo>

using namespace RkProcessCalls;

struct RkThread::State {
    HANDLE handle = nullptr;
    unsigned id = 0;

    ~State()
    {
        if (handle != nullptr) {
            ::CloseHandle(handle);
        }
    }
};

namespace {

// Run's result becomes the thread's exit code, which QueryExitCode later reads through the handle.
unsigned __stdcall Entry(void* thread)
{
    return static_cast<RkThread*>(thread)->Run();
}

[[noreturn]] void ThrowLastError(const RkCallSite& site)
{
    ThrowWindowsError(site, static_cast<int>(::GetLastError()));
}

}  // namespace

RkThread::RkThread() = default;

RkThread::~RkThread() = default;

void RkThread::Start()
{
    // A second Start throws; a failed one leaves state_ empty, so Start can be tried again.
    if (state_) {
        throw RkInvalidOperationException(typeid(*this));
    }
    auto state = std::make_unique<State>();
    const uintptr_t handle = ::_beginthreadex(nullptr, 0, &Entry, this, 0, &state->id);
    if (handle == 0) {
        throw RkSystemCallException(kBeginThread.callName, errno, kBeginThread.position);
    }
    state->handle = reinterpret_cast<HANDLE>(handle);
    state_ = std::move(state);
}

void RkThread::Wait()
{
    RequireStarted();
    if (::WaitForSingleObject(state_->handle, INFINITE) == WAIT_FAILED) {
        ThrowLastError(kWaitForThread);
    }
}

void RkThread::Terminate(std::uint32_t exitCode)
{
    RequireStarted();
    if (!::TerminateThread(state_->handle, exitCode)) {
        ThrowLastError(kTerminateThread);
    }
}

void* RkThread::GetHandle() const
{
    RequireStarted();
    return state_->handle;
}

bool RkThread::QueryEnded(const RkCallSite& failure)
{
    // A zero timeout only polls: WAIT_OBJECT_0 means the thread has ended, a timeout means it
    // still runs.
    const DWORD state = ::WaitForSingleObject(state_->handle, 0);
    if (state == WAIT_FAILED) {
        ThrowLastError(failure);
    }
    return state == WAIT_OBJECT_0;
}

std::uint32_t RkThread::QueryExitCode(const RkCallSite& failure)
{
    DWORD exitCode = 0;
    if (!::GetExitCodeThread(state_->handle, &exitCode)) {
        ThrowLastError(failure);
    }
    return exitCode;
}

unsigned long RkThread::GetId() const
{
    RequireStarted();
    return state_->id;
}
