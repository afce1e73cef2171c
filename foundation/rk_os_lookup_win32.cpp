/*
 * Answers the lookups of rk_os_lookup.h through the Win32 wide-character calls. Names go to UTF-16
 * with RkToWide and results come back with RkFromWide. Listings, environment values, registry
 * strings and conversions first learn the size they need and then fetch into a buffer of that
 * size. A call that fails ends in an empty list or nothing rather than an exception, except that
 * ListFolders keeps what it has found when FindNextFileW stops.
 */
#include "rk_os_lookup.h"

#include "rk_wide_text.h"

#include <windows.h>

namespace RkOs {

namespace {

// A handle from FindFirstFileEx, closed on every path.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle()
    {
        if (IsValid()) {
            ::FindClose(handle_);
        }
    }
    bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// True only for exactly "." or "..". A name such as ".git" fails the second test and is kept.
bool IsDotEntry(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

std::vector<std::string> ListFolders(const std::string& path)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    const FindHandle find(::FindFirstFileExW(RkToWide(path + "\\*").c_str(), FindExInfoBasic, &entry,
                                             FindExSearchLimitToDirectories, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find.IsValid()) {
        return names;
    }
    // A do-while, because FindFirstFileExW has already filled entry with the first match.
    do {
        // Limiting the search to folders is only a hint to the file system.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsDotEntry(entry.cFileName)) {
            names.push_back(RkFromWide(entry.cFileName));
        }
    } while (::FindNextFileW(find.Get(), &entry));
    return names;
}

std::optional<std::string> EnvironmentValue(const std::string& name)
{
    const std::wstring wideName = RkToWide(name);
    std::wstring value(256, L'\0');
    // GetEnvironmentVariableW returns the value's length when it fits, and the size needed with
    // its terminator when it does not. A 300-character value first gives 301, the buffer grows to
    // 301, and the second call returns 300, which fits.
    for (;;) {
        const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < value.size()) {
            value.resize(length);
            return RkFromWide(value);
        }
        value.resize(length);
    }
}

std::optional<std::string> MachineRegistryString(const std::string& key, const std::string& name)
{
    const std::wstring wideKey = RkToWide(key);
    const std::wstring wideName = RkToWide(name);
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, wideKey.c_str(), wideName.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                       &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The first call gave the size in bytes. One extra character leaves room for a terminator, and
    // wcsnlen cuts the string at the first one, since the byte count can include it.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    // A value that grew since the first call fails here and so reads as missing.
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, wideKey.c_str(), wideName.c_str(), RRF_RT_REG_SZ, nullptr, value.data(),
                       &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.resize(::wcsnlen(value.c_str(), value.size()));
    return RkFromWide(value);
}

bool Is64BitSystem()
{
#ifdef _WIN64
    return true;
#else
    // A 32-bit build asks whether it runs under WOW64. If IsWow64Process fails, the answer is
    // false.
    BOOL wow64 = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
#endif
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8)
{
    // An empty input returns early, because a zero length makes MultiByteToWideChar return 0,
    // which reads as failure below.
    if (utf8.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    constexpr UINT kCodePage = 932;
    BOOL lost = FALSE;
    // WC_NO_BEST_FIT_CHARS together with lost refuses a character CP932 could only approximate,
    // instead of writing a substitute.
    const int narrowLength = ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0,
                                                   nullptr, &lost);
    if (narrowLength == 0 || lost) {
        return std::nullopt;
    }
    std::string narrow(static_cast<size_t>(narrowLength), '\0');
    ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), length, narrow.data(), narrowLength, nullptr,
                          nullptr);
    return narrow;
}

}  // namespace RkOs
