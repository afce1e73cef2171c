// rk_test_child ACTION...: the child program the process tests start. The
// actions run in order:
//   out=TEXT      write TEXT to standard output (%HH stands for the byte HH)
//   err=TEXT      write TEXT to standard error
//   sleep=MS      sleep MS milliseconds
//   waitfor=PATH  wait until the file PATH exists
//   echo          copy standard input to standard output until end-of-file
//   lines=N       copy N lines of standard input to standard output
//   copy=N        copy N bytes of standard input to standard output
//   flood=MB      write MB mebibytes of the flood pattern as fast as possible
//   argv          write each argument after the program name as [argument]
//   cwd           write the working folder
//   cmdline       write the command line as the system passed it (Windows)
//   priority      write the priority class (Windows) or niceness (POSIX)
//   exit=N        end with exit code N (after the remaining actions)
//   spawn ARG...  start this program again with the remaining arguments,
//                 sharing our standard handles, and end without waiting
// Output goes straight to the system's handles, unbuffered and untranslated.

#include "rk_flood_pattern.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "rk_wide_text.h"
#include <windows.h>
#else
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

enum class Stream { kInput, kOutput, kError };

#ifdef _WIN32
HANDLE StandardHandle(Stream stream)
{
    switch (stream) {
    case Stream::kInput: return ::GetStdHandle(STD_INPUT_HANDLE);
    case Stream::kOutput: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    default: return ::GetStdHandle(STD_ERROR_HANDLE);
    }
}

bool WriteSome(Stream stream, const char* data, size_t size, size_t& written)
{
    DWORD done = 0;
    const BOOL ok = ::WriteFile(StandardHandle(stream), data, static_cast<DWORD>(size), &done, nullptr);
    written = done;
    return ok != FALSE;
}

// Bytes read, 0 at end-of-file.
size_t ReadSome(char* buffer, size_t size)
{
    DWORD done = 0;
    if (!::ReadFile(StandardHandle(Stream::kInput), buffer, static_cast<DWORD>(size), &done, nullptr)) {
        return 0;
    }
    return done;
}
#else
int StandardHandle(Stream stream)
{
    switch (stream) {
    case Stream::kInput: return STDIN_FILENO;
    case Stream::kOutput: return STDOUT_FILENO;
    default: return STDERR_FILENO;
    }
}

bool WriteSome(Stream stream, const char* data, size_t size, size_t& written)
{
    const ssize_t done = ::write(StandardHandle(stream), data, size);
    written = done > 0 ? static_cast<size_t>(done) : 0;
    return done >= 0;
}

size_t ReadSome(char* buffer, size_t size)
{
    const ssize_t done = ::read(STDIN_FILENO, buffer, size);
    return done > 0 ? static_cast<size_t>(done) : 0;
}
#endif

void Write(Stream stream, std::string_view text)
{
    while (!text.empty()) {
        size_t written = 0;
        if (!WriteSome(stream, text.data(), text.size(), written)) {
            std::exit(120);
        }
        text.remove_prefix(written);
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string Decode(std::string_view text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

void Echo()
{
    char buffer[4096];
    while (const size_t read = ReadSome(buffer, sizeof buffer)) {
        Write(Stream::kOutput, std::string_view(buffer, read));
    }
}

// Byte by byte, so that nothing after the last wanted line is taken.
void CopyLines(long count)
{
    char c = 0;
    while (count > 0 && ReadSome(&c, 1) == 1) {
        Write(Stream::kOutput, std::string_view(&c, 1));
        if (c == '\n') {
            --count;
        }
    }
}

void CopyBytes(long count)
{
    char buffer[4096];
    while (count > 0) {
        const size_t read = ReadSome(buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(count)));
        if (read == 0) {
            return;
        }
        Write(Stream::kOutput, std::string_view(buffer, read));
        count -= static_cast<long>(read);
    }
}

void Flood(long mebibytes)
{
    std::vector<char> buffer(65536);
    RkFloodPattern pattern;
    for (long left = mebibytes * 16; left > 0; --left) {
        pattern.Fill(buffer.data(), buffer.size());
        Write(Stream::kOutput, std::string_view(buffer.data(), buffer.size()));
    }
}

bool FileExists(const std::string& path)
{
#ifdef _WIN32
    return ::GetFileAttributesW(RkToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    return ::access(path.c_str(), F_OK) == 0;
#endif
}

void WaitForFile(const std::string& path)
{
    while (!FileExists(path)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string WorkingFolder()
{
#ifdef _WIN32
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 4, buffer);
    return RkFromWide(std::wstring_view(buffer, length));
#else
    std::vector<char> buffer(4096);
    return ::getcwd(buffer.data(), buffer.size()) != nullptr ? std::string(buffer.data()) : std::string();
#endif
}

std::string CommandLine()
{
#ifdef _WIN32
    return RkFromWide(::GetCommandLineW());
#else
    return {};
#endif
}

std::string Priority()
{
#ifdef _WIN32
    return std::to_string(::GetPriorityClass(::GetCurrentProcess()));
#else
    return std::to_string(::getpriority(PRIO_PROCESS, 0));
#endif
}

void Spawn(const std::vector<std::string>& arguments)
{
#ifdef _WIN32
    wchar_t program[MAX_PATH * 4];
    ::GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    for (const std::string& argument : arguments) {
        commandLine += L" \"" + RkToWide(argument) + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = StandardHandle(Stream::kInput);
    startup.hStdOutput = StandardHandle(Stream::kOutput);
    startup.hStdError = StandardHandle(Stream::kError);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &started)) {
        std::exit(121);
    }
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
#else
    std::vector<std::string> owned = {"rk_test_child"};
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
        std::exit(121);
    }
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view action = argv[i];
        const size_t equals = action.find('=');
        const std::string_view name = action.substr(0, equals);
        const std::string value(equals == std::string_view::npos ? std::string_view() : action.substr(equals + 1));
        if (name == "out") {
            Write(Stream::kOutput, Decode(value));
        } else if (name == "err") {
            Write(Stream::kError, Decode(value));
        } else if (name == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(value.c_str())));
        } else if (name == "waitfor") {
            WaitForFile(value);
        } else if (name == "echo") {
            Echo();
        } else if (name == "lines") {
            CopyLines(std::atol(value.c_str()));
        } else if (name == "copy") {
            CopyBytes(std::atol(value.c_str()));
        } else if (name == "flood") {
            Flood(std::atol(value.c_str()));
        } else if (name == "argv") {
            for (int j = 1; j < argc; ++j) {
                Write(Stream::kOutput, "[" + std::string(argv[j]) + "]");
            }
        } else if (name == "cwd") {
            Write(Stream::kOutput, WorkingFolder());
        } else if (name == "cmdline") {
            Write(Stream::kOutput, CommandLine());
        } else if (name == "priority") {
            Write(Stream::kOutput, Priority());
        } else if (name == "exit") {
            exitCode = static_cast<int>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (name == "spawn") {
            Spawn(std::vector<std::string>(argv + i + 1, argv + argc));
            break;
        } else {
            Write(Stream::kError, "rk_test_child: unknown action " + std::string(action) + "\n");
            return 125;
        }
    }
    return exitCode;
}
