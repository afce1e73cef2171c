#include "rk_interruptible_io.h"

#include "rk_process.h"
#include "rk_process_calls.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

using namespace RkProcessCalls;

namespace {

constexpr const char* kRkModule = "rk_interruptible_io";

// A call may be just about to start its wait when Interrupt comes, and
// there is nothing to cancel yet: Interrupt cancels again and again until
// every call has returned, but no longer than this.
constexpr auto kCancelPatience = std::chrono::seconds(2);

}  // namespace

struct RkInterruptibleIo::State {
    std::mutex lock;
    bool interrupted = false;
    // Set by Interrupt; ends the waits for a child.
    HANDLE interruptedEvent = nullptr;
    // The threads in a read or a write now.
    std::vector<HANDLE> busy;

    ~State() { ::CloseHandle(interruptedEvent); }
};

namespace {

// The calling thread's own handle, made once per thread: cancelling its
// call needs a real one.
HANDLE CurrentThread()
{
    struct Own {
        HANDLE handle = nullptr;
        ~Own()
        {
            if (handle != nullptr) {
                ::CloseHandle(handle);
            }
        }
    };
    thread_local Own own;
    if (own.handle == nullptr &&
        !::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &own.handle,
                           THREAD_TERMINATE, FALSE, 0)) {
        ThrowWindowsError(kDuplicateHandle, static_cast<int>(::GetLastError()));
    }
    return own.handle;
}

// Lists the calling thread among the busy ones while it lives, unless the
// object has been interrupted already.
class BusyCall {
public:
    explicit BusyCall(RkInterruptibleIo::State& state) : state_(state), thread_(CurrentThread())
    {
        const std::lock_guard lock(state_.lock);
        if (!state_.interrupted) {
            state_.busy.push_back(thread_);
            entered_ = true;
        }
    }

    ~BusyCall()
    {
        if (entered_) {
            const std::lock_guard lock(state_.lock);
            state_.busy.erase(std::find(state_.busy.begin(), state_.busy.end(), thread_));
        }
    }

    BusyCall(const BusyCall&) = delete;
    BusyCall& operator=(const BusyCall&) = delete;

    bool Entered() const { return entered_; }

private:
    RkInterruptibleIo::State& state_;
    HANDLE thread_;
    bool entered_ = false;
};

}  // namespace

RkInterruptibleIo::RkInterruptibleIo() : state_(std::make_unique<State>())
{
    state_->interruptedEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (state_->interruptedEvent == nullptr) {
        throw RkWindowsSystemCallException("::CreateEvent", static_cast<int>(::GetLastError()), RK_HERE);
    }
}

RkInterruptibleIo::~RkInterruptibleIo() = default;

void RkInterruptibleIo::Interrupt()
{
    std::unique_lock lock(state_->lock);
    state_->interrupted = true;
    ::SetEvent(state_->interruptedEvent);
    const auto giveUp = std::chrono::steady_clock::now() + kCancelPatience;
    while (!state_->busy.empty() && std::chrono::steady_clock::now() < giveUp) {
        for (const HANDLE thread : state_->busy) {
            ::CancelSynchronousIo(thread);
        }
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
}

bool RkInterruptibleIo::IsInterrupted() const
{
    const std::lock_guard lock(state_->lock);
    return state_->interrupted;
}

RkInterruptibleIo::Result RkInterruptibleIo::Read(RkHandleView handle, char* buffer, size_t size, size_t& read)
{
    read = 0;
    const BusyCall call(*state_);
    if (!call.Entered()) {
        return Result::kInterrupted;
    }
    DWORD done = 0;
    const BOOL succeeded = ::ReadFile(handle.Get(), buffer, static_cast<DWORD>(size), &done, nullptr);
    read = done;
    if (succeeded) {
        return Result::kDone;
    }
    return IsInterrupted() ? Result::kInterrupted : Result::kFailed;
}

RkInterruptibleIo::Result RkInterruptibleIo::Write(RkHandleView handle, std::string_view bytes)
{
    const BusyCall call(*state_);
    if (!call.Entered()) {
        return Result::kInterrupted;
    }
    while (!bytes.empty()) {
        if (IsInterrupted()) {
            return Result::kInterrupted;
        }
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handle.Get(), bytes.data(), chunk, &written, nullptr)) {
            return IsInterrupted() ? Result::kInterrupted : Result::kFailed;
        }
        bytes.remove_prefix(written);
    }
    return Result::kDone;
}

RkInterruptibleIo::Result RkInterruptibleIo::Wait(RkProcess& process)
{
    const HANDLE handles[] = {process.GetProcessHandle(), state_->interruptedEvent};
    switch (::WaitForMultipleObjects(2, handles, FALSE, INFINITE)) {
    case WAIT_OBJECT_0:
        return Result::kDone;
    case WAIT_OBJECT_0 + 1:
        return Result::kInterrupted;
    default:
        ThrowWindowsError(kWaitForProcess, static_cast<int>(::GetLastError()));
    }
}
