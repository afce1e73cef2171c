/*
 * Converts between CP932 byte strings and UTF-16 with the system conversion calls, each in two
 * passes: one to measure the result, one to fill it.
 */
#include "rk_wide_text.h"

#ifdef _WIN32
#include <windows.h>

namespace {
constexpr UINT kCodePage = 932;
}

std::wstring RkToWide(std::string_view cp932)
{
    // Empty input returns at once, since the conversion calls reject a zero length.
    if (cp932.empty()) {
        return {};
    }
    const int size = static_cast<int>(cp932.size());
    // The explicit size leaves out any terminator, so the result holds no trailing null.
    const int length = ::MultiByteToWideChar(kCodePage, 0, cp932.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(kCodePage, 0, cp932.data(), size, wide.data(), length);
    return wide;
}

std::string RkFromWide(std::wstring_view wide)
{
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(kCodePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(kCodePage, 0, wide.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}
#endif
