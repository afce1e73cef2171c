#include "rk_os.h"

#include "rk_exception.h"
#include "rk_wide_text.h"

#include <windows.h>

#include <shlobj.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

constexpr const char* kModule = "rk_os";

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueFileHandle = std::unique_ptr<void, HandleCloser>;

[[noreturn]] void ThrowLastError(const char* callName, int line)
{
    throw RkWindowsSystemCallException(callName, static_cast<int>(::GetLastError()), kModule, line);
}

DWORD GetAttributes(const std::string& path)
{
    return ::GetFileAttributesW(RkToWide(path).c_str());
}

std::string UniqueTemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + "." + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".tmp";
}

void WriteAll(HANDLE file, std::string_view contents)
{
    while (!contents.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, contents.data(), chunk, &written, nullptr)) {
            ThrowLastError("::WriteFile", __LINE__);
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
    UniqueFileHandle file(::CreateFileW(RkToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        return std::nullopt;
    }
    std::string contents(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < contents.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1u << 30));
        if (!::ReadFile(file.get(), contents.data() + done, chunk, &read, nullptr)) {
            return std::nullopt;
        }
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
    try {
        UniqueFileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) {
            file.release();
            ThrowLastError("::CreateFile", __LINE__);
        }
        WriteAll(file.get(), contents);
        if (!::FlushFileBuffers(file.get())) {
            ThrowLastError("::FlushFileBuffers", __LINE__);
        }
        file.reset();
        if (!::MoveFileExW(temporary.c_str(), RkToWide(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            ThrowLastError("::MoveFileEx", __LINE__);
        }
    } catch (const RkWindowsSystemCallException&) {
        ::DeleteFileW(temporary.c_str());
        throw;
    }
}

void Remove(const std::string& path)
{
    if (!::DeleteFileW(RkToWide(path).c_str())) {
        ThrowLastError("::DeleteFile", __LINE__);
    }
}

bool CreateDirectories(const std::string& path)
{
    return ::SHCreateDirectoryExW(nullptr, RkToWide(path).c_str(), nullptr) == ERROR_SUCCESS;
}

std::string CurrentDirectory()
{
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
