/*
 * Implements the helpers the doubles share: the running program's path, its command line as one
 * string or as arguments, the start line appended to the log, line splitting and unbuffered
 * writes. The log line is built in full and appended with one WriteFile. Failures end the process:
 * exit code 120 when a write to standard output or error fails, 121 when the log cannot be opened.
 */
#include "rk_double_support.h"

#include "rk_os.h"
#include "rk_path.h"
#include "rk_process.h"
#include "rk_wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>

namespace RkDouble {

namespace {

void WriteAll(RkHandleView handle, std::string_view bytes)
{
    if (!handle.Write(bytes)) {
        std::exit(120);
    }
}

}  // namespace

std::string OwnPath()
{
    return RkOs::ModuleFileName();
}

std::string OwnPathWithoutExtension()
{
    return SelectPathParts(OwnPath(), true, true, true, false);
}

std::string CommandLine()
{
    return RkFromWide(::GetCommandLineW());
}

std::vector<std::string> Arguments()
{
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Starts at 1 so the program's own name is left out.
    for (int i = 1; i < count; ++i) {
        arguments.push_back(RkFromWide(words[i]));
    }
    ::LocalFree(words);
    return arguments;
}

void LogStart()
{
    const std::string line = "commandline=" + CommandLine() + "\tfolder=" + RkOs::CurrentDirectory() + "\r\n";
    // Appending in one write keeps the lines of doubles started at the
    // same time whole.
    const HANDLE log = ::CreateFileW(RkToWide(OwnPathWithoutExtension() + "-log.txt").c_str(), FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        WriteError("cannot open the log beside " + OwnPath() + "\r\n");
        // OPEN_ALWAYS creates a missing log, so reaching this means it could not be opened or made
        // at all.
        std::exit(121);
    }
    DWORD written = 0;
    ::WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(log);
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Only one CR before the LF is removed; "a\r\n\nb" gives "a", "" and "b", and a final line
        // break adds no empty line.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
    }
    return lines;
}

void WriteOut(std::string_view bytes)
{
    WriteAll(GetStandardOutput(), bytes);
}

void WriteError(std::string_view bytes)
{
    WriteAll(GetStandardError(), bytes);
}

}  // namespace RkDouble
