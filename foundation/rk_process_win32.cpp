#include "rk_process.h"

#include "rk_process_calls.h"
#include "rk_wide_text.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

using namespace RkProcessCalls;

[[noreturn]] void ThrowLastError(const RkCallSite& site)
{
    ThrowWindowsError(site, static_cast<int>(::GetLastError()));
}

HANDLE DuplicateWithInheritance(HANDLE handle, bool inheritable)
{
    HANDLE duplicate = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &duplicate, 0, inheritable,
                           DUPLICATE_SAME_ACCESS)) {
        ThrowLastError(kDuplicateHandle);
    }
    return duplicate;
}

DWORD CreationFlags(const RkProcess::CreateInfo& info)
{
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
    startup.cb = sizeof startup;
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

RkNativeHandle RkHandle::InvalidValue()
{
    return INVALID_HANDLE_VALUE;
}

void RkHandle::Close()
{
    if (IsValid()) {
        ::CloseHandle(handle_);
        handle_ = InvalidValue();
    }
}

void RkHandle::ChangeInheritance(bool inheritable)
{
    HANDLE replaced = handle_;
    handle_ = DuplicateWithInheritance(replaced, inheritable);
    ::CloseHandle(replaced);
}

RkHandle RkHandle::Duplicate(bool inheritable) const
{
    return RkHandle(DuplicateWithInheritance(handle_, inheritable));
}

bool RkHandle::Read(char* buffer, size_t size, size_t& read) const
{
    DWORD done = 0;
    const BOOL succeeded = ::ReadFile(handle_, buffer, static_cast<DWORD>(size), &done, nullptr);
    read = done;
    return succeeded != FALSE;
}

bool RkHandle::Write(std::string_view bytes) const
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handle_, bytes.data(), chunk, &written, nullptr)) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

RkHandle GetStandardInput()
{
    return RkHandle(::GetStdHandle(STD_INPUT_HANDLE));
}

RkHandle GetStandardOutput()
{
    return RkHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
}

RkHandle GetStandardError()
{
    return RkHandle(::GetStdHandle(STD_ERROR_HANDLE));
}

RkPipe::RkPipe(bool inheritable, unsigned bufferSize)
{
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.bInheritHandle = inheritable;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &attributes, bufferSize)) {
        ThrowLastError(kCreatePipe);
    }
    read_ = RkHandle(read);
    write_ = RkHandle(write);
}

void RkProcess::Create(const CreateInfo& info)
{
    if (IsCreated()) {
        throw RkInvalidOperationException(typeid(RkProcess));
    }
    const std::wstring commandLineText = RkToWide(info.MakeCommandLine());
    std::vector<wchar_t> commandLine(commandLineText.begin(), commandLineText.end());
    commandLine.push_back(L'\0');
    const std::wstring program = RkToWide(info.filename);
    const std::wstring directory = RkToWide(info.currentDirectory);
    STARTUPINFOW startup = StartupInfo(info);
    PROCESS_INFORMATION started{};

    std::unique_lock<std::recursive_mutex> inheritance;
    if (info.inheritHandles) {
        inheritance = RkLockHandleInheritance();
    }
    if (!::CreateProcessW(info.searchPath ? nullptr : program.c_str(), commandLine.data(), nullptr, nullptr,
                          info.inheritHandles, CreationFlags(info), nullptr, directory.c_str(), &startup,
                          &started)) {
        ThrowLastError(kCreateProcess);
    }
    process_ = started.hProcess;
    processId_ = started.dwProcessId;
    thread_ = started.hThread;
    threadId_ = started.dwThreadId;
}

unsigned RkProcess::ResumeMainThread()
{
    RequireCreated();
    const DWORD previous = ::ResumeThread(thread_);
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

void RkProcess::Terminate(std::uint32_t exitCode)
{
    RequireCreated();
    if (!::TerminateProcess(process_, exitCode)) {
        ThrowLastError(kTerminateProcess);
    }
}

std::uint32_t RkProcess::QueryExitCode(const RkCallSite& failure)
{
    DWORD exitCode = 0;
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
        process_ = RkHandle::InvalidValue();
        thread_ = RkHandle::InvalidValue();
        processId_ = 0;
        threadId_ = 0;
    }
}
