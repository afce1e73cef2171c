// C stdio wrappers; file names are CP932 text, opened through the wide
// API on Windows so names with Japanese characters work.
#include "sqstdio.h"

#include <cstdio>
#include <string>

#include "sqstd_util.h"

#ifdef _WIN32
#include <windows.h>

// Uses code page 932. The first call measures the length including the terminator, the second call
// fills the buffer, and the resize then drops the terminator. If the measuring call fails, an
// empty string is returned.
std::wstring sqstd::WideFromCp932(const char* s) {
    int n = MultiByteToWideChar(932, 0, s, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(n, L'\0');
    MultiByteToWideChar(932, 0, s, -1, &w[0], n);
    w.resize(n - 1);
    return w;
}
#endif

// On Windows both the name and the mode are converted, because the wide fopen takes only wide
// strings.
SQFILE sqstd_fopen(const SQChar* filename, const SQChar* mode) {
#ifdef _WIN32
    return (SQFILE)_wfopen(sqstd::WideFromCp932(filename).c_str(), sqstd::WideFromCp932(mode).c_str());
#else
    return (SQFILE)fopen(filename, mode);
#endif
}

SQInteger sqstd_fread(SQUserPointer buffer, SQInteger size, SQInteger count, SQFILE file) {
    return (SQInteger)fread(buffer, (size_t)size, (size_t)count, (FILE*)file);
}

SQInteger sqstd_fwrite(const SQUserPointer buffer, SQInteger size, SQInteger count, SQFILE file) {
    return (SQInteger)fwrite(buffer, (size_t)size, (size_t)count, (FILE*)file);
}

// Maps SQ_SEEK_* to the C whence values. An unknown origin returns -1 without touching the file.
// Otherwise the fseek result is returned, which is 0 on success.
SQInteger sqstd_fseek(SQFILE file, SQInteger offset, SQInteger origin) {
    int whence;
    switch (origin) {
    case SQ_SEEK_CUR: whence = SEEK_CUR; break;
    case SQ_SEEK_END: whence = SEEK_END; break;
    case SQ_SEEK_SET: whence = SEEK_SET; break;
    default: return -1;
    }
    return fseek((FILE*)file, offset, whence);
}

SQInteger sqstd_ftell(SQFILE file) { return (SQInteger)ftell((FILE*)file); }
SQInteger sqstd_fflush(SQFILE file) { return fflush((FILE*)file); }
SQInteger sqstd_fclose(SQFILE file) { return fclose((FILE*)file); }
SQInteger sqstd_feof(SQFILE file) { return feof((FILE*)file); }
