#pragma once
// The thin operating-system layer under the foundation. Paths are the
// program's Windows-style CP932 paths; the POSIX backend maps them ("C:\a\b"
// and "\a\b" both name /a/b) so the rest of the code never knows which
// system it runs on. Failures carry Windows error codes on both systems.

#include <optional>
#include <string>
#include <string_view>

namespace RkOs {

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

// Writes the file beside itself under a temporary name, forces it to disk
// and then puts it in place of the old one in one step, so a failed or
// interrupted write leaves the previous file intact. Throws
// RkWindowsSystemCallException naming the failed call.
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
