#pragma once
// Child processes and anonymous pipes. On Windows these are the kernel
// objects themselves. The POSIX backend keeps the same contracts: a pipe end
// is a file descriptor, a process handle is a process id, "inheritable"
// means not close-on-exec, and a child is started as
//     /bin/sh -c 'exec <program> <arguments>'
// so that the arguments are the same text a Windows child would receive.
// Failures raise RkWindowsSystemCallException with Windows error codes on
// both systems.

#include "rk_handle.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct RkCallSite;

#ifndef _WIN32
// The text as one word of the POSIX shell, whatever it holds.
std::string RkShellQuoted(const std::string& text);
#endif

// The pipe owns both ends and closes what is still open when it goes. The
// reader sees end-of-file only when every copy of the write end is closed,
// so callers close the ends they no longer need at once.
class RkPipe {
public:
    // A buffer size of 0 asks for the system's default.
    RkPipe(bool inheritable, unsigned bufferSize);

    RkHandle& GetReadHandle() { return read_; }
    RkHandle& GetWriteHandle() { return write_; }

private:
    RkHandle read_;
    RkHandle write_;
};

// A child started with inherit handles takes every inheritable handle of this
// process, also the pipe ends another thread is just preparing for its own
// child; such a stray copy keeps that pipe open until the wrong child ends.
// Hold this lock from making handles inheritable for a child until the
// parent's copies are closed again. RkProcess::Create takes it as well when
// the child inherits handles.
std::unique_lock<std::recursive_mutex> RkLockHandleInheritance();

class RkProcess {
public:
    struct CreateInfo {
        CreateInfo();
        explicit CreateInfo(std::string filename);

        // "\"" + filename + "\" " + arguments: the command line the child gets.
        std::string MakeCommandLine() const;

        std::string filename;
        std::string arguments;
        std::string currentDirectory = ".";
        bool inheritHandles = false;
        bool useStdHandles = false;
        // Lent to the child: the caller keeps them open until Create returns.
        RkHandleView stdInput;
        RkHandleView stdOutput;
        RkHandleView stdError;
        bool newProcessGroup = false;
        std::uint32_t priority = 0x20;  // normal priority class
        int showState = 5;              // shown normally
        // True: the system looks the program up as it does for a command;
        // false: the filename is the exact program, relative to our own
        // working folder.
        bool searchPath = true;
        bool suspended = false;
        bool newConsole = false;
    };

    RkProcess() = default;
    RkProcess(RkProcess&& other) noexcept;
    RkProcess& operator=(RkProcess&& other) noexcept;
    RkProcess(const RkProcess&) = delete;
    RkProcess& operator=(const RkProcess&) = delete;
    // Releases the handles; the child is neither waited for nor stopped.
    ~RkProcess();

    void Create(const CreateInfo& info);
    // Returns the previous suspend count.
    unsigned ResumeMainThread();
    void Wait();
    void Terminate(std::uint32_t exitCode);
    bool IsCreated() const { return process_ != RkHandle::InvalidValue(); }
    bool HasExited();
    std::uint32_t GetExitCode();

    RkNativeHandle GetProcessHandle() const { return process_; }
    RkNativeHandle GetThreadHandle() const { return thread_; }
    unsigned long GetProcessId() const;
    unsigned long GetThreadId() const;

private:
    // Asks the process object itself: a child may end with the code that
    // the system also reports for a child still running.
    bool QueryEnded(const RkCallSite& failure);
    // Only for a child that has ended.
    std::uint32_t QueryExitCode(const RkCallSite& failure);
    void Release();
    void RequireCreated() const;

    RkNativeHandle process_ = RkHandle::InvalidValue();
    unsigned long processId_ = 0;
    RkNativeHandle thread_ = RkHandle::InvalidValue();
    unsigned long threadId_ = 0;
#ifndef _WIN32
    // A child killed by Terminate reports the code given there. Terminate
    // may come from another thread than the one waiting for the child.
    std::atomic<bool> terminated_{false};
    std::atomic<std::uint32_t> terminateCode_{0};
    // Stopped before it ran its program, until ResumeMainThread.
    bool suspended_ = false;
#endif
};
