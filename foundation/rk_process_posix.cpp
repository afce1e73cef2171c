#include "rk_process.h"

#include "rk_os.h"
#include "rk_process_calls.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <typeinfo>

extern char** environ;

namespace {

using namespace RkProcessCalls;

constexpr int kErrorDirectory = 267;  // ERROR_DIRECTORY: the working folder cannot be entered

[[noreturn]] void ThrowErrno(const RkCallSite& site, int error)
{
    ThrowWindowsError(site, RkOs::WindowsErrorFromErrno(error));
}

// --- Finding the program as CreateProcess would --------------------------

std::string Absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return RkOs::ToPosixPath(RkOs::CurrentDirectory()) + "/" + path;
}

// 0 when path names a program we may run, else the errno that says why not.
int ProgramError(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) {
        return EACCES;
    }
    return 0;
}

std::string CheckedProgram(const std::string& path)
{
    const int error = ProgramError(path);
    if (error != 0) {
        ThrowErrno(kCreateProcess, error);
    }
    return path;
}

// A bare name is looked up in PATH when the search path is on; anything else
// is taken relative to our own working folder, as Windows does.
std::string FindProgram(const RkProcess::CreateInfo& info)
{
    const std::string program = RkOs::ToPosixPath(info.filename);
    if (program.empty()) {
        ThrowErrno(kCreateProcess, ENOENT);
    }
    if (!info.searchPath || program.find('/') != std::string::npos) {
        return CheckedProgram(Absolute(program));
    }
    const char* searchPath = std::getenv("PATH");
    std::string_view folders = searchPath != nullptr ? searchPath : "/usr/bin:/bin";
    for (;;) {
        const size_t colon = folders.find(':');
        const std::string folder(folders.substr(0, colon));
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (ProgramError(candidate) == 0) {
            return Absolute(candidate);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        folders.remove_prefix(colon + 1);
    }
    ThrowErrno(kCreateProcess, ENOENT);
}

// The Windows priority classes below normal become a lower scheduling
// priority; higher classes would need privileges and are left alone.
int NicenessFor(std::uint32_t priorityClass)
{
    switch (priorityClass) {
    case 0x40: return 19;    // IDLE_PRIORITY_CLASS
    case 0x4000: return 10;  // BELOW_NORMAL_PRIORITY_CLASS
    default: return 0;
    }
}

// --- The child between fork and exec --------------------------------------
// Only async-signal-safe calls from here on: everything is prepared before
// the fork.

enum class ChildStage : int { kStandardHandles, kDirectory, kExec, kSuspended };

struct ChildReport {
    ChildStage stage;
    int error;
};

struct ChildPlan {
    const char* directory;
    char* const* argv;
    bool useStdHandles;
    int standardHandles[3];
    bool inheritHandles;
    bool newProcessGroup;
    int niceness;
    bool suspended;
    int report;  // close-on-exec; end-of-file tells the parent exec succeeded
};

void Report(int report, ChildStage stage, int error)
{
    const ChildReport message{stage, error};
    while (::write(report, &message, sizeof message) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void FailInChild(const ChildPlan& plan, ChildStage stage)
{
    Report(plan.report, stage, errno);
    ::_exit(127);
}

void CloseRange(unsigned first, unsigned last)
{
    if (first > last) {
        return;
    }
    if (::syscall(SYS_close_range, first, last, 0) == 0) {
        return;
    }
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd <= static_cast<long>(last) && fd < limit; ++fd) {
        ::close(static_cast<int>(fd));
    }
}

void ResetSignals()
{
    for (int signal = 1; signal < NSIG; ++signal) {
        ::signal(signal, SIG_DFL);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void SetStandardHandles(const ChildPlan& plan)
{
    // Moved out of the way first, so that a source that is itself 0, 1 or 2
    // is not overwritten before it is used.
    int moved[3];
    for (int i = 0; i < 3; ++i) {
        moved[i] = plan.standardHandles[i] < 0 ? -1 : ::fcntl(plan.standardHandles[i], F_DUPFD_CLOEXEC, 3);
        if (plan.standardHandles[i] >= 0 && moved[i] < 0) {
            FailInChild(plan, ChildStage::kStandardHandles);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (moved[i] < 0) {
            ::close(i);
        } else if (::dup2(moved[i], i) < 0) {
            FailInChild(plan, ChildStage::kStandardHandles);
        }
    }
}

[[noreturn]] void RunChild(const ChildPlan& plan)
{
    ResetSignals();
    if (plan.useStdHandles) {
        SetStandardHandles(plan);
    }
    if (!plan.inheritHandles) {
        CloseRange(3, static_cast<unsigned>(plan.report) - 1);
        CloseRange(static_cast<unsigned>(plan.report) + 1, UINT_MAX);
    }
    if (::chdir(plan.directory) != 0) {
        FailInChild(plan, ChildStage::kDirectory);
    }
    if (plan.newProcessGroup) {
        ::setpgid(0, 0);
    }
    if (plan.niceness > 0) {
        ::setpriority(PRIO_PROCESS, 0, plan.niceness);
    }
    if (plan.suspended) {
        Report(plan.report, ChildStage::kSuspended, 0);
        ::raise(SIGSTOP);
    }
    ::execve("/bin/sh", plan.argv, environ);
    FailInChild(plan, ChildStage::kExec);
}

// --- The parent -------------------------------------------------------------

// What the child reported before exec, or nothing when exec succeeded.
bool ReadReport(int report, ChildReport& message)
{
    char* const begin = reinterpret_cast<char*>(&message);
    size_t done = 0;
    while (done < sizeof message) {
        const ssize_t read = ::read(report, begin + done, sizeof message - done);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            break;
        }
        done += static_cast<size_t>(read);
    }
    return done == sizeof message;
}

void Reap(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Waits for the child to stop or end, without consuming its exit.
bool WaitForStop(pid_t pid)
{
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    if (info.si_code != CLD_STOPPED) {
        return false;
    }
    // Consume the stop so that it is not reported again.
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED);
    return true;
}

int ErrorOfReport(const ChildReport& message)
{
    return message.stage == ChildStage::kDirectory ? kErrorDirectory : RkOs::WindowsErrorFromErrno(message.error);
}

}  // namespace

std::string RkShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

RkPipe::RkPipe(bool inheritable, unsigned bufferSize)
{
    int ends[2];
    if (::pipe2(ends, inheritable ? 0 : O_CLOEXEC) != 0) {
        ThrowErrno(kCreatePipe, errno);
    }
    if (bufferSize > 0) {
        // Like the Windows buffer size, only a suggestion.
        ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(bufferSize));
    }
    read_ = RkHandle(ends[0]);
    write_ = RkHandle(ends[1]);
}

void RkProcess::Create(const CreateInfo& info)
{
    if (IsCreated()) {
        throw RkInvalidOperationException(typeid(RkProcess));
    }
    std::string shellLine = "exec " + RkShellQuoted(FindProgram(info)) + " " + info.arguments;
    const std::string directory = RkOs::ToPosixPath(info.currentDirectory);
    std::string shell = "/bin/sh";
    std::string option = "-c";
    char* const argv[] = {shell.data(), option.data(), shellLine.data(), nullptr};

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ThrowErrno(kCreateProcess, errno);
    }
    const ChildPlan plan{directory.c_str(),
                         argv,
                         info.useStdHandles,
                         {info.stdInput.Get(), info.stdOutput.Get(), info.stdError.Get()},
                         info.inheritHandles,
                         info.newProcessGroup,
                         NicenessFor(info.priority),
                         info.suspended,
                         report[1]};

    std::unique_lock<std::recursive_mutex> inheritance;
    if (info.inheritHandles) {
        inheritance = RkLockHandleInheritance();
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        RunChild(plan);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        ThrowErrno(kCreateProcess, forkError);
    }
    ChildReport message{};
    const bool reported = ReadReport(report[0], message);
    ::close(report[0]);
    if (reported && message.stage == ChildStage::kSuspended && WaitForStop(pid)) {
        suspended_ = true;
    } else if (reported) {
        Reap(pid);
        ThrowWindowsError(kCreateProcess, ErrorOfReport(message));
    }
    process_ = pid;
    processId_ = static_cast<unsigned long>(pid);
    // The main thread of a process has the process's own id.
    thread_ = pid;
    threadId_ = static_cast<unsigned long>(pid);
}

unsigned RkProcess::ResumeMainThread()
{
    RequireCreated();
    if (!suspended_) {
        return 0;
    }
    if (::kill(process_, SIGCONT) != 0) {
        ThrowErrno(kResumeThread, errno);
    }
    suspended_ = false;
    return 1;
}

void RkProcess::Wait()
{
    RequireCreated();
    // The child stays a zombie until Release(): its id cannot be reused while
    // this object may still signal it.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(process_), &info, WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) {
            ThrowErrno(kWaitForProcess, errno);
        }
    }
}

void RkProcess::Terminate(std::uint32_t exitCode)
{
    RequireCreated();
    terminateCode_ = exitCode;
    terminated_ = true;
    if (::kill(process_, SIGKILL) != 0) {
        ThrowErrno(kTerminateProcess, errno);
    }
}

namespace {

// Looks at the child without collecting it: info.si_pid is 0 while it runs.
siginfo_t PeekChild(pid_t pid, const RkCallSite& failure)
{
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
        if (errno != EINTR) {
            ThrowErrno(failure, errno);
        }
    }
    return info;
}

}  // namespace

bool RkProcess::QueryEnded(const RkCallSite& failure)
{
    return PeekChild(process_, failure).si_pid != 0;
}

// A child ended by a signal reports 128 plus the signal number, as a shell
// does, unless Terminate sent it.
std::uint32_t RkProcess::QueryExitCode(const RkCallSite& failure)
{
    const siginfo_t info = PeekChild(process_, failure);
    if (info.si_code == CLD_EXITED) {
        return static_cast<std::uint32_t>(info.si_status);
    }
    if (terminated_ && info.si_status == SIGKILL) {
        return terminateCode_;
    }
    return 128u + static_cast<std::uint32_t>(info.si_status);
}

void RkProcess::Release()
{
    if (!IsCreated()) {
        return;
    }
    const pid_t pid = process_;
    siginfo_t info{};
    const bool ended = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid != 0;
    if (ended) {
        Reap(pid);
    } else {
        // Nobody waits for a child that is let go: someone must collect it
        // when it ends, or it stays a zombie for our whole life.
        try {
            std::thread([pid] { Reap(pid); }).detach();
        } catch (const std::system_error&) {
        }
    }
    process_ = RkHandle::InvalidValue();
    thread_ = RkHandle::InvalidValue();
    processId_ = 0;
    threadId_ = 0;
    suspended_ = false;
    terminated_ = false;
}
