#pragma once
// The one place where the program's CP932 byte strings meet the wide (UTF-16)
// Windows interface. Code page 932 is named explicitly so that Japanese texts
// and file names work whatever the system's ANSI code page is.

#ifdef _WIN32
#include <string>
#include <string_view>

std::wstring RkToWide(std::string_view cp932);
std::string RkFromWide(std::wstring_view wide);
#endif
