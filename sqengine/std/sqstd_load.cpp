// Loading and running script files: bytecode tag, UTF-8 BOM, UTF-16.
#include "sqstdio.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Holds the whole file in memory. pos is the read cursor shared by the reader callbacks, and
// bigendian selects the byte order used by ReadUtf16.
struct FileSource {
    std::vector<unsigned char> bytes;
    size_t pos = 0;
    bool utf16 = false;
    bool bigendian = false;
};

// Returns 0 once the bytes run out, which the compiler treats as the end of input.
SQInteger ReadByte(SQUserPointer up) {
    FileSource* s = (FileSource*)up;
    if (s->pos >= s->bytes.size()) return 0;
    return s->bytes[s->pos++];
}

// Reads one 16-bit unit, for example bytes 0x41 0x00 in little-endian order give 'A'. A single odd
// byte left at the end is treated as the end of input.
SQInteger ReadUtf16(SQUserPointer up) {
    FileSource* s = (FileSource*)up;
    if (s->pos + 1 >= s->bytes.size()) return 0;
    unsigned a = s->bytes[s->pos], b = s->bytes[s->pos + 1];
    s->pos += 2;
    unsigned c = s->bigendian ? (a << 8) | b : (b << 8) | a;
    // one character per unit; single-byte strings cannot hold larger ones
    return c > 0xFF ? (SQInteger)'?' : (SQInteger)c;
}

// Copies up to size bytes and returns fewer near the end. It returns 0 once the data is exhausted.
SQInteger ReadBytecode(SQUserPointer up, SQUserPointer buf, SQInteger size) {
    FileSource* s = (FileSource*)up;
    size_t n = s->bytes.size() - s->pos;
    if ((size_t)size < n) n = (size_t)size;
    memcpy(buf, s->bytes.data() + s->pos, n);
    s->pos += n;
    return (SQInteger)n;
}

// Reads in 64 KiB chunks. A read error stops the loop just as the end of file does, and the bytes
// read so far are kept.
bool ReadAll(const SQChar* filename, std::vector<unsigned char>& out) {
    SQFILE f = sqstd_fopen(filename, "rb");
    if (!f) return false;
    unsigned char buf[65536];
    SQInteger n;
    while ((n = sqstd_fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    sqstd_fclose(f);
    return true;
}

}  // namespace

// Chooses a reader from the first two bytes. The bytecode tag goes to sq_readclosure. A UTF-8 BOM
// is skipped and the rest is compiled byte by byte. Either UTF-16 BOM selects ReadUtf16 with the
// matching byte order. Anything else, including files shorter than two bytes, is compiled byte by
// byte from the start.
SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror) {
    FileSource src;
    if (!ReadAll(filename, src.bytes)) return sq_throwerror(v, "cannot open the file");
    const std::vector<unsigned char>& b = src.bytes;
    if (b.size() >= 2) {
        // The tag is assembled low byte first. sqstd_writeclosuretofile writes it in host byte
        // order, so the two agree on little-endian hosts.
        unsigned tag = b[0] | (b[1] << 8);
        if (tag == SQ_BYTECODE_STREAM_TAG) {
            src.pos = 2;
            return sq_readclosure(v, ReadBytecode, &src);
        }
        // EF BB that is not followed by BF is refused instead of being compiled.
        if (b[0] == 0xEF && b[1] == 0xBB) {
            if (b.size() < 3 || b[2] != 0xBF) return sq_throwerror(v, "Unrecognozed ecoding");
            src.pos = 3;
        } else if (b[0] == 0xFF && b[1] == 0xFE) {
            src.pos = 2;
            return sq_compile(v, ReadUtf16, &src, filename, printerror);
        } else if (b[0] == 0xFE && b[1] == 0xFF) {
            src.pos = 2;
            src.bigendian = true;
            return sq_compile(v, ReadUtf16, &src, filename, printerror);
        }
    }
    return sq_compile(v, ReadByte, &src, filename, printerror);
}

// The value just below the new closure becomes its `this`. Stack [this, closure] becomes [this,
// closure, this] before sq_call with one parameter. On success the closure is removed and the
// return value, if one was requested, stays on top. On failure the closure is popped.
SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror) {
    if (SQ_FAILED(sqstd_loadfile(v, filename, printerror))) return SQ_ERROR;
    sq_push(v, -2);
    if (SQ_FAILED(sq_call(v, 1, retval, SQTrue))) {
        sq_pop(v, 1);
        return SQ_ERROR;
    }
    sq_remove(v, retval ? -2 : -1);
    return 1;
}

namespace {
SQInteger WriteFile(SQUserPointer up, SQUserPointer buf, SQInteger size) {
    return sqstd_fwrite(buf, 1, size, (SQFILE)up);
}
}  // namespace

// "wb+" truncates an existing file. The two-byte tag comes first, then the closure on top of the
// stack. The file is closed whatever the write result is.
SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar* filename) {
    SQFILE f = sqstd_fopen(filename, "wb+");
    if (!f) return sq_throwerror(v, "cannot open the file");
    unsigned short tag = SQ_BYTECODE_STREAM_TAG;
    sqstd_fwrite(&tag, 1, 2, f);
    SQRESULT r = sq_writeclosure(v, WriteFile, f);
    sqstd_fclose(f);
    return r;
}
