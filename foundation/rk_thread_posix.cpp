#include "rk_thread.h"

#include "rk_exception.h"
#include "rk_os.h"
#include "rk_process_calls.h"
#include "rk_scope_exit.h"

#include <pthread.h>

#include <atomic>
#include <optional>
#include <typeinfo>

using namespace RkProcessCalls;

// A POSIX thread has no exit code of its own: the thread records Run()'s
// result here as its very last access to the object.
struct RkThread::State {
    RkThread* owner = nullptr;
    pthread_t thread{};
    bool attached = false;  // created and neither joined nor detached
    std::atomic<bool> exited{false};
    std::atomic<std::uint32_t> exitCode{0};
    std::atomic<std::uint32_t> terminateCode{0};

    ~State()
    {
        if (attached) {
            ::pthread_detach(thread);
        }
    }
};

namespace {

void* Entry(void* argument)
{
    auto& state = *static_cast<RkThread::State*>(argument);
    // Terminate cancels the thread, which unwinds its stack instead of
    // returning: the exit code is published on both ways out.
    std::optional<std::uint32_t> exitCode;
    const RkScopeExit publishExit([&] {
        state.exitCode = exitCode.value_or(state.terminateCode.load());
        state.exited = true;
    });
    exitCode = state.owner->Run();
    return nullptr;
}

}  // namespace

RkThread::RkThread() = default;

RkThread::~RkThread() = default;

void RkThread::Start()
{
    if (state_) {
        throw RkInvalidOperationException(typeid(*this));
    }
    auto state = std::make_unique<State>();
    state->owner = this;
    const int error = ::pthread_create(&state->thread, nullptr, &Entry, state.get());
    if (error != 0) {
        throw RkSystemCallException(kBeginThread.callName, error, kBeginThread.position);
    }
    state->attached = true;
    state_ = std::move(state);
}

void RkThread::Wait()
{
    RequireStarted();
    if (!state_->attached) {
        return;
    }
    const int error = ::pthread_join(state_->thread, nullptr);
    if (error != 0) {
        ThrowWindowsError(kWaitForThread, RkOs::WindowsErrorFromErrno(error));
    }
    state_->attached = false;
}

void RkThread::Terminate(std::uint32_t exitCode)
{
    RequireStarted();
    if (!state_->attached || state_->exited) {
        return;
    }
    state_->terminateCode = exitCode;
    const int error = ::pthread_cancel(state_->thread);
    if (error != 0) {
        ThrowWindowsError(kTerminateThread, RkOs::WindowsErrorFromErrno(error));
    }
}

bool RkThread::QueryEnded(const RkCallSite&)
{
    return state_->exited;
}

std::uint32_t RkThread::QueryExitCode(const RkCallSite&)
{
    return state_->exitCode;
}

unsigned long RkThread::GetId() const
{
    RequireStarted();
    return static_cast<unsigned long>(state_->thread);
}
