// The stream class: methods shared by blobs and files.
#include "sqstd_stream.h"

#include "sqstd_util.h"
#include "sqstdblob.h"

#include <cstring>

namespace sqstd {

// Only the addresses of these arrays matter: each serves as a class type tag. Self checks `this`
// against kStreamTag, which also accepts blob and file instances because their classes derive from
// the stream class.
const char kStreamTag[] = "std_stream";
const char kBlobTag[] = "std_blob";
const char kFileTag[] = "std_file";

// The read is clamped to the bytes left before len_. With len_ 10, pos_ 7 and size 5, n is 3. At
// the end, or for a non-positive size, it returns 0 and copies nothing.
SQInteger Blob::Read(void* buffer, SQInteger size) {
    SQInteger n = len_ - pos_ < size ? len_ - pos_ : size;
    if (n <= 0) return 0;
    memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

// data_.size() is the capacity and len_ is the logical length. When a write runs past the
// capacity, the buffer doubles, or grows to exactly pos_ + size if that is larger. With size 8,
// pos_ 6 and 5 bytes to write, it needs 11 and grows to 16. New bytes are zero-filled, and len_
// only moves forward.
SQInteger Blob::Write(const void* buffer, SQInteger size) {
    if (pos_ + size > (SQInteger)data_.size()) {
        SQInteger grown = (SQInteger)data_.size() * 2;
        data_.resize(grown > pos_ + size ? grown : pos_ + size, 0);
    }
    memcpy(data_.data() + pos_, buffer, size);
    pos_ += size;
    if (pos_ > len_) len_ = pos_;
    return size;
}

// The target must lie in [0, len_], so pos_ never passes the logical end. On -1, pos_ is left
// unchanged.
SQInteger Blob::Seek(SQInteger offset, SQInteger origin) {
    SQInteger target;
    switch (origin) {
    case SQ_SEEK_SET: target = offset; break;
    case SQ_SEEK_CUR: target = pos_ + offset; break;
    case SQ_SEEK_END: target = len_ + offset; break;
    default: return -1;
    }
    if (target < 0 || target > len_) return -1;
    pos_ = target;
    return 0;
}

// len_ and pos_ are clamped so that neither exceeds the new buffer size. Growing leaves len_ as it
// was, so the added zero bytes stay outside the data until something is written there.
void Blob::Resize(SQInteger size) {
    data_.resize(size, 0);
    if (len_ > size) len_ = size;
    if (pos_ > size) pos_ = size;
}

// Installed as the instance's release hook, so the script instance owns the stream. The delete
// goes through Stream's virtual destructor and works for any subclass.
SQInteger ReleaseStream(SQUserPointer p, SQInteger) {
    delete (Stream*)p;
    return 1;
}

namespace {

// The stream of `this`, or an error raised.
Stream* Self(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    // A tag mismatch returns null, and the SELF macro then turns that into SQ_ERROR. A null user
    // pointer means no stream was ever attached to the instance.
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, (SQUserPointer)kStreamTag))) return nullptr;
    Stream* s = (Stream*)p;
    if (!s || !s->IsValid()) {
        sq_throwerror(v, "the stream is invalid");
        return nullptr;
    }
    return s;
}

// The macro declares `self` and returns SQ_ERROR from the enclosing function. It therefore needs a
// `v` in scope and must come before any use of `self`.
#define SELF()                        \
    Stream* self = Self(v);           \
    if (!self) return SQ_ERROR

SQInteger stream_readblob(HSQUIRRELVM v) {
    SELF();
    SQInteger size;
    sq_getinteger(v, 2, &size);
    // The size is clamped to the whole length, not to what remains, and Read then clamps it
    // further. With Len 10, position 8 and a request of 100, size becomes 10 and Read yields 2, so
    // the new blob holds 2 bytes. The buffer always has at least one element.
    if (size > self->Len()) size = self->Len();
    if (size < 0) size = 0;
    std::vector<unsigned char> buf(size > 0 ? size : 1);
    SQInteger n = self->Read(buf.data(), size);
    if (n <= 0) return sq_throwerror(v, "no data left to read");
    SQUserPointer data = sqstd_createblob(v, n);
    memcpy(data, buf.data(), n);
    return 1;
}

SQInteger stream_readn(HSQUIRRELVM v) {
    SELF();
    SQInteger format;
    sq_getinteger(v, 2, &format);
    // The raw bytes are reinterpreted in host byte order. The first switch sets how many bytes
    // each format letter consumes, and the second picks the union member that matches.
    union {
        signed char c;
        unsigned char b;
        short s;
        unsigned short w;
        SQInteger i;
        float f;
        double d;
    } u;
    SQInteger size;
    switch (format) {
    case 'c':
    case 'b': size = 1; break;
    case 's':
    case 'w': size = 2; break;
    case 'i':
    case 'l':
    case 'f': size = 4; break;
    case 'd': size = 8; break;
    default: return sq_throwerror(v, "invalid format");
    }
    if (self->Read(&u, size) != size) return sq_throwerror(v, "io error");
    switch (format) {
    case 'c': sq_pushinteger(v, u.c); break;
    case 'b': sq_pushinteger(v, u.b); break;
    case 's': sq_pushinteger(v, u.s); break;
    case 'w': sq_pushinteger(v, u.w); break;
    case 'i':
    case 'l': sq_pushinteger(v, u.i); break;
    case 'f': sq_pushfloat(v, u.f); break;
    default: sq_pushfloat(v, (SQFloat)u.d); break;
    }
    return 1;
}

SQInteger stream_writeblob(HSQUIRRELVM v) {
    SELF();
    SQUserPointer data;
    if (SQ_FAILED(sqstd_getblob(v, 2, &data))) return sq_throwerror(v, "invalid parameter");
    SQInteger size = sqstd_getblobsize(v, 2);
    if (self->Write(data, size) != size) return sq_throwerror(v, "io error");
    sq_pushinteger(v, size);
    return 1;
}

SQInteger stream_writen(HSQUIRRELVM v) {
    SELF();
    SQInteger format;
    // The value argument is read with both getters, so each format case can take whichever
    // representation it needs.
    sq_getinteger(v, 3, &format);
    SQInteger i = 0;
    SQFloat f = 0;
    sq_getinteger(v, 2, &i);
    sq_getfloat(v, 2, &f);
    SQInteger written = 0, size = 0;
    switch (format) {
    case 'c': {
        // The narrowing casts keep the low-order bits. For example, 300 written with 'b' stores
        // the byte 44.
        signed char c = (signed char)i;
        size = 1;
        written = self->Write(&c, 1);
        break;
    }
    case 'b': {
        unsigned char b = (unsigned char)i;
        size = 1;
        written = self->Write(&b, 1);
        break;
    }
    case 's': {
        short s = (short)i;
        size = 2;
        written = self->Write(&s, 2);
        break;
    }
    case 'w': {
        unsigned short w = (unsigned short)i;
        size = 2;
        written = self->Write(&w, 2);
        break;
    }
    case 'i':
    case 'l':
        size = 4;
        written = self->Write(&i, 4);
        break;
    case 'f':
        size = 4;
        written = self->Write(&f, 4);
        break;
    case 'd': {
        double d = f;
        size = 8;
        written = self->Write(&d, 8);
        break;
    }
    default: return sq_throwerror(v, "invalid format");
    }
    // A short write raises an error. On success nothing is pushed, so the script sees null.
    if (written != size) return sq_throwerror(v, "io error");
    return 0;
}

SQInteger stream_seek(HSQUIRRELVM v) {
    SELF();
    // The origin defaults to the start. The letters 'b', 'c' and 'e' map to start, current and
    // end, so seek(-2, 'e') on a 10-byte stream moves to 8. The 0 or -1 from Seek is returned to
    // the script as an integer rather than raised.
    SQInteger offset, origin = SQ_SEEK_SET;
    sq_getinteger(v, 2, &offset);
    if (sq_gettop(v) > 2) {
        SQInteger o;
        sq_getinteger(v, 3, &o);
        switch (o) {
        case 'e': origin = SQ_SEEK_END; break;
        case 'c': origin = SQ_SEEK_CUR; break;
        case 'b': origin = SQ_SEEK_SET; break;
        default: return sq_throwerror(v, "invalid origin");
        }
    }
    sq_pushinteger(v, self->Seek(offset, origin));
    return 1;
}

SQInteger stream_tell(HSQUIRRELVM v) {
    SELF();
    sq_pushinteger(v, self->Tell());
    return 1;
}

SQInteger stream_len(HSQUIRRELVM v) {
    SELF();
    sq_pushinteger(v, self->Len());
    return 1;
}

SQInteger stream_flush(HSQUIRRELVM v) {
    SELF();
    // The script gets 1 on success and null on failure. eos below follows the same convention.
    if (self->Flush() != 0) return 0;
    sq_pushinteger(v, 1);
    return 1;
}

SQInteger stream_eos(HSQUIRRELVM v) {
    SELF();
    if (!self->EOS()) return 0;
    sq_pushinteger(v, 1);
    return 1;
}

// Any attempt to clone a stream instance raises this error.
SQInteger stream_cloned(HSQUIRRELVM v) { return sq_throwerror(v, "this object cannot be cloned"); }

// A negative parameter count sets a minimum rather than an exact count. In the type masks, 'x' is
// an instance and 'n' is a number. _cloned gives no mask, so its arguments are unchecked.
const SQRegFunction kStreamMethods[] = {
    {"readblob", stream_readblob, 2, "xn"}, {"readn", stream_readn, 2, "xn"},
    {"writeblob", stream_writeblob, -2, "xx"}, {"writen", stream_writen, 3, "xnn"},
    {"seek", stream_seek, -2, "xnn"},       {"tell", stream_tell, 1, "x"},
    {"len", stream_len, 1, "x"},            {"eos", stream_eos, 1, "x"},
    {"flush", stream_flush, 1, "x"},        {"_cloned", stream_cloned, 0, nullptr},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

void PushStreamClass(HSQUIRRELVM v) {
    // The registry caches the class under kStreamTag, so later calls only push the cached class.
    // On a hit, the registry table is removed and only the class remains.
    sq_pushregistrytable(v);
    sq_pushstring(v, kStreamTag, -1);
    if (SQ_SUCCEEDED(sq_rawget(v, -2))) {
        sq_remove(v, -2);
        return;
    }
    sq_newclass(v, SQFalse);
    sq_settypetag(v, -1, (SQUserPointer)kStreamTag);
    RegisterFunctions(v, kStreamMethods);
    // This stores a copy of the class in the registry, found at -4 once the key and the copy are
    // pushed. It then drops the registry table, leaving the class on top.
    sq_pushstring(v, kStreamTag, -1);
    sq_push(v, -2);
    sq_rawset(v, -4);
    sq_remove(v, -2);
    // the stream class is a global of the root table
    sq_pushroottable(v);
    sq_pushstring(v, "stream", -1);
    // The class is published as root.stream. After the root table is popped, the class is still on
    // the stack for the caller.
    sq_push(v, -3);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
}

void DeclareStreamClass(HSQUIRRELVM v, const char* name, const char* registrykey, const void* tag,
                        const SQRegFunction* funcs) {
    PushStreamClass(v);
    // With a base, sq_newclass pops the stream class pushed just above and replaces it with the
    // derived class.
    sq_newclass(v, SQTrue);
    sq_settypetag(v, -1, (SQUserPointer)tag);
    RegisterFunctions(v, funcs);
    sq_pushregistrytable(v);
    sq_pushstring(v, registrykey, -1);
    // The class is cached in the registry under registrykey, which is where PushStreamInstance
    // looks it up. It is then stored as `name` in the caller's table, now at -4, and the final pop
    // restores the original stack.
    sq_push(v, -3);
    sq_rawset(v, -3);
    sq_pop(v, 1);
    sq_pushstring(v, name, -1);
    sq_push(v, -2);
    sq_newslot(v, -4, SQFalse);
    sq_pop(v, 1);
}

SQRESULT PushStreamInstance(HSQUIRRELVM v, const char* registrykey, Stream* s) {
    sq_pushregistrytable(v);
    sq_pushstring(v, registrykey, -1);
    // On a missing class the stream is deleted here. Either way the caller must not use or free
    // `s` after this call.
    if (SQ_FAILED(sq_rawget(v, -2))) {
        sq_pop(v, 1);
        delete s;
        return sq_throwerror(v, "the class is not registered");
    }
    sq_remove(v, -2);
    // The registry table is removed, an instance of the class is created, and then the class is
    // removed, leaving only the instance. It owns `s` through ReleaseStream.
    sq_createinstance(v, -1);
    sq_remove(v, -2);
    sq_setinstanceup(v, -1, s);
    sq_setreleasehook(v, -1, ReleaseStream);
    return SQ_OK;
}

}  // namespace sqstd
