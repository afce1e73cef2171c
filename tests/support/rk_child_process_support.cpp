/*
 * Lets tests find the test child, escape bytes for it, and count the handles and threads this
 * process holds. On POSIX both counts are entries under /proc/self. On Windows they come from
 * GetProcessHandleCount and a Toolhelp thread snapshot. Each count is 0 when its source cannot be
 * read.
 */
#include "rk_child_process_support.h"

#include "rk_os.h"
#include "rk_string.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>
#else
#include <dirent.h>
#endif

namespace RkTest {

namespace {

#ifndef _WIN32
// Names beginning with '.' are skipped, which drops "." and "..". A missing or unreadable folder
// counts as 0.
size_t CountEntries(const char* folder)
{
    DIR* directory = ::opendir(folder);
    if (directory == nullptr) {
        return 0;
    }
    size_t count = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(directory);
    return count;
}
#endif

}  // namespace

std::string TestChildPath()
{
#ifdef _WIN32
    // The build-time path with every '/' turned into '\', behind a Z: drive.
    return "Z:" + RkReplaceSeparators(RK_TEST_CHILD, '/', '\\');
#else
    return RkOs::FromPosixPath(RK_TEST_CHILD);
#endif
}

std::string ChildText(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only ASCII letters and digits pass through. For example, "a b" becomes "a%20b" and byte
        // 0x82 becomes "%82".
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            text += c;
        } else {
            char escaped[4];
            // "%HH" takes three characters plus the terminating zero, exactly the four-byte
            // buffer.
            std::snprintf(escaped, sizeof escaped, "%%%02X", b);
            text += escaped;
        }
    }
    return text;
}

size_t CountOpenHandles()
{
#ifdef _WIN32
    DWORD count = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &count);
    return count;
#else
    return CountEntries("/proc/self/fd");
#endif
}

size_t CountThreads()
{
#ifdef _WIN32
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    size_t count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL found = ::Thread32First(snapshot, &entry); found; found = ::Thread32Next(snapshot, &entry)) {
        // The snapshot lists the threads of every process on the system, so only those owned by
        // this process are counted.
        if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) {
            ++count;
        }
    }
    ::CloseHandle(snapshot);
    return count;
#else
    return CountEntries("/proc/self/task");
#endif
}

}  // namespace RkTest
