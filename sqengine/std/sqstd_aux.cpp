// The standard compiler and run-time error reports.
#include "sqstdaux.h"

#include <cstdio>
#include <string>

namespace {

// Formats the value on top of the stack for the locals dump and leaves it there for the caller to
// pop. Integers, floats and booleans are printed by value and strings inside double quotes.
// Containers, functions and other objects give only their type name, and a type not listed here
// gives an empty string.
std::string LocalText(HSQUIRRELVM v) {
    char buf[64];
    switch (sq_gettype(v, -1)) {
    case OT_NULL: return "NULL";
    case OT_INTEGER: {
        SQInteger i;
        sq_getinteger(v, -1, &i);
        snprintf(buf, sizeof buf, "%d", (int)i);
        return buf;
    }
    case OT_FLOAT: {
        SQFloat f;
        sq_getfloat(v, -1, &f);
        snprintf(buf, sizeof buf, "%.14g", (double)f);
        return buf;
    }
    case OT_STRING: {
        const SQChar* s;
        sq_getstring(v, -1, &s);
        return std::string("\"") + s + "\"";
    }
    case OT_BOOL: {
        SQBool b;
        sq_getbool(v, -1, &b);
        return b ? "true" : "false";
    }
    case OT_TABLE: return "TABLE";
    case OT_ARRAY: return "ARRAY";
    case OT_CLOSURE: return "CLOSURE";
    case OT_NATIVECLOSURE: return "NATIVECLOSURE";
    case OT_GENERATOR: return "GENERATOR";
    case OT_USERDATA: return "USERDATA";
    case OT_USERPOINTER: return "USERPOINTER";
    case OT_THREAD: return "THREAD";
    case OT_CLASS: return "CLASS";
    case OT_INSTANCE: return "INSTANCE";
    case OT_WEAKREF: return "WEAKREF";
    default: return "";
    }
}

// This is the VM's run-time error handler. The error object arrives as argument 2, and anything
// other than a string is reported as "unknown". Nothing is printed when no error print function is
// set. It returns 0, so it pushes no result.
SQInteger RuntimeErrorHandler(HSQUIRRELVM v) {
    SQPRINTFUNCTION pf = sq_geterrorfunc(v);
    if (!pf) return 0;
    const SQChar* message = "unknown";
    if (sq_gettop(v) >= 2 && sq_gettype(v, 2) == OT_STRING) sq_getstring(v, 2, &message);
    pf(v, "\nAN ERROR HAS OCCURED [%s]\n", message);
    sqstd_printcallstack(v);
    return 0;
}

// This is the compiler error callback. It prints one line with the source name, the line, the
// column and the description, and only when an error print function is set.
void CompilerErrorHandler(HSQUIRRELVM v, const SQChar* desc, const SQChar* source, SQInteger line,
                          SQInteger column) {
    SQPRINTFUNCTION pf = sq_geterrorfunc(v);
    if (pf) pf(v, "%s line = (%d) column = (%d) : error %s\n", source, (int)line, (int)column, desc);
}

}  // namespace

// Prints the frames from level 1 upward until sq_stackinfos fails, putting "unknown" in place of a
// missing function or source name. It then prints the locals of levels 0 through 9.
void sqstd_printcallstack(HSQUIRRELVM v) {
    SQPRINTFUNCTION pf = sq_geterrorfunc(v);
    if (!pf) return;
    pf(v, "\nCALLSTACK\n");
    SQStackInfos si;
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); level++) {
        pf(v, "*FUNCTION [%s()] %s line [%d]\n", si.funcname ? si.funcname : "unknown",
           si.source ? si.source : "unknown", (int)si.line);
    }
    pf(v, "\nLOCALS\n");
    for (SQInteger level = 0; level < 10; level++) {
        const SQChar* name;
        // sq_getlocal pushes each local's value. LocalText reads that value from the top, and the
        // pop after the print keeps the stack balanced. A null name ends the current level.
        for (SQUnsignedInteger seq = 0; (name = sq_getlocal(v, (SQUnsignedInteger)level, seq)) != nullptr; seq++) {
            pf(v, "[%s] %s\n", name, LocalText(v).c_str());
            sq_pop(v, 1);
        }
    }
}

// Compiler errors go through a plain C callback. Run-time errors go through a native closure that
// is pushed here and then taken off the stack by sq_seterrorhandler.
void sqstd_seterrorhandlers(HSQUIRRELVM v) {
    sq_setcompilererrorhandler(v, CompilerErrorHandler);
    sq_newclosure(v, RuntimeErrorHandler, 0);
    sq_seterrorhandler(v);
}
