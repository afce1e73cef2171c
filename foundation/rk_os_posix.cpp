/*
 * Implements the RkOs layer on POSIX by mapping the program's Windows-style paths to POSIX ones
 * and turning errno into Windows error codes. Callers thus see the same paths, codes and
 * exceptions as on Windows. WriteFileAtomically writes a uniquely named temporary file beside the
 * target, syncs it and renames it over the target, removing it again on failure. Each failure
 * names the Windows call matching its step. GetSystemMessageText gives fixed texts for the codes
 * WindowsErrorFromErrno returns.
 */
#include "rk_os.h"

#include "rk_exception.h"
#include "rk_handle.h"
#include "rk_scope_exit.h"
#include "rk_string.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <cerrno>
#include <climits>
#include <map>
#include <vector>

namespace {

constexpr const char* kRkModule = "rk_os";

using Step = RkOs::WriteFileException::Step;

// Reads errno when it throws, so it must be called before anything else can change errno.
[[noreturn]] void ThrowWriteFailed(Step step, const char* callName, RkSourcePosition position)
{
    throw RkOs::WriteFileException(step, callName, RkOs::WindowsErrorFromErrno(errno), position);
}

[[noreturn]] void ThrowReadFailed(const std::string& path, const char* callName, int error, RkSourcePosition position)
{
    throw RkOs::ReadFileException(path, callName, RkOs::WindowsErrorFromErrno(error), position);
}

// The process id tells processes apart and the counter tells calls in one process apart, so
// "/a/b.ini" becomes "/a/b.ini.1234-1.tmp" for pid 1234. Staying beside the target keeps the final
// rename on one file system.
std::string UniqueTemporaryName(const std::string& posixPath)
{
    static std::atomic<unsigned> counter{0};
    return posixPath + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
}

// write may take only part of the bytes, so this loops on the rest and retries a call cut short by
// a signal.
void WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowWriteFailed(Step::kWrite, "::WriteFile", RK_HERE);
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
}

bool Stat(const std::string& path, struct stat& info)
{
    return ::stat(RkOs::ToPosixPath(path).c_str(), &info) == 0;
}

}  // namespace

namespace RkOs {

std::string ToPosixPath(std::string_view path)
{
    // Drops a drive prefix only when the first byte is no lead byte for RkIsLeadByte, then turns
    // backslashes into slashes: "C:\a\b" becomes "/a/b".
    if (path.size() >= 2 && path[1] == ':' && !RkIsLeadByte(path[0])) {
        path.remove_prefix(2);
    }
    return RkReplaceSeparators(path, '\\', '/');
}

std::string ToSystemPath(const std::string& path)
{
    return ToPosixPath(path);
}

std::string FromPosixPath(std::string_view path)
{
    return RkReplaceSeparators(path, '/', '\\');
}

int WindowsErrorFromErrno(int error)
{
    switch (error) {
    case 0: return 0;
    case ENOENT: return 2;        // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;       // ERROR_PATH_NOT_FOUND
    case EMFILE:
    case ENFILE: return 4;        // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EISDIR: return 5;        // ERROR_ACCESS_DENIED
    case EBADF: return 6;         // ERROR_INVALID_HANDLE
    case ENOMEM: return 8;        // ERROR_NOT_ENOUGH_MEMORY
    case ENOEXEC: return 193;     // ERROR_BAD_EXE_FORMAT
    case EROFS: return 19;        // ERROR_WRITE_PROTECT
    case EEXIST: return 80;       // ERROR_FILE_EXISTS
    case EINVAL: return 87;       // ERROR_INVALID_PARAMETER
    case EPIPE: return 109;       // ERROR_BROKEN_PIPE
    case ENOSPC: return 112;      // ERROR_DISK_FULL
    case EBUSY: return 170;       // ERROR_BUSY
    case ENAMETOOLONG: return 206; // ERROR_FILENAME_EXCED_RANGE
    default: return 31;           // ERROR_GEN_FAILURE
    }
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return Stat(path, info);
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return Stat(path, info) && S_ISDIR(info.st_mode);
}

std::optional<std::string> ReadFile(const std::string& path)
{
    const RkHandle file(::open(ToPosixPath(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsValid()) {
        // ENOENT and ENOTDIR both mean nothing is there to read. Any other open failure throws.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        ThrowReadFailed(path, "::CreateFile", errno, RK_HERE);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        ThrowReadFailed(path, "::GetFileSizeEx", errno, RK_HERE);
    }
    // Windows refuses to open a folder as a file.
    if (S_ISDIR(info.st_mode)) {
        ThrowReadFailed(path, "::CreateFile", EISDIR, RK_HERE);
    }
    std::string contents;
    // The size only reserves room. The loop reads until read returns 0, so a file that changes
    // meanwhile is still read whole.
    contents.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(file.Get(), buffer, sizeof buffer);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            ThrowReadFailed(path, "::ReadFile", errno, RK_HERE);
        }
        if (read == 0) {
            return contents;
        }
        contents.append(buffer, static_cast<size_t>(read));
    }
}

void WriteFileAtomically(const std::string& path, std::string_view contents)
{
    const std::string target = ToPosixPath(path);
    const std::string temporary = UniqueTemporaryName(target);
    struct stat previous {};
    // The new file takes the permission bits of the one it replaces, or 0666 less the umask when
    // there is none.
    const mode_t mode = ::stat(target.c_str(), &previous) == 0 ? (previous.st_mode & 07777) : 0666;
    // O_EXCL makes open fail rather than reuse a leftover file of the same name.
    RkHandle file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file.IsValid()) {
        ThrowWriteFailed(Step::kCreate, "::CreateFile", RK_HERE);
    }
    // Until Dismiss, every throw below removes the temporary file and leaves the target untouched.
    // After the rename, the temporary name no longer exists.
    RkScopeExit removeTemporary([&temporary] { ::unlink(temporary.c_str()); });
    WriteAll(file.Get(), contents);
    // fsync comes before the rename so the new contents are on disk before they replace the old
    // file.
    if (::fsync(file.Get()) != 0) {
        ThrowWriteFailed(Step::kWrite, "::FlushFileBuffers", RK_HERE);
    }
    if (!file.Close()) {
        ThrowWriteFailed(Step::kWrite, "::CloseHandle", RK_HERE);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ThrowWriteFailed(Step::kWrite, "::MoveFileEx", RK_HERE);
    }
    removeTemporary.Dismiss();
}

void Remove(const std::string& path)
{
    if (::unlink(ToPosixPath(path).c_str()) != 0) {
        throw RkWindowsSystemCallException("::DeleteFile", WindowsErrorFromErrno(errno), RK_HERE);
    }
}

bool CreateDirectories(const std::string& path)
{
    const std::string target = ToPosixPath(path);
    // Creates each prefix in turn. The search starts at 1 so a leading slash is not a prefix of
    // its own: "/a/b" makes "/a" and then "/a/b", passing over EEXIST.
    for (size_t slash = target.find('/', 1);; slash = target.find('/', slash + 1)) {
        const std::string prefix = target.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST also comes for a file of that name, so the result checks that the full path is a
    // folder.
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(PATH_MAX);
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles until the path
    // fits.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr && errno == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    return FromPosixPath(buffer.data());
}

std::string ModuleFileName()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        // readlink neither terminates the text nor reports that it cut it at the buffer's size. A
        // length equal to the size may be cut, so the buffer doubles. A link that cannot be read
        // gives an empty string.
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            return FromPosixPath(std::string_view(buffer.data(), static_cast<size_t>(length)));
        }
        buffer.resize(buffer.size() * 2);
    }
}

LocalTime GetLocalTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0, and nanoseconds become milliseconds: 123456789
    // ns gives 123.
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min,         local.tm_sec,     static_cast<int>(now.tv_nsec / 1000000)};
}

// Our own texts for the error codes the POSIX backend produces.
std::string GetSystemMessageText(int errorCode)
{
    static const std::map<int, const char*> texts = {
        {0, "この操作を正しく終了しました。"},
        {2, "指定されたファイルが見つかりません。"},
        {3, "指定されたパスが見つかりません。"},
        {4, "開いているファイルが多すぎます。"},
        {5, "アクセスが拒否されました。"},
        {6, "ハンドルが無効です。"},
        {8, "メモリが足りません。"},
        {19, "メディアが書き込み禁止になっています。"},
        {31, "システムに接続されたデバイスが機能していません。"},
        {80, "ファイルが既に存在します。"},
        {87, "パラメーターが間違っています。"},
        {109, "パイプは終了しました。"},
        {112, "ディスクに十分な空き領域がありません。"},
        {170, "要求したリソースは使用中です。"},
        {193, "有効なアプリケーションではありません。"},
        {206, "ファイル名または拡張子が長すぎます。"},
        {267, "ディレクトリ名が無効です。"},
    };
    // A known code gets CR LF after its text. An unknown one gets a fixed English text without it.
    const auto found = texts.find(errorCode);
    if (found == texts.end()) {
        return "FormatMessage error.";
    }
    return std::string(found->second) + "\r\n";
}

}  // namespace RkOs
