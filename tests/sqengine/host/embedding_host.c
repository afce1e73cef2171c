/* A host program of the usual shape, written in the part of C that C++
 * shares, so that it is built both ways against the public headers: it
 * opens a VM, registers the standard libraries, sets the print and error
 * functions, runs the script file named on its command line and then calls
 * the script's function "describe" with arguments of each basic type. */
#include <stdarg.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "squirrel.h"
#include "sqstdaux.h"
#include "sqstdblob.h"
#include "sqstdio.h"
#include "sqstdmath.h"
#include "sqstdstring.h"
#include "sqstdsystem.h"

static void print_to(FILE *out, const SQChar *format, va_list args) {
    SQChar buffer[1024];
    int length = scvsprintf(buffer, sizeof buffer, format, args);
    if (length > 0) fwrite(buffer, 1, scstrlen(buffer), out);
}

static void print_func(HSQUIRRELVM SQ_UNUSED_ARG(v), const SQChar *format, ...) {
    va_list args;
    va_start(args, format);
    print_to(stdout, format, args);
    va_end(args);
}

static void error_func(HSQUIRRELVM SQ_UNUSED_ARG(v), const SQChar *format, ...) {
    va_list args;
    va_start(args, format);
    print_to(stderr, format, args);
    va_end(args);
}

/* host_parse(text): the leading number of the text, read the way hosts do
 * with the character functions, or null when there is none. */
static SQInteger host_parse(HSQUIRRELVM v) {
    const SQChar *text;
    const SQChar *p;
    SQChar *end;
    sq_getstring(v, 2, &text);
    for (p = text; *p && scisspace((unsigned char)*p); p++) {
    }
    if (!scisdigit((unsigned char)*p) && *p != _SC('-')) return 0;
    if (scstrstr(p, _SC(".")) != NULL) {
        sq_pushfloat(v, (SQFloat)scstrtod(p, &end));
    } else {
        sq_pushinteger(v, (SQInteger)scstrtol(p, &end, 10));
    }
    return 1;
}

static int register_libraries(HSQUIRRELVM v) {
    sq_pushroottable(v);
    if (SQ_FAILED(sqstd_register_bloblib(v)) || SQ_FAILED(sqstd_register_iolib(v)) ||
        SQ_FAILED(sqstd_register_systemlib(v)) || SQ_FAILED(sqstd_register_mathlib(v)) ||
        SQ_FAILED(sqstd_register_stringlib(v)))
        return 0;
    sq_pushstring(v, _SC("host_parse"), -1);
    sq_newclosure(v, host_parse, 0);
    sq_setparamscheck(v, 2, _SC(".s"));
    sq_setnativeclosurename(v, -1, _SC("host_parse"));
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    sqstd_seterrorhandlers(v);
    return 1;
}

/* Calls describe(count, ratio, name, flag) with the root table as `this`. */
static int call_describe(HSQUIRRELVM v) {
    SQInteger top = sq_gettop(v);
    const SQChar *result;
    SQChar line[256];
    int ok = 0;
    sq_pushroottable(v);
    sq_pushstring(v, _SC("describe"), -1);
    if (SQ_SUCCEEDED(sq_get(v, -2))) {
        sq_pushroottable(v);
        sq_pushinteger(v, MAX_CHAR);
        sq_pushfloat(v, 2.5f);
        sq_pushstring(v, _SC("host"), -1);
        sq_pushbool(v, SQTrue);
        if (SQ_SUCCEEDED(sq_call(v, 5, SQTrue, SQTrue)) && SQ_SUCCEEDED(sq_getstring(v, -1, &result))) {
            scsprintf(line, sizeof line, _SC("describe returned \"%s\" (" _PRINT_INT_FMT " bytes)\n"), result,
                      (SQInteger)scstrlen(result));
            scprintf(_SC("%s"), line);
            ok = scstrcmp(result, _SC("")) != 0;
        }
    }
    sq_settop(v, top);
    return ok;
}

int main(int argc, char **argv) {
    HSQUIRRELVM v;
    int status = 1;
    if (argc < 2) {
        scprintf(_SC("usage: embedding_host SCRIPT\n"));
        return 2;
    }
#ifdef _WIN32
    /* the expected output has bare line feeds */
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    v = sq_open(1024);
    sq_setprintfunc(v, print_func, error_func);
    if (register_libraries(v)) {
        sq_pushroottable(v);
        if (SQ_SUCCEEDED(sqstd_dofile(v, argv[1], SQFalse, SQTrue)) && call_describe(v)) status = 0;
        sq_pop(v, 1);
    }
    fflush(stdout);
    sq_close(v);
    return status;
}
