#pragma once
// The thin operating-system layer under the foundation. Paths are the
// program's Windows-style CP932 paths; the POSIX backend maps them ("C:\a\b"
// and "\a\b" both name /a/b) so the rest of the code never knows which
// system it runs on. Failures carry Windows error codes on both systems.

#include "rk_exception.h"

#include <optional>
#include <string>
#include <string_view>

namespace RkOs {

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);

// A file that exists but cannot be read: locked by another program, a
// folder of that name, no permission.
class ReadFileException : public RkWindowsSystemCallException {
public:
    ReadFileException(std::string path, const char* callName, int errorCode, RkSourcePosition position)
        : RkWindowsSystemCallException(callName, errorCode, position), path_(std::move(path)) {}
    const std::string& GetPath() const { return path_; }
    // As the system call's, then "," and the path.
    std::string GetDebugText() const override { return RkWindowsSystemCallException::GetDebugText() + "," + path_; }

private:
    std::string path_;
};

// The whole file; nothing when there is no such file (or folder on its
// way). Throws ReadFileException when it exists but cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

// A file that could not be written: the failed call with its error code, and
// the step it belongs to, for callers that tell the user which it was.
class WriteFileException : public RkWindowsSystemCallException {
public:
    enum class Step {
        kCreate,  // the file could not be created
        kWrite,   // writing, saving or putting it in place failed
    };

    WriteFileException(Step step, const char* callName, int errorCode, RkSourcePosition position)
        : RkWindowsSystemCallException(callName, errorCode, position), step_(step) {}
    Step GetStep() const { return step_; }

private:
    Step step_;
};

// Writes the file beside itself under a temporary name, forces it to disk
// and then puts it in place of the old one in one step, so a failed or
// interrupted write leaves the previous file intact. Throws
// WriteFileException.
void WriteFileAtomically(const std::string& path, std::string_view contents);

void Remove(const std::string& path);

// Creates the folder and any missing parents; false when that fails.
bool CreateDirectories(const std::string& path);

std::string CurrentDirectory();
std::string ModuleFileName();

struct LocalTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int milliseconds;
};
LocalTime GetLocalTime();

// The system message text of a Windows error code (see RkGetSystemMessageText).
std::string GetSystemMessageText(int errorCode);

// The path as the system's own file functions take it: unchanged on
// Windows, mapped to POSIX elsewhere.
std::string ToSystemPath(const std::string& path);

#ifndef _WIN32
std::string ToPosixPath(std::string_view path);
std::string FromPosixPath(std::string_view path);
int WindowsErrorFromErrno(int error);
#endif

}  // namespace RkOs
