// sqrun: runs a Squirrel script the way the reference command-line
// interpreter does (same output, error reports and exit codes).
#include "squirrel.h"
#include "sqstdaux.h"
#include "sqstdblob.h"
#include "sqstdio.h"
#include "sqstdmath.h"
#include "sqstdstring.h"
#include "sqstdsystem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

void PrintToStdout(HSQUIRRELVM, const SQChar* format, ...) {
    va_list ap;
    va_start(ap, format);
    vfprintf(stdout, format, ap);
    va_end(ap);
}

void PrintToStderr(HSQUIRRELVM, const SQChar* format, ...) {
    va_list ap;
    va_start(ap, format);
    vfprintf(stderr, format, ap);
    va_end(ap);
}

const char kVersion[] = SQUIRREL_VERSION " " SQUIRREL_COPYRIGHT " (32 bits)\n";

void PrintUsage() {
    fprintf(stderr,
            "usage: sq <options> <scriptpath [args]>.\n"
            "Available options are:\n"
            "   -c              compiles the file to bytecode(default output 'out.cnut')\n"
            "   -o              specifies output file for the -c option\n"
            "   -c              compiles only\n"
            "   -d              generates debug infos\n"
            "   -v              displays version infos\n"
            "   -h              prints help\n");
}

// Registers the libraries into the root table, and the final pop leaves the stack as it was found.
void RegisterLibraries(HSQUIRRELVM v) {
    sq_pushroottable(v);
    sqstd_register_bloblib(v);
    sqstd_register_iolib(v);
    sqstd_register_systemlib(v);
    sqstd_register_mathlib(v);
    sqstd_register_stringlib(v);
    sq_pop(v, 1);
}

int Run(HSQUIRRELVM v, int argc, char** argv) {
    bool compileonly = false;
    const char* output = "out.cnut";
    int i = 1;
    // Options end at the first argument not starting with '-'; a bare "-" reaches the default
    // branch.
    for (; i < argc && argv[i][0] == '-'; i++) {
        switch (argv[i][1]) {
        case 'd': sq_enabledebuginfo(v, SQTrue); break;
        case 'c': compileonly = true; break;
        case 'o':
            // A trailing -o with nothing after it keeps out.cnut.
            if (i + 1 < argc) output = argv[++i];
            break;
        case 'v': fputs(kVersion, stdout); return 0;
        case 'h':
            fputs(kVersion, stdout);
            PrintUsage();
            return 0;
        default:
            fputs(kVersion, stdout);
            printf("unknown prameter '-%c'\n", argv[i][1]);
            PrintUsage();
            return 255;
        }
    }
    if (i >= argc) {
        fputs(kVersion, stdout);
        PrintUsage();
        return 0;
    }
    const char* script = argv[i++];
    // On success the compiled script is left on the stack as a closure, ready for writing or
    // calling.
    if (SQ_FAILED(sqstd_loadfile(v, script, SQTrue))) {
        const SQChar* message = "unknown";
        sq_getlasterror(v);
        if (sq_gettype(v, -1) == OT_STRING) sq_getstring(v, -1, &message);
        printf("Error [%s]\n", message);
        return 254;
    }
    if (compileonly) return SQ_SUCCEEDED(sqstd_writeclosuretofile(v, output)) ? 0 : 254;
    // The root table is the call's this, so nargs starts at 1. Example: "sqrun s.nut a b" pushes
    // the root table, "a" and "b", giving 3.
    sq_pushroottable(v);
    int nargs = 1;
    for (; i < argc; i++, nargs++) sq_pushstring(v, argv[i], -1);
    // A failed call still ends with code 0; the handlers set by sqstd_seterrorhandlers have
    // already reported the error.
    if (SQ_FAILED(sq_call(v, nargs, SQTrue, SQTrue))) return 0;
    SQInteger code = 0;
    if (sq_gettype(v, -1) == OT_INTEGER) sq_getinteger(v, -1, &code);
    // Only the low byte counts, and a script returning something other than an integer ends with
    // 0. Example: 300 gives 44 and -1 gives 255.
    return (int)(code & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Binary mode stops Windows turning "\n" into CR LF, so the output bytes match those on other
    // systems.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // 1024 is the VM's initial stack size.
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, PrintToStdout, PrintToStderr);
    RegisterLibraries(v);
    sqstd_seterrorhandlers(v);
    int code = Run(v, argc, argv);
    sq_close(v);
    fflush(stdout);
    fflush(stderr);
    return code;
}
