/*
 * Implements the RkOs file and system queries for Windows. Each call converts its path with
 * RkToWide, uses the wide-character API, and converts text back with RkFromWide. Failures are
 * raised as exceptions that carry the GetLastError code, except that ReadFile returns nothing when
 * the file or its folder is missing. WriteFileAtomically writes to a uniquely named temporary file
 * next to the target and then renames it over the target.
 */
#include "rk_os.h"

#include "rk_exception.h"
#include "rk_handle.h"
#include "rk_scope_exit.h"
#include "rk_wide_text.h"

#include <windows.h>

#include <shlobj.h>

#include <atomic>
#include <vector>

namespace {

constexpr const char* kRkModule = "rk_os";

using Step = RkOs::WriteFileException::Step;

// Reads GetLastError while throwing, so nothing that could reset the code may run between the
// failed call and this one.
[[noreturn]] void ThrowWriteFailed(Step step, const char* callName, RkSourcePosition position)
{
    throw RkOs::WriteFileException(step, callName, static_cast<int>(::GetLastError()), position);
}

[[noreturn]] void ThrowReadFailed(const std::string& path, const char* callName, RkSourcePosition position)
{
    throw RkOs::ReadFileException(path, callName, static_cast<int>(::GetLastError()), position);
}

DWORD GetAttributes(const std::string& path)
{
    return ::GetFileAttributesW(RkToWide(path).c_str());
}

// The process id and a counter shared by all threads give two concurrent writers of the same path
// different names, for example "a.cfg.1234-7.tmp".
std::string UniqueTemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + "." + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".tmp";
}

void WriteAll(HANDLE file, std::string_view contents)
{
    while (!contents.empty()) {
        // The chunk is capped at 2^30 bytes so that the size fits in a DWORD. The view advances by
        // the bytes actually written, so a partial write is retried with the rest.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, contents.data(), chunk, &written, nullptr)) {
            ThrowWriteFailed(Step::kWrite, "::WriteFile", RK_HERE);
        }
        contents.remove_prefix(written);
    }
}

}  // namespace

namespace RkOs {

std::string ToSystemPath(const std::string& path)
{
    return path;
}

bool Exists(const std::string& path)
{
    return GetAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path)
{
    const DWORD attributes = GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    // The file is shared for reading and writing, so a file that another process holds open can
    // still be read.
    const RkHandle file(::CreateFileW(RkToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return std::nullopt;
        }
        ThrowReadFailed(path, "::CreateFile", RK_HERE);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size)) {
        ThrowReadFailed(path, "::GetFileSizeEx", RK_HERE);
    }
    std::string contents(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < contents.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1u << 30));
        if (!::ReadFile(file.Get(), contents.data() + done, chunk, &read, nullptr)) {
            ThrowReadFailed(path, "::ReadFile", RK_HERE);
        }
        // A file that shrank after GetFileSizeEx reaches end of file early. The string is then cut
        // to the bytes read rather than padded with zeros.
        if (read == 0) {
            break;
        }
        done += read;
    }
    contents.resize(done);
    return contents;
}

void WriteFileAtomically(const std::string& path, std::string_view contents)
{
    const std::wstring temporary = RkToWide(UniqueTemporaryName(path));
    RkHandle file(
        ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        ThrowWriteFailed(Step::kCreate, "::CreateFile", RK_HERE);
    }
    // From here on, any exception deletes the temporary file, so a failed write never leaves it
    // behind.
    RkScopeExit removeTemporary([&temporary] { ::DeleteFileW(temporary.c_str()); });
    WriteAll(file.Get(), contents);
    // The data is flushed and the handle closed before the rename, so the target never names a
    // file whose contents are still unwritten.
    if (!::FlushFileBuffers(file.Get())) {
        ThrowWriteFailed(Step::kWrite, "::FlushFileBuffers", RK_HERE);
    }
    if (!file.Close()) {
        ThrowWriteFailed(Step::kWrite, "::CloseHandle", RK_HERE);
    }
    if (!::MoveFileExW(temporary.c_str(), RkToWide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ThrowWriteFailed(Step::kWrite, "::MoveFileEx", RK_HERE);
    }
    // After a successful move the temporary name no longer exists, so the cleanup is cancelled.
    removeTemporary.Dismiss();
}

void Remove(const std::string& path)
{
    if (!::DeleteFileW(RkToWide(path).c_str())) {
        throw RkWindowsSystemCallException("::DeleteFile", static_cast<int>(::GetLastError()), RK_HERE);
    }
}

bool CreateDirectories(const std::string& path)
{
    // Also returns false when the folder already exists, because that result is not ERROR_SUCCESS.
    return ::SHCreateDirectoryExW(nullptr, RkToWide(path).c_str(), nullptr) == ERROR_SUCCESS;
}

std::string CurrentDirectory()
{
    // The first call returns the length including the terminating null. The second returns the
    // characters written without it, which is the size the buffer is trimmed to.
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(length, L'\0');
    const DWORD written = ::GetCurrentDirectoryW(length, buffer.data());
    buffer.resize(written);
    return RkFromWide(buffer);
}

std::string ModuleFileName()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A result equal to the buffer size means the name was truncated. The buffer doubles until
        // it fits, for example 260 then 520 for a 300-character path.
        if (length < buffer.size()) {
            return RkFromWide(std::wstring_view(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

LocalTime GetLocalTime()
{
    SYSTEMTIME time{};
    ::GetLocalTime(&time);
    return LocalTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

std::string GetSystemMessageText(int errorCode)
{
    constexpr DWORD kBufferBytes = 16384;
    // 16384 bytes is room for 8192 wide characters.
    std::vector<wchar_t> buffer(kBufferBytes / sizeof(wchar_t));
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          static_cast<DWORD>(errorCode), LANG_USER_DEFAULT, buffer.data(),
                                          static_cast<DWORD>(buffer.size()), nullptr);
    if (length == 0) {
        return "FormatMessage error.";
    }
    return RkFromWide(std::wstring_view(buffer.data(), length));
}

}  // namespace RkOs
