// Helpers shared by the standard libraries.
#pragma once
#include "squirrel.h"

#include <string>

namespace sqstd {

// Pushes the native closure of `f`, named and with its parameter checks.
inline void PushFunction(HSQUIRRELVM v, const SQRegFunction& f) {
    sq_newclosure(v, f.f, 0);
    sq_setparamscheck(v, f.nparamscheck, f.typemask);
    sq_setnativeclosurename(v, -1, f.name);
}

// Adds native functions to the table (or class) at -1.
inline void RegisterFunctions(HSQUIRRELVM v, const SQRegFunction* funcs, SQBool isstatic = SQFalse) {
    for (const SQRegFunction* f = funcs; f->name; f++) {
        sq_pushstring(v, f->name, -1);
        PushFunction(v, *f);
        sq_newslot(v, -3, isstatic);
    }
}

inline const SQChar* StringArg(HSQUIRRELVM v, SQInteger idx) {
    const SQChar* s = "";
    sq_getstring(v, idx, &s);
    return s;
}

#ifdef _WIN32
// CP932 text as UTF-16 for the wide file API.
std::wstring WideFromCp932(const char* s);
#endif

}  // namespace sqstd
