/*
 * The POSIX implementation of handles works on file descriptors with fcntl, read, write and close.
 * A failed duplicate or inheritance change is reported as the same DuplicateHandle error that the
 * Windows build throws, with errno first translated to a Windows error code.
 */
#include "rk_handle.h"

#include "rk_os.h"
#include "rk_process_calls.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

[[noreturn]] void ThrowDuplicateFailed(int error)
{
    // Translating errno here means callers catch the same RkWindowsSystemCallException on both
    // platforms.
    RkProcessCalls::ThrowWindowsError(RkProcessCalls::kDuplicateHandle, RkOs::WindowsErrorFromErrno(error));
}

}  // namespace

RkNativeHandle RkHandleView::InvalidValue()
{
    return -1;
}

RkHandle RkHandleView::Duplicate(bool inheritable) const
{
    // Requesting F_DUPFD_CLOEXEC sets close-on-exec in the same call that creates the descriptor,
    // so a non-inheritable duplicate is never open across an exec. The new descriptor is the
    // lowest free number from 0 upward.
    const int duplicate = ::fcntl(handle_, inheritable ? F_DUPFD : F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0) {
        ThrowDuplicateFailed(errno);
    }
    return RkHandle(duplicate);
}

bool RkHandleView::Read(char* buffer, size_t size, size_t& read) const
{
    ssize_t done = 0;
    // A read interrupted by a signal is retried, not treated as a failure.
    do {
        done = ::read(handle_, buffer, size);
    } while (done < 0 && errno == EINTR);
    // A return of 0 means end of file. It counts as failure with read set to 0; for example, a
    // pipe whose writers have all closed yields false.
    read = done > 0 ? static_cast<size_t>(done) : 0;
    return done > 0;
}

// SIGPIPE is blocked around the write and a SIGPIPE that the write raised is
// taken back, so a reader that has gone away shows as a failed write.
bool RkHandleView::Write(std::string_view bytes) const
{
    sigset_t brokenPipe;
    ::sigemptyset(&brokenPipe);
    ::sigaddset(&brokenPipe, SIGPIPE);
    sigset_t previousMask;
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe, &previousMask);
    sigset_t pending;
    ::sigpending(&pending);
    // Remembers whether a SIGPIPE was already pending before this write. That signal belongs to
    // someone else and must not be consumed below.
    const bool wasPending = ::sigismember(&pending, SIGPIPE) == 1;

    bool succeeded = true;
    while (!bytes.empty()) {
        // write may accept only part of the bytes. The loop removes what was written and continues
        // with the rest.
        const ssize_t written = ::write(handle_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            succeeded = false;
            if (errno == EPIPE && !wasPending) {
                const timespec immediately{};
                ::sigtimedwait(&brokenPipe, nullptr, &immediately);
            }
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return succeeded;
}

bool RkHandle::Close()
{
    // Release runs before close, so the handle is forgotten even when close reports a failure.
    return !IsValid() || ::close(Release()) == 0;
}

// "Inheritable" is a descriptor without close-on-exec; the descriptor stays
// the same.
void RkHandle::ChangeInheritance(bool inheritable)
{
    const int flags = ::fcntl(Get(), F_GETFD);
    if (flags < 0 || ::fcntl(Get(), F_SETFD, inheritable ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC)) < 0) {
        ThrowDuplicateFailed(errno);
    }
}

RkHandleView GetStandardInput()
{
    return RkHandleView(STDIN_FILENO);
}

RkHandleView GetStandardOutput()
{
    return RkHandleView(STDOUT_FILENO);
}

RkHandleView GetStandardError()
{
    return RkHandleView(STDERR_FILENO);
}
