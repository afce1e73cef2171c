#pragma once
// Child processes, anonymous pipes and raw handles. On Windows these are the
// kernel objects themselves. The POSIX backend keeps the same contracts: a
// handle is a file descriptor (a process id for processes), "inheritable"
// means not close-on-exec, and a child is started as
//     /bin/sh -c 'exec <program> <arguments>'
// so that the arguments are the same text a Windows child would receive.
// Failures raise RkWindowsSystemCallException with Windows error codes on
// both systems.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

struct RkCallSite;

#ifdef _WIN32
using RkNativeHandle = void*;
#else
using RkNativeHandle = int;
#endif

// One handle value. Copying copies the number; nothing closes it but Close().
class RkHandle {
public:
    RkHandle();  // no handle
    explicit RkHandle(RkNativeHandle handle) : handle_(handle) {}

    static RkNativeHandle InvalidValue();

    RkNativeHandle Get() const { return handle_; }
    bool IsValid() const { return handle_ != InvalidValue(); }

    // Closes a valid handle and forgets it; does nothing on no handle.
    void Close();
    // Replaces the handle in place by a duplicate with the given inheritance.
    void ChangeInheritance(bool inheritable);
    // A second handle to the same object; this one stays open.
    RkHandle Duplicate(bool inheritable) const;

    // Waits for data and reads up to size bytes. False when the read fails,
    // which for a pipe means that every copy of its write end is closed.
    bool Read(char* buffer, size_t size, size_t& read) const;
    // Writes every byte; false when a write fails, for example into a pipe
    // whose reader has ended. Never raises a signal.
    bool Write(std::string_view bytes) const;

private:
    RkNativeHandle handle_;
};

#ifndef _WIN32
// The text as one word of the POSIX shell, whatever it holds.
std::string RkShellQuoted(const std::string& text);
#endif

RkHandle GetStandardInput();
RkHandle GetStandardOutput();
RkHandle GetStandardError();

// Both ends stay open until their owner closes them: the reader sees
// end-of-file only when every copy of the write end is closed.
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
        RkHandle stdInput;
        RkHandle stdOutput;
        RkHandle stdError;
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
    // The exit code, or the still-active value while the child runs.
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
