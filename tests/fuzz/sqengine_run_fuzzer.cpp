// Compiles and runs arbitrary scripts with a bounded number of calls and
// loop iterations and bounded memory. The libraries that reach outside the
// process (io, system) are left out.
#include "sqengine_fuzz_support.h"
#include "sqengine_limits.h"
#include "sqstdblob.h"
#include "sqstdmath.h"
#include "sqstdstring.h"
#include "squirrel.h"

#include <cstdint>

namespace {
void Discard(HSQUIRRELVM, const SQChar*, ...) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HSQUIRRELVM v = sq_open(64);
    sq_setprintfunc(v, Discard, Discard);
    sq_pushroottable(v);
    sqstd_register_bloblib(v);
    sqstd_register_mathlib(v);
    sqstd_register_stringlib(v);
    sq_pop(v, 1);
    sqe_setinstructionbudget(v, 20000);
    sqe_setmaxallocation(v, 1u << 20);
    sqfuzz::LimitMemory(64u << 20);
    if (SQ_SUCCEEDED(sq_compilebuffer(v, (const char*)data, (SQInteger)size, "fuzz", SQFalse))) {
        sq_pushroottable(v);
        sq_call(v, 1, SQFalse, SQFalse);
    }
    sqfuzz::LimitMemory(0);
    sq_close(v);
    return 0;
}
