// Values and the reference-counted object base. A Value is layout-compatible
// with SQObject so the C API hands out raw handles without conversion; the
// union is always fully written, so scalar values compare and hash by their
// raw bits.
#pragma once
#include "squirrel.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct SQSharedState;

struct SQRefCounted {
    // Once the count reached zero the object only waits to be destroyed; the
    // same storage then links it into the pending list (no allocation
    // needed while freeing).
    union {
        struct {
            SQUnsignedInteger refcount;
            SQUnsignedInteger gcmark;
        };
        SQRefCounted* nextpending;
    };
    SQWeakRef* weakref = nullptr;

    SQRefCounted() : refcount(0), gcmark(0) {}
    SQRefCounted(const SQRefCounted&) = delete;
    SQRefCounted& operator=(const SQRefCounted&) = delete;
    virtual ~SQRefCounted();
    // Called once the last reference went away.
    virtual void Destroy() { delete this; }
    SQWeakRef* GetWeakRef(SQObjectType type);
};

namespace sqe {
// Frees objects without native recursion, so releasing a long chain of
// objects cannot exhaust the machine stack.
void ReleaseObject(SQRefCounted* object);
}

inline void sq_addref_raw(SQRefCounted* o) { ++o->refcount; }
inline void sq_release_raw(SQRefCounted* o) {
    if (--o->refcount == 0) sqe::ReleaseObject(o);
}

struct Value : SQObject {
    Value() { _type = OT_NULL; _unVal.pRefCounted = nullptr; }
    Value(const Value& o) {
        _type = o._type;
        _unVal = o._unVal;
        if (_type & SQOBJECT_REF_COUNTED) ++_unVal.pRefCounted->refcount;
    }
    Value(Value&& o) noexcept {
        _type = o._type;
        _unVal = o._unVal;
        o._type = OT_NULL;
        o._unVal.pRefCounted = nullptr;
    }
    explicit Value(const SQObject& o) {
        _type = o._type;
        _unVal = o._unVal;
        if (_type & SQOBJECT_REF_COUNTED) ++_unVal.pRefCounted->refcount;
    }
    Value(SQObjectType t, SQRefCounted* o) {
        _type = t;
        _unVal.pRefCounted = o;
        ++o->refcount;
    }
    explicit Value(SQInteger i) { _type = OT_INTEGER; _unVal.pRefCounted = nullptr; _unVal.nInteger = i; }
    explicit Value(SQFloat f) { _type = OT_FLOAT; _unVal.pRefCounted = nullptr; _unVal.fFloat = f; }
    static Value Bool(bool b) {
        Value v;
        v._type = OT_BOOL;
        v._unVal.nInteger = b ? 1 : 0;
        return v;
    }
    static Value UserPointer(SQUserPointer p) {
        Value v;
        v._type = OT_USERPOINTER;
        v._unVal.pUserPointer = p;
        return v;
    }
    Value(SQString* s);
    Value(SQTable* t);
    Value(SQArray* a);
    Value(SQClosure* c);
    Value(SQNativeClosure* c);
    Value(SQGenerator* g);
    Value(SQClass* c);
    Value(SQInstance* i);
    Value(SQWeakRef* w);
    Value(SQUserData* u);
    Value(SQVM* v);
    Value(SQOuter* o);
    Value(SQFunctionProto* p);

    ~Value() {
        if (_type & SQOBJECT_REF_COUNTED) sq_release_raw(_unVal.pRefCounted);
    }
    Value& operator=(const Value& o) {
        SQObjectType ot = _type;
        SQObjectValue ov = _unVal;
        _type = o._type;
        _unVal = o._unVal;
        if (_type & SQOBJECT_REF_COUNTED) ++_unVal.pRefCounted->refcount;
        if (ot & SQOBJECT_REF_COUNTED) sq_release_raw(ov.pRefCounted);
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            SQObjectType ot = _type;
            SQObjectValue ov = _unVal;
            _type = o._type;
            _unVal = o._unVal;
            o._type = OT_NULL;
            o._unVal.pRefCounted = nullptr;
            if (ot & SQOBJECT_REF_COUNTED) sq_release_raw(ov.pRefCounted);
        }
        return *this;
    }
    void SetNull() {
        if (_type & SQOBJECT_REF_COUNTED) {
            SQRefCounted* o = _unVal.pRefCounted;
            _type = OT_NULL;
            _unVal.pRefCounted = nullptr;
            sq_release_raw(o);
        } else {
            _type = OT_NULL;
            _unVal.pRefCounted = nullptr;
        }
    }
    void SetInt(SQInteger i) { SetScalar(OT_INTEGER, (uint32_t)i); }
    void SetFloat(SQFloat f) {
        uint32_t bits;
        memcpy(&bits, &f, sizeof bits);
        SetScalar(OT_FLOAT, bits);
    }
    void SetBool(bool b) { SetScalar(OT_BOOL, b ? 1u : 0u); }

    SQObjectType type() const { return _type; }
    bool IsNull() const { return _type == OT_NULL; }
    bool IsRefCounted() const { return (_type & SQOBJECT_REF_COUNTED) != 0; }
    bool IsNumeric() const { return (_type & SQOBJECT_NUMERIC) != 0; }
    SQInteger Int() const { return _unVal.nInteger; }
    SQFloat Float() const { return _unVal.fFloat; }
    SQString* Str() const { return _unVal.pString; }
    SQTable* Table() const { return _unVal.pTable; }
    SQArray* Array() const { return _unVal.pArray; }
    SQClosure* Closure() const { return _unVal.pClosure; }
    SQNativeClosure* NativeClosure() const { return _unVal.pNativeClosure; }
    SQGenerator* Generator() const { return _unVal.pGenerator; }
    SQClass* Class() const { return _unVal.pClass; }
    SQInstance* Instance() const { return _unVal.pInstance; }
    SQWeakRef* WeakRef() const { return _unVal.pWeakRef; }
    SQUserData* UserData() const { return _unVal.pUserData; }
    SQVM* Thread() const { return _unVal.pThread; }
    SQOuter* Outer() const { return _unVal.pOuter; }
    SQFunctionProto* Proto() const { return _unVal.pFunctionProto; }
    SQRefCounted* Ref() const { return _unVal.pRefCounted; }
    SQUserPointer UserPointer() const { return _unVal.pUserPointer; }
    // Number as float / as integer (caller checks IsNumeric).
    SQFloat ToFloat() const { return _type == OT_INTEGER ? (SQFloat)_unVal.nInteger : _unVal.fFloat; }
    SQInteger ToInt() const;
    bool RawEquals(const Value& o) const {
        return _type == o._type && _unVal.pRefCounted == o._unVal.pRefCounted;
    }
    // Hands the reference over as plain bits and leaves null: a value in
    // flight stays in machine registers, where a Value would live in memory.
    SQObject Take() {
        SQObject o = *this;
        _type = OT_NULL;
        _unVal.pRefCounted = nullptr;
        return o;
    }
    // Takes over a reference handed over by Take.
    void Adopt(const SQObject& o) {
        SQObjectType ot = _type;
        SQObjectValue ov = _unVal;
        _type = o._type;
        _unVal = o._unVal;
        if (ot & SQOBJECT_REF_COUNTED) sq_release_raw(ov.pRefCounted);
    }
    bool IsFalse() const {
        if (!(_type & SQOBJECT_CANBEFALSE)) return false;
        if (_type == OT_NULL) return true;
        if (_type == OT_FLOAT) return _unVal.fFloat == 0.0f;
        return _unVal.nInteger == 0;
    }

private:
    // A value without a reference: its type and 32 bits, the rest of the
    // union zero, stored as one word (the union's low bytes come first).
    void SetScalar(SQObjectType type, uint32_t bits) {
        static_assert(std::endian::native == std::endian::little && sizeof(_unVal) == sizeof(uintptr_t));
        SQRefCounted* old = (_type & SQOBJECT_REF_COUNTED) ? _unVal.pRefCounted : nullptr;
        _type = type;
        uintptr_t word = bits;
        memcpy(&_unVal, &word, sizeof word);
        if (old) sq_release_raw(old);
    }
};

// float -> int as the reference's 32-bit x86 build does: truncation toward
// zero and INT_MIN for values outside the range.
inline SQInteger sqe_ftoi(SQFloat f) {
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return (SQInteger)0x80000000u;
    return (SQInteger)f;
}
inline SQInteger Value::ToInt() const {
    return _type == OT_INTEGER ? _unVal.nInteger : (_type == OT_FLOAT ? sqe_ftoi(_unVal.fFloat) : _unVal.nInteger);
}
