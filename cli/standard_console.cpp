/*
 * Writes straight to the process's standard output and error handles and reads answers from its
 * standard input.
 */
#include "standard_console.h"

#include "rk_handle.h"

#include <windows.h>

namespace NemvoDeveloper {

namespace {

RkHandleView Standard(DWORD which)
{
    return RkHandleView(::GetStdHandle(which));
}

}  // namespace

void StandardConsole::WriteOutput(std::string_view bytes)
{
    Standard(STD_OUTPUT_HANDLE).Write(bytes);
}

void StandardConsole::WriteError(std::string_view bytes)
{
    Standard(STD_ERROR_HANDLE).Write(bytes);
}

std::string StandardConsole::AskLine(const std::string& prompt)
{
    const RkHandleView input = Standard(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails on a pipe or a file, so redirected input gets no prompt.
    if (::GetConsoleMode(input.Get(), &mode)) {
        WriteError(prompt + " : ");
    }
    // Byte by byte, so that nothing after the line is taken from the input.
    std::string line;
    char c = 0;
    size_t read = 0;
    // Stops at a failed read, at the end of input (zero bytes) or at LF; the LF itself is dropped.
    while (input.Read(&c, 1, read) && read == 1 && c != '\n') {
        line += c;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace NemvoDeveloper
