// The compiler alone on arbitrary text; what compiles is also written as
// bytecode and read back.
#include "sqengine_fuzz_support.h"
#include "squirrel.h"

#include <cstdint>
#include <string>

namespace {
// Writer callback for sq_writeclosure: appends each chunk to the std::string passed as up and
// reports the whole chunk as taken.
SQInteger Append(SQUserPointer up, SQUserPointer buf, SQInteger size) {
    ((std::string*)up)->append((const char*)buf, size);
    return size;
}

// Read cursor for sq_readclosure over the written bytecode.
struct Reader {
    const std::string* bytes;
    size_t pos;
};

// Copies at most size bytes from pos onward and advances pos; at the end of the bytes it returns
// 0.
SQInteger Read(SQUserPointer up, SQUserPointer buf, SQInteger size) {
    Reader* r = (Reader*)up;
    size_t n = r->bytes->size() - r->pos;
    if ((size_t)size < n) n = (size_t)size;
    r->bytes->copy((char*)buf, n, r->pos);
    r->pos += n;
    return (SQInteger)n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HSQUIRRELVM v = sq_open(64);
    // Set after sq_open, so the 64 MB cap counts on top of what the VM already holds.
    sqfuzz::LimitMemory(64u << 20);
    if (SQ_SUCCEEDED(sq_compilebuffer(v, (const char*)data, (SQInteger)size, "fuzz", SQFalse))) {
        std::string bytecode;
        if (SQ_SUCCEEDED(sq_writeclosure(v, Append, &bytecode))) {
            Reader r{&bytecode, 0};
            sq_readclosure(v, Read, &r);
        }
    }
    // Lifts the cap before sq_close, so teardown and the next input are not limited.
    sqfuzz::LimitMemory(0);
    sq_close(v);
    return 0;
}
