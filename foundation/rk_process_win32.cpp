/*
 * Windows side of process creation and control. It builds the creation flags and the startup
 * record from a CreateInfo, starts the child with CreateProcessW, and keeps the process and
 * main-thread handles and ids until Release closes them. Each failing system call becomes a thrown
 * Windows error tagged with a call site from RkProcessCalls. Create must come first on an object
 * that holds no process; ResumeMainThread, Wait and Terminate then require one. QueryEnded and
 * QueryExitCode poll the process handle without blocking.
 */
#include "rk_process.h"

#include "rk_process_calls.h"
#include "rk_wide_text.h"

#include <windows.h>

#include <vector>

namespace {

using namespace RkProcessCalls;

// GetLastError is read here, as the argument, so no later call can replace the code before
// ThrowWindowsError reports it.
[[noreturn]] void ThrowLastError(const RkCallSite& site)
{
    ThrowWindowsError(site, static_cast<int>(::GetLastError()));
}

DWORD CreationFlags(const RkProcess::CreateInfo& info)
{
    // The priority value is used directly as the base creation-flag bits, and the group,
    // suspension and console options are ORed onto it.
    DWORD flags = info.priority;
    if (info.newProcessGroup) {
        flags |= CREATE_NEW_PROCESS_GROUP;
    }
    if (info.suspended) {
        flags |= CREATE_SUSPENDED;
    }
    if (info.newConsole) {
        flags |= CREATE_NEW_CONSOLE;
    }
    return flags;
}

STARTUPINFOW StartupInfo(const RkProcess::CreateInfo& info)
{
    STARTUPINFOW startup{};
    // CreateProcessW reads cb to learn the size of the record it was given.
    startup.cb = sizeof startup;
    // The show state is always applied; the standard handles are set, along with their flag, only
    // when useStdHandles is true, and otherwise stay null.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(info.showState);
    if (info.useStdHandles) {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = info.stdInput.Get();
        startup.hStdOutput = info.stdOutput.Get();
        startup.hStdError = info.stdError.Get();
    }
    return startup;
}

}  // namespace

RkPipe::RkPipe(bool inheritable, unsigned bufferSize)
{
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    // With inheritable true, both ends can be inherited by a child that is created with
    // inheritHandles.
    attributes.bInheritHandle = inheritable;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &attributes, bufferSize)) {
        ThrowLastError(kCreatePipe);
    }
    // The raw handles are wrapped only after CreatePipe succeeds, so a failure leaves nothing to
    // close.
    read_ = RkHandle(read);
    write_ = RkHandle(write);
}

void RkProcess::Create(const CreateInfo& info)
{
    // A second Create on the same object is refused, because it would overwrite the handles still
    // held.
    if (IsCreated()) {
        throw RkInvalidOperationException(typeid(RkProcess));
    }
    const std::wstring commandLineText = RkToWide(info.MakeCommandLine());
    // CreateProcessW may write into the command-line buffer, so the text is copied into a
    // writable, NUL-terminated vector instead of passing the string's const data.
    std::vector<wchar_t> commandLine(commandLineText.begin(), commandLineText.end());
    commandLine.push_back(L'\0');
    const std::wstring program = RkToWide(info.filename);
    const std::wstring directory = RkToWide(info.currentDirectory);
    STARTUPINFOW startup = StartupInfo(info);
    PROCESS_INFORMATION started{};

    // The lock is taken only when handles are inherited and is held until Create returns, so
    // creations that also take this lock do not call CreateProcessW at the same time.
    std::unique_lock<std::recursive_mutex> inheritance;
    if (info.inheritHandles) {
        inheritance = RkLockHandleInheritance();
    }
    // With searchPath the application name is null, so Windows takes the program from the command
    // line and searches for it; otherwise filename names the program directly.
    if (!::CreateProcessW(info.searchPath ? nullptr : program.c_str(), commandLine.data(), nullptr, nullptr,
                          info.inheritHandles, CreationFlags(info), nullptr, directory.c_str(), &startup,
                          &started)) {
        ThrowLastError(kCreateProcess);
    }
    // Both handles are kept: the process handle for waiting, termination and the exit code, and
    // the thread handle for ResumeMainThread after a suspended start.
    process_ = started.hProcess;
    processId_ = started.dwProcessId;
    thread_ = started.hThread;
    threadId_ = started.dwThreadId;
}

unsigned RkProcess::ResumeMainThread()
{
    RequireCreated();
    const DWORD previous = ::ResumeThread(thread_);
    // ResumeThread returns the previous suspend count, or (DWORD)-1 on failure; a result of 1
    // means this call let the thread run.
    if (previous == static_cast<DWORD>(-1)) {
        ThrowLastError(kResumeThread);
    }
    return previous;
}

void RkProcess::Wait()
{
    RequireCreated();
    if (::WaitForSingleObject(process_, INFINITE) == WAIT_FAILED) {
        ThrowLastError(kWaitForProcess);
    }
}

// Windows refuses to terminate a process that has already ended. Callers
// ask HasExited first, but the child may end right after: that is no error.
void RkProcess::Terminate(std::uint32_t exitCode)
{
    RequireCreated();
    if (!::TerminateProcess(process_, exitCode)) {
        const DWORD error = ::GetLastError();
        // Only access denied on a process that is already signalled is ignored; any other error,
        // and access denied on a running process, is thrown with the saved code.
        if (error == ERROR_ACCESS_DENIED && ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
            return;
        }
        ThrowWindowsError(kTerminateProcess, static_cast<int>(error));
    }
}

bool RkProcess::QueryEnded(const RkCallSite& failure)
{
    // A zero timeout makes this a poll: WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT
    // while it still runs.
    const DWORD state = ::WaitForSingleObject(process_, 0);
    if (state == WAIT_FAILED) {
        ThrowLastError(failure);
    }
    return state == WAIT_OBJECT_0;
}

std::uint32_t RkProcess::QueryExitCode(const RkCallSite& failure)
{
    DWORD exitCode = 0;
    // For a process still running, Windows reports STILL_ACTIVE here, so the code means something
    // only once QueryEnded is true.
    if (!::GetExitCodeProcess(process_, &exitCode)) {
        ThrowLastError(failure);
    }
    return exitCode;
}

void RkProcess::Release()
{
    if (IsCreated()) {
        ::CloseHandle(process_);
        ::CloseHandle(thread_);
        // Handles go back to the invalid value and ids to 0, the state of an object that holds no
        // process.
        process_ = RkHandle::InvalidValue();
        thread_ = RkHandle::InvalidValue();
        processId_ = 0;
        threadId_ = 0;
    }
}
