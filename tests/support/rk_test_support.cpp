/*
 * Provides file helpers for tests that keep paths as strings with backslash separators. OsPath
 * converts such a string for std::filesystem calls. TemporaryDirectory makes a fresh directory and
 * removes it, with everything in it, when destroyed. Its operator/ builds names inside it.
 * ReadBytes and WriteBytes go through RkOs rather than std::filesystem.
 */
#include "rk_test_support.h"

#include "rk_os.h"
#include "rk_string.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include "rk_wide_text.h"
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RkTest {

namespace {

std::filesystem::path OsPath(const std::string& path)
{
#ifdef _WIN32
    // Windows takes the path as wide text; other platforms convert it with RkOs::ToPosixPath.
    return std::filesystem::path(RkToWide(path));
#else
    return std::filesystem::path(RkOs::ToPosixPath(path));
#endif
}

}  // namespace

std::string SourcePath(std::string_view relative)
{
    // Every '/' is replaced by '\' on every platform. For example, "a/b.nut" becomes
    // RK_SOURCE_DIR\a\b.nut.
    std::string path = RkReplaceSeparators(std::string(RK_SOURCE_DIR) + "/" + std::string(relative), '/', '\\');
#ifdef _WIN32
    path = "Z:" + path;
#endif
    return path;
}

TemporaryDirectory::TemporaryDirectory()
{
#ifdef _WIN32
    wchar_t base[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, base);
    // The counter is shared by all instances in the process. The loop moves to the next number
    // whenever CreateDirectoryW fails, for example because the name exists.
    static unsigned counter = 0;
    for (;;) {
        path_ = RkFromWide(base) + "rk-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(++counter);
        if (::CreateDirectoryW(RkToWide(path_).c_str(), nullptr)) {
            break;
        }
    }
#else
    // mkdtemp overwrites the X's in place, so the pattern must be a writable array, not a literal
    // pointer.
    char pattern[] = "/tmp/rk-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    // The path is stored in backslash form so operator/ and OsPath work on one form everywhere.
    path_ = RkOs::FromPosixPath(pattern);
#endif
}

TemporaryDirectory::~TemporaryDirectory()
{
    // Errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(OsPath(path_), ignored);
}

std::string TemporaryDirectory::operator/(std::string_view name) const
{
    // The name is appended unchecked. For example, dir / "a.txt" gives path_ followed by "\a.txt".
    return path_ + "\\" + std::string(name);
}

std::string ReadBytes(const std::string& path)
{
    auto contents = RkOs::ReadFile(path);
    // A file that cannot be read throws, so a test never compares against missing contents.
    if (!contents) {
        throw std::runtime_error("cannot read " + path);
    }
    return *contents;
}

void WriteBytes(const std::string& path, std::string_view bytes)
{
    RkOs::WriteFileAtomically(path, bytes);
}

void MakeDirectory(const std::string& path)
{
    std::filesystem::create_directories(OsPath(path));
}

std::vector<std::string> ListDirectory(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(OsPath(path))) {
#ifdef _WIN32
        names.push_back(RkFromWide(entry.path().filename().wstring()));
#else
        names.push_back(entry.path().filename().string());
#endif
    }
    // Sorted because directory_iterator yields entries in an unspecified order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace RkTest
