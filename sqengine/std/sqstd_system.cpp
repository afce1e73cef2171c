// The system library. Paths and commands are CP932 text; the Windows build
// passes them to the wide API.
#include "sqstdsystem.h"

#include "sqstd_util.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using sqstd::StringArg;
#ifdef _WIN32
std::wstring Wide(const char* s) { return sqstd::WideFromCp932(s); }
#endif

// An unset variable pushes nothing and returns 0, so the script call yields null.
SQInteger system_getenv(HSQUIRRELVM v) {
    const char* value = getenv(StringArg(v, 2));
    if (!value) return 0;
    sq_pushstring(v, value, -1);
    return 1;
}

SQInteger system_system(HSQUIRRELVM v) {
#ifdef _WIN32
    // The command goes through CP932-to-UTF-16 conversion; the shell's result is passed back
    // unchanged as an integer.
    int r = _wsystem(Wide(StringArg(v, 2)).c_str());
#else
    int r = system(StringArg(v, 2));
#endif
    sq_pushinteger(v, r);
    return 1;
}

SQInteger system_clock(HSQUIRRELVM v) {
    // Processor time in seconds: for example, a clock of 2500 with CLOCKS_PER_SEC of 1000 gives
    // 2.5.
    sq_pushfloat(v, (SQFloat)clock() / (SQFloat)CLOCKS_PER_SEC);
    return 1;
}

SQInteger system_time(HSQUIRRELVM v) {
    sq_pushinteger(v, (SQInteger)time(nullptr));
    return 1;
}

SQInteger system_remove(HSQUIRRELVM v) {
#ifdef _WIN32
    int r = _wremove(Wide(StringArg(v, 2)).c_str());
#else
    int r = remove(StringArg(v, 2));
#endif
    // A failure throws into the script; success returns 0, so the call yields null.
    if (r != 0) return sq_throwerror(v, "remove() failed");
    return 0;
}

SQInteger system_rename(HSQUIRRELVM v) {
#ifdef _WIN32
    // like POSIX rename, an existing target is replaced
    int r = MoveFileExW(Wide(StringArg(v, 2)).c_str(), Wide(StringArg(v, 3)).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
                ? 0
                : -1;
#else
    int r = rename(StringArg(v, 2), StringArg(v, 3));
#endif
    if (r != 0) return sq_throwerror(v, "rename() failed");
    return 0;
}

// The table must be at -1 on entry. After the key and value are pushed it sits at -3, and
// sq_newslot pops both, leaving the table on top again.
void SetField(HSQUIRRELVM v, const char* name, SQInteger value) {
    sq_pushstring(v, name, -1);
    sq_pushinteger(v, value);
    sq_newslot(v, -3, SQFalse);
}

SQInteger system_date(HSQUIRRELVM v) {
    time_t t;
    SQInteger it;
    // Only 'u' selects UTC; any other value, including the default, gives local time.
    SQInteger format = 'l';
    // Stack index 1 is the environment, so a count above 1 means a time was passed and above 2 a
    // format as well.
    if (sq_gettop(v) > 1) {
        sq_getinteger(v, 2, &it);
        t = (time_t)(unsigned)it;
        if (sq_gettop(v) > 2) sq_getinteger(v, 3, &format);
    } else {
        time(&t);
    }
    struct tm parts;
#ifdef _WIN32
    bool ok = (format == 'u' ? gmtime_s(&parts, &t) : localtime_s(&parts, &t)) == 0;
#else
    bool ok = (format == 'u' ? gmtime_r(&t, &parts) : localtime_r(&t, &parts)) != nullptr;
#endif
    if (!ok) return sq_throwerror(v, "crt api failure");
    sq_newtable(v);
    SetField(v, "sec", parts.tm_sec);
    SetField(v, "min", parts.tm_min);
    SetField(v, "hour", parts.tm_hour);
    SetField(v, "day", parts.tm_mday);
    // tm_mon counts from 0 while the year is made whole: March 2018 gives month 2 and year 2018.
    SetField(v, "month", parts.tm_mon);
    SetField(v, "year", parts.tm_year + 1900);
    SetField(v, "wday", parts.tm_wday);
    SetField(v, "yday", parts.tm_yday);
    return 1;
}

// Parameter counts include the environment. -1 for date means at least one with ".nn" allowing up
// to two numbers after it, and 0 for clock skips the count check.
const SQRegFunction kSystemFuncs[] = {
    {"getenv", system_getenv, 2, ".s"}, {"system", system_system, 2, ".s"}, {"clock", system_clock, 0, nullptr},
    {"time", system_time, 1, nullptr},  {"date", system_date, -1, ".nn"},   {"remove", system_remove, 2, ".s"},
    {"rename", system_rename, 3, ".ss"}, {nullptr, nullptr, 0, nullptr}};

}  // namespace

// Functions are added to whatever table or class is at -1, so the caller must push it first.
SQInteger sqstd_register_systemlib(HSQUIRRELVM v) {
    sqstd::RegisterFunctions(v, kSystemFuncs);
    return 1;
}
