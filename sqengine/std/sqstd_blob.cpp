// The blob class and the byte-order helpers.
#include "sqstdblob.h"

#include "sqstd_stream.h"
#include "sqstd_util.h"

#include <cstring>

using namespace sqstd;

namespace {

// Fetches the Blob behind `this` in stack slot 1, checked against kBlobTag. It returns null when
// the slot is not a blob instance and also when the instance holds no Blob. In the second case an
// error is raised as well.
Blob* SelfBlob(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, (SQUserPointer)kBlobTag))) return nullptr;
    if (!p) sq_throwerror(v, "the stream is invalid");
    return (Blob*)p;
}

// Every blob method opens with this macro. It declares `self` and returns SQ_ERROR from the method
// when SelfBlob found no Blob.
#define SELFBLOB()                 \
    Blob* self = SelfBlob(v);      \
    if (!self) return SQ_ERROR

// The size argument is optional (parameter count -1), and leaving it out creates an empty blob.
// ReleaseStream is set as the release hook, so the instance owns the new Blob from this point on.
SQInteger blob_constructor(HSQUIRRELVM v) {
    SQInteger size = 0;
    if (sq_gettop(v) > 1) sq_getinteger(v, 2, &size);
    if (size < 0) return sq_throwerror(v, "cannot create blob with negative size");
    Blob* b = new Blob(size);
    sq_setinstanceup(v, 1, b);
    sq_setreleasehook(v, 1, ReleaseStream);
    return 0;
}

SQInteger blob_resize(HSQUIRRELVM v) {
    SELFBLOB();
    SQInteger size;
    sq_getinteger(v, 2, &size);
    if (size < 0) return sq_throwerror(v, "negative size");
    self->Resize(size);
    return 0;
}

// Reverses the bytes inside each consecutive N-byte group, in place. A trailing group shorter than
// N is left as it is. Example: N=4 and Len()=10 reverses bytes 0..3 and 4..7, and bytes 8 and 9
// stay unchanged.
template <int N>
SQInteger blob_swap(HSQUIRRELVM v) {
    SELFBLOB();
    unsigned char* d = self->Data();
    SQInteger len = self->Len();
    for (SQInteger i = 0; i + N <= len; i += N)
        for (int a = 0, b = N - 1; a < b; a++, b--) std::swap(d[i + a], d[i + b]);
    return 0;
}

// The _get metamethod behind b[idx]. It returns the byte as an integer from 0 to 255 and accepts
// only indexes in [0, Len()).
SQInteger blob_get(HSQUIRRELVM v) {
    SELFBLOB();
    SQInteger idx;
    sq_getinteger(v, 2, &idx);
    if (idx < 0 || idx >= self->Len()) return sq_throwerror(v, "index out of range");
    sq_pushinteger(v, self->Data()[idx]);
    return 1;
}

// Stores only the low 8 bits of the value, so 300 is stored as 44. The value pushed back from slot
// 3 is the original argument, not the stored byte.
SQInteger blob_set(HSQUIRRELVM v) {
    SELFBLOB();
    SQInteger idx, val;
    sq_getinteger(v, 2, &idx);
    sq_getinteger(v, 3, &val);
    if (idx < 0 || idx >= self->Len()) return sq_throwerror(v, "index out of range");
    self->Data()[idx] = (unsigned char)val;
    sq_push(v, 3);
    return 1;
}

// Drives foreach over the blob. A null previous key starts at index 0, and otherwise the next
// index is the previous one plus 1. Returning 0 (no value) once the index reaches Len() ends the
// loop, so an empty blob gives no iterations.
SQInteger blob_nexti(HSQUIRRELVM v) {
    SELFBLOB();
    SQInteger next = 0;
    if (sq_gettype(v, 2) != OT_NULL) {
        SQInteger prev;
        if (SQ_FAILED(sq_getinteger(v, 2, &prev))) return sq_throwerror(v, "internal error (_nexti) wrong argument type");
        next = prev + 1;
    }
    if (next >= self->Len()) return 0;
    sq_pushinteger(v, next);
    return 1;
}

SQInteger blob_typeof(HSQUIRRELVM v) {
    sq_pushstring(v, "blob", -1);
    return 1;
}

// The _cloned metamethod, where slot 2 holds the source blob. The copy gets the same length and
// bytes in storage of its own, owned through the same release hook.
SQInteger blob_cloned(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 2, &p, (SQUserPointer)kBlobTag)) || !p) return SQ_ERROR;
    Blob* orig = (Blob*)p;
    Blob* copy = new Blob(orig->Len());
    memcpy(copy->Data(), orig->Data(), orig->Len());
    sq_setinstanceup(v, 1, copy);
    sq_setreleasehook(v, 1, ReleaseStream);
    return 0;
}

// Each entry gives the parameter count and the type mask checked before the call. A negative count
// sets a minimum instead of an exact number. The list ends with the null entry.
const SQRegFunction kBlobMethods[] = {
    {"constructor", blob_constructor, -1, "xn"}, {"resize", blob_resize, 2, "xn"},
    {"swap2", blob_swap<2>, 1, "x"},            {"swap4", blob_swap<4>, 1, "x"},
    {"_set", blob_set, 3, "xnn"},               {"_get", blob_get, 2, "xn"},
    {"_typeof", blob_typeof, 1, "x"},           {"_nexti", blob_nexti, 2, "x"},
    {"_cloned", blob_cloned, 2, "xx"},          {nullptr, nullptr, 0, nullptr}};

// Copies four bytes of the integer's storage into the float. This reinterprets the bit pattern
// instead of converting the number. blob_castf2i does the same in the other direction.
SQInteger blob_casti2f(HSQUIRRELVM v) {
    SQInteger i;
    sq_getinteger(v, 2, &i);
    SQFloat f;
    memcpy(&f, &i, 4);
    sq_pushfloat(v, f);
    return 1;
}

SQInteger blob_castf2i(HSQUIRRELVM v) {
    SQFloat f;
    sq_getfloat(v, 2, &f);
    SQInteger i;
    memcpy(&i, &f, 4);
    sq_pushinteger(v, i);
    return 1;
}

SQInteger blob_swap2(HSQUIRRELVM v) {
    SQInteger i;
    sq_getinteger(v, 2, &i);
    short s = (short)i;
    sq_pushinteger(v, (SQInteger)(((unsigned)(int)s << 8) | (((int)s >> 8) & 0x00FF)));
    return 1;
}

// Reverses the order of the four bytes, for example 0x11223344 becomes 0x44332211.
unsigned Swap32(unsigned x) {
    return (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
}

// The integer is cut to its low 32 bits before the byte swap.
SQInteger blob_swap4(HSQUIRRELVM v) {
    SQInteger i;
    sq_getinteger(v, 2, &i);
    sq_pushinteger(v, (SQInteger)Swap32((unsigned)i));
    return 1;
}

// Byte-reverses the float's 32-bit pattern through an unsigned integer and returns the result as a
// float. memcpy avoids reading one type through a pointer to another.
SQInteger blob_swapfloat(HSQUIRRELVM v) {
    SQFloat f;
    sq_getfloat(v, 2, &f);
    unsigned bits;
    memcpy(&bits, &f, 4);
    bits = Swap32(bits);
    memcpy(&f, &bits, 4);
    sq_pushfloat(v, f);
    return 1;
}

// Library-level functions, added by RegisterFunctions to the same table as the blob class.
const SQRegFunction kBlobFuncs[] = {
    {"casti2f", blob_casti2f, 2, ".n"}, {"castf2i", blob_castf2i, 2, ".n"}, {"swap2", blob_swap2, 2, ".n"},
    {"swap4", blob_swap4, 2, ".n"},     {"swapfloat", blob_swapfloat, 2, ".n"}, {nullptr, nullptr, 0, nullptr}};

}  // namespace

// Negative sizes are clamped to 0. The blob instance is left on the stack, and the return value
// points at its bytes, or is null if pushing the instance failed.
SQUserPointer sqstd_createblob(HSQUIRRELVM v, SQInteger size) {
    Blob* b = new Blob(size < 0 ? 0 : size);
    if (SQ_FAILED(PushStreamInstance(v, kBlobTag, b))) return nullptr;
    return b->Data();
}

// On failure *ptr is left untouched and SQ_ERROR is returned.
SQRESULT sqstd_getblob(HSQUIRRELVM v, SQInteger idx, SQUserPointer* ptr) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, idx, &p, (SQUserPointer)kBlobTag)) || !p) return SQ_ERROR;
    *ptr = ((Blob*)p)->Data();
    return SQ_OK;
}

// Returns -1 when the value at idx is not a blob instance.
SQInteger sqstd_getblobsize(HSQUIRRELVM v, SQInteger idx) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, idx, &p, (SQUserPointer)kBlobTag)) || !p) return -1;
    return ((Blob*)p)->Len();
}

// The table that receives the class and the functions must be on top of the stack.
SQRESULT sqstd_register_bloblib(HSQUIRRELVM v) {
    if (sq_gettype(v, -1) != OT_TABLE) return sq_throwerror(v, "table expected");
    DeclareStreamClass(v, "blob", kBlobTag, kBlobTag, kBlobMethods);
    RegisterFunctions(v, kBlobFuncs);
    return SQ_OK;
}
