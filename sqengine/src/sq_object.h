// The object types of the engine.
#pragma once
#include "sq_value.h"
#include "sqengine_natives.h"

#include <string>
#include <vector>

namespace sqe {
class Marker;
}

// Objects that can take part in reference cycles: they sit in the shared
// state's list so the cycle collector can find the unreachable ones.
struct SQCollectable : SQRefCounted {
    SQCollectable* gcprev = nullptr;
    SQCollectable* gcnext = nullptr;
    SQSharedState* ss;

    explicit SQCollectable(SQSharedState* state);
    ~SQCollectable() override;
    // Pushes every object this one holds strongly.
    virtual void Mark(sqe::Marker& marker) = 0;
    // Drops every reference this object holds (cycle breaking).
    virtual void Finalize() = 0;
    virtual SQObjectType GetType() const = 0;
};

struct SQWeakRef : SQRefCounted {
    SQObject obj;  // not owned; null once the target died
};

struct SQString : SQRefCounted {
    SQSharedState* ss;
    SQString* next;  // interning bucket chain
    SQInteger len;
    SQHash hash;
    char data[1];

    void Destroy() override;
    static void operator delete(void* p) { ::operator delete(p); }
};

SQHash sqe_hashstring(const char* s, SQInteger len);

inline SQHash HashKey(const SQObject& k) {
    switch (k._type) {
    case OT_STRING: return k._unVal.pString->hash;
    case OT_INTEGER:
    case OT_BOOL: return (SQHash)k._unVal.nInteger;
    case OT_FLOAT: return (SQHash)sqe_ftoi(k._unVal.fFloat);
    default: return (SQHash)((uintptr_t)k._unVal.pRefCounted >> 3);
    }
}

struct SQTable : SQCollectable {
    struct Node {
        Value val;
        Value key;
        Node* next = nullptr;
    };
    SQTable* delegate = nullptr;  // strong
    Node* nodes = nullptr;
    SQInteger numnodes = 0;
    SQInteger used = 0;
    Node* firstfree = nullptr;

    static SQTable* Create(SQSharedState* ss, SQInteger capacity);
    ~SQTable() override;
    void Mark(sqe::Marker& m) override;
    void Finalize() override;
    SQObjectType GetType() const override { return OT_TABLE; }

    Node* Find(const SQObject& key) const {
        Node* n = &nodes[HashKey(key) & (numnodes - 1)];
        do {
            if (n->key._type == key._type && n->key._unVal.pRefCounted == key._unVal.pRefCounted) return n;
            n = n->next;
        } while (n);
        return nullptr;
    }
    Node* FindStr(const SQString* s) const {
        Node* n = &nodes[s->hash & (numnodes - 1)];
        do {
            if (n->key._unVal.pString == s && n->key._type == OT_STRING) return n;
            n = n->next;
        } while (n);
        return nullptr;
    }
    bool Get(const SQObject& key, Value& out) const {
        Node* n = Find(key);
        if (!n) return false;
        out = n->val;
        return true;
    }
    // Overwrites an existing slot only.
    bool Set(const SQObject& key, const Value& val) {
        Node* n = Find(key);
        if (!n) return false;
        n->val = val;
        return true;
    }
    void NewSlot(const SQObject& key, const Value& val);
    bool Remove(const SQObject& key);
    void Clear();
    SQTable* Clone();
    // Iteration: returns the next index or -1; idx starts at 0.
    SQInteger Next(SQInteger idx, Value& key, Value& val) const;
    SQInteger Len() const { return used; }
    void SetDelegate(SQTable* d);

private:
    explicit SQTable(SQSharedState* ss) : SQCollectable(ss) {}
    void AllocNodes(SQInteger size);
    void Rehash(bool force);
    Node* MainPosition(const SQObject& key) const { return &nodes[HashKey(key) & (numnodes - 1)]; }
    void FreeNodes();
};

struct SQArray : SQCollectable {
    std::vector<Value> values;

    static SQArray* Create(SQSharedState* ss, SQInteger size);
    void Mark(sqe::Marker& m) override;
    void Finalize() override { values.clear(); }
    SQObjectType GetType() const override { return OT_ARRAY; }
    SQInteger Size() const { return (SQInteger)values.size(); }

private:
    explicit SQArray(SQSharedState* ss) : SQCollectable(ss) {}
};

struct SQUserData : SQCollectable {
    SQTable* delegate = nullptr;
    SQUserPointer typetag = nullptr;
    SQRELEASEHOOK hook = nullptr;
    SQInteger size = 0;
    alignas(16) char data[1];

    static SQUserData* Create(SQSharedState* ss, SQInteger size);
    ~SQUserData() override;
    void Mark(sqe::Marker& m) override;
    void Finalize() override;
    SQObjectType GetType() const override { return OT_USERDATA; }
    static void operator delete(void* p) { ::operator delete(p); }

private:
    explicit SQUserData(SQSharedState* ss) : SQCollectable(ss) {}
};

enum SQMetaMethod {
    MT_ADD,
    MT_SUB,
    MT_MUL,
    MT_DIV,
    MT_UNM,
    MT_MODULO,
    MT_SET,
    MT_GET,
    MT_TYPEOF,
    MT_NEXTI,
    MT_CMP,
    MT_CALL,
    MT_CLONED,
    MT_NEWSLOT,
    MT_DELSLOT,
    MT_TOSTRING,
    MT_NEWMEMBER,
    MT_INHERITED,
    MT_COUNT
};

struct SQClassMember {
    Value val;
    Value attrs;
};

// Member table values: kind in the top bits, index below.
constexpr SQInteger kMemberField = 0x01000000;
constexpr SQInteger kMemberMethod = 0x02000000;
constexpr SQInteger kMemberIndexMask = 0x00FFFFFF;

struct SQClass : SQCollectable {
    SQClass* base = nullptr;
    SQTable* members = nullptr;
    std::vector<SQClassMember> defaultvalues;
    std::vector<SQClassMember> methods;
    Value metamethods[MT_COUNT];
    Value attributes;
    SQUserPointer typetag = nullptr;
    SQRELEASEHOOK hook = nullptr;
    SQInteger udsize = 0;
    SQInteger constructoridx = -1;
    // Given when the class is locked, unique for the life of the shared
    // state: what caches of member places check, as an address may come back
    // for another class. 0 while members may still move.
    uint64_t cacheserial = 0;
    bool locked = false;

    static SQClass* Create(SQSharedState* ss, SQClass* base);
    ~SQClass() override;
    void Mark(sqe::Marker& m) override;
    void Finalize() override;
    SQObjectType GetType() const override { return OT_CLASS; }
    // Adds or changes a member like `<-`; false when the class is locked.
    bool NewSlot(const Value& key, const Value& val, bool bstatic);
    bool GetMember(const SQObject& key, Value& out) const;
    void Lock();
    bool GetAttributes(const Value& key, Value& out);
    bool SetAttributes(const Value& key, const Value& val);
    SQInteger Next(SQInteger idx, Value& key, Value& val) const;

private:
    explicit SQClass(SQSharedState* ss) : SQCollectable(ss) {}
};

struct SQInstance : SQCollectable {
    SQClass* cls = nullptr;  // strong
    // The class's cache serial (the class is locked once it has an
    // instance), kept here so a member read need not go through the class.
    uint64_t cacheserial = 0;
    SQUserPointer up = nullptr;
    SQRELEASEHOOK hook = nullptr;
    SQInteger nvalues = 0;
    Value values[1];

    static SQInstance* Create(SQSharedState* ss, SQClass* cls);
    SQInstance* Clone();
    ~SQInstance() override;
    void Mark(sqe::Marker& m) override;
    void Finalize() override;
    SQObjectType GetType() const override { return OT_INSTANCE; }
    bool Get(const SQObject& key, Value& out) const;
    bool InstanceOf(const SQClass* c) const {
        for (SQClass* k = cls; k; k = k->base)
            if (k == c) return true;
        return false;
    }
    static void operator delete(void* p) { ::operator delete(p); }

private:
    explicit SQInstance(SQSharedState* ss) : SQCollectable(ss) {}
};

// Where an instruction found its member in a locked class (whose members
// keep their places): the member word of the class's table. Each
// instruction has a few of them, one per class by the class's serial, as
// the same call meets the classes of a hierarchy in turn. An instruction
// that reads a table instead keeps the index of the node where it found its
// key, under kTableHintSerial.
struct SQMemberCache {
    uint64_t classserial = UINT64_MAX;  // empty: no class has it
    SQInteger member = 0;
};
constexpr int kNoMemberCache = 0xFF;
constexpr int kMemberCacheWays = 4;
constexpr uint64_t kTableHintSerial = UINT64_MAX - 1;  // no class counts that far

// Instruction: op, three 8-bit operands and one 32-bit operand.
struct SQInstruction {
    uint8_t op;
    uint8_t a;
    uint8_t b;
    uint8_t c;
    int32_t d;
};

struct SQOuterVarInfo {
    Value name;
    SQInteger src;    // register or outer index in the enclosing function
    bool fromlocal;   // src is a local register of the enclosing function
};

struct SQLocalVarInfo {
    Value name;
    SQInteger startop;
    SQInteger endop;
    SQInteger pos;
};

struct SQLineInfo {
    SQInteger line;
    SQInteger op;
};

struct SQFunctionProto : SQRefCounted {
    std::vector<SQInstruction> code;
    std::vector<Value> literals;
    // kMemberCacheWays for each GETK and PREPCALLK, by their operand c
    std::vector<SQMemberCache> membercaches;
    std::vector<Value> functions;
    std::vector<SQOuterVarInfo> outervalues;
    std::vector<SQLocalVarInfo> localvars;
    std::vector<SQLineInfo> lineinfos;
    std::vector<Value> parameters;  // names, starting with "this"
    SQInteger ndefaultparams = 0;
    SQInteger stacksize = 0;
    SQInteger firstline = 0;
    SQInteger nparams = 0;    // parameters.size()
    // nparams when neither variadic nor a generator (a call with exactly
    // that many arguments needs no preparation), else -1
    SQInteger directnargs = -1;
    bool varparams = false;
    bool generator = false;
    Value name;
    Value sourcename;

    SQInteger LineOf(SQInteger op) const;
};

struct SQOuter : SQCollectable {
    Value* valptr;       // the stack slot while open, &value once closed
    SQInteger stackidx;  // for open ones
    SQOuter* nextopen = nullptr;
    Value value;

    explicit SQOuter(SQSharedState* ss) : SQCollectable(ss) {}
    void Mark(sqe::Marker& m) override;
    void Finalize() override { value.SetNull(); }
    SQObjectType GetType() const override { return OT_OUTER; }
};

struct SQClosure : SQCollectable {
    SQFunctionProto* proto;  // strong
    SQWeakRef* env = nullptr;
    SQWeakRef* root = nullptr;
    SQClass* base = nullptr;
    Value* outers;
    Value* defaults;
    Value storage[1];

    static SQClosure* Create(SQSharedState* ss, SQFunctionProto* proto, SQWeakRef* root);
    SQClosure* Clone();
    ~SQClosure() override;
    void Mark(sqe::Marker& m) override;
    void Finalize() override;
    SQObjectType GetType() const override { return OT_CLOSURE; }
    static void operator delete(void* p) { ::operator delete(p); }

private:
    explicit SQClosure(SQSharedState* ss) : SQCollectable(ss) {}
};

struct SQNativeClosure : SQCollectable {
    SQFUNCTION function = nullptr;
    std::vector<Value> outers;
    SQInteger nparamscheck = 0;
    std::vector<SQInteger> typecheck;
    Value name;
    SQWeakRef* env = nullptr;
    // Set when the closure only computes this function of one number.
    SQFLOATFUNCTION floatfunction = nullptr;

    static SQNativeClosure* Create(SQSharedState* ss, SQFUNCTION f, SQInteger nouters);
    SQNativeClosure* Clone();
    ~SQNativeClosure() override;
    void Mark(sqe::Marker& m) override;
    void Finalize() override;
    SQObjectType GetType() const override { return OT_NATIVECLOSURE; }

private:
    explicit SQNativeClosure(SQSharedState* ss) : SQCollectable(ss) {}
};

struct SQExceptionTrap {
    SQInteger frameidx;
    const SQInstruction* catchip;
    SQInteger target;
};

struct SQCallFrame {
    const SQInstruction* ip = nullptr;
    Value* literals = nullptr;
    SQMemberCache* membercaches = nullptr;
    Value closure;      // SQClosure or SQNativeClosure
    SQInteger base = 0;  // stack index of `this`
    SQInteger prevtop = 0;
    SQInteger target = -1;  // result register in the caller, -1 none
    SQInteger ntraps = 0;
    bool root = false;  // returning from it leaves the interpreter loop
    Value generator;    // the generator this frame runs, if any
    bool constructor = false;  // the call's value is `this`, not the return value
    // Pushed by the inline call path: no root, generator or constructor
    // duties on return, the result goes to `target`.
    bool plain = false;
};

struct SQGenerator : SQCollectable {
    enum State { Running, Suspended, Dead };
    Value closure;
    std::vector<Value> stack;
    std::vector<SQExceptionTrap> traps;
    SQCallFrame frame;
    State state = Suspended;

    SQGenerator(SQSharedState* ss, const Value& closure) : SQCollectable(ss), closure(closure) {}
    void Mark(sqe::Marker& m) override;
    void Finalize() override;
    SQObjectType GetType() const override { return OT_GENERATOR; }
    void Kill() {
        state = Dead;
        stack.clear();
        closure.SetNull();
        frame.closure.SetNull();
    }
};

inline Value::Value(SQString* s) : Value(OT_STRING, s) {}
inline Value::Value(SQTable* t) : Value(OT_TABLE, t) {}
inline Value::Value(SQArray* a) : Value(OT_ARRAY, a) {}
inline Value::Value(SQClosure* c) : Value(OT_CLOSURE, c) {}
inline Value::Value(SQNativeClosure* c) : Value(OT_NATIVECLOSURE, c) {}
inline Value::Value(SQGenerator* g) : Value(OT_GENERATOR, g) {}
inline Value::Value(SQClass* c) : Value(OT_CLASS, c) {}
inline Value::Value(SQInstance* i) : Value(OT_INSTANCE, i) {}
inline Value::Value(SQWeakRef* w) : Value(OT_WEAKREF, w) {}
inline Value::Value(SQUserData* u) : Value(OT_USERDATA, u) {}
inline Value::Value(SQOuter* o) : Value(OT_OUTER, o) {}
inline Value::Value(SQFunctionProto* p) : Value(OT_FUNCPROTO, p) {}

const char* sqe_typename(SQObjectType t);
