#include "rk_interruptible_io.h"

#include "rk_os.h"
#include "rk_process.h"
#include "rk_process_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

using namespace RkProcessCalls;

namespace {

constexpr const char* kRkModule = "rk_interruptible_io";

// How often a wait for a child looks whether it has ended.
constexpr int kChildPollMilliseconds = 10;

}  // namespace

// Interrupt makes the read end of a pipe of our own readable for good; every
// wait watches it beside what it waits for.
struct RkInterruptibleIo::State {
    std::atomic<bool> interrupted{false};
    int wake[2] = {-1, -1};

    ~State()
    {
        for (const int end : wake) {
            if (end >= 0) {
                ::close(end);
            }
        }
    }

    // Waits until the handle is ready for the events; false when
    // interrupted first.
    bool WaitReady(int handle, short events) const
    {
        pollfd watched[2] = {{wake[0], POLLIN, 0}, {handle, events, 0}};
        while (::poll(watched, 2, -1) < 0) {
            if (errno != EINTR) {
                // The call that follows fails and tells why.
                return true;
            }
        }
        return (watched[0].revents & POLLIN) == 0;
    }
};

RkInterruptibleIo::RkInterruptibleIo() : state_(std::make_unique<State>())
{
    if (::pipe2(state_->wake, O_CLOEXEC) != 0) {
        throw RkWindowsSystemCallException("::CreatePipe", RkOs::WindowsErrorFromErrno(errno), RK_HERE);
    }
}

RkInterruptibleIo::~RkInterruptibleIo() = default;

void RkInterruptibleIo::Interrupt()
{
    if (!state_->interrupted.exchange(true)) {
        const char byte = 1;
        while (::write(state_->wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }
}

bool RkInterruptibleIo::IsInterrupted() const
{
    return state_->interrupted;
}

RkInterruptibleIo::Result RkInterruptibleIo::Read(RkHandleView handle, char* buffer, size_t size, size_t& read)
{
    read = 0;
    if (!state_->WaitReady(handle.Get(), POLLIN)) {
        return Result::kInterrupted;
    }
    return handle.Read(buffer, size, read) ? Result::kDone : Result::kFailed;
}

// Room for PIPE_BUF bytes is what a pipe that polls writable has: no write
// of that size waits.
RkInterruptibleIo::Result RkInterruptibleIo::Write(RkHandleView handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (!state_->WaitReady(handle.Get(), POLLOUT)) {
            return Result::kInterrupted;
        }
        const std::string_view chunk = bytes.substr(0, std::min<size_t>(bytes.size(), PIPE_BUF));
        if (!handle.Write(chunk)) {
            return Result::kFailed;
        }
        bytes.remove_prefix(chunk.size());
    }
    return Result::kDone;
}

RkInterruptibleIo::Result RkInterruptibleIo::Wait(RkProcess& process)
{
    while (!process.HasExited()) {
        pollfd wake{state_->wake[0], POLLIN, 0};
        if (::poll(&wake, 1, kChildPollMilliseconds) > 0) {
            return Result::kInterrupted;
        }
    }
    return Result::kDone;
}
