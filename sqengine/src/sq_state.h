// The state shared by a VM and all of its threads.
#pragma once
#include "sq_object.h"

#include <string>
#include <unordered_map>
#include <vector>

class StringTable {
public:
    explicit StringTable(SQSharedState* ss) : ss_(ss) { Resize(256); }
    ~StringTable();
    SQString* Add(const char* s, SQInteger len);
    void Remove(SQString* s);

private:
    void Resize(SQInteger size);
    SQSharedState* ss_;
    SQString** buckets_ = nullptr;
    SQInteger nbuckets_ = 0;
    SQInteger count_ = 0;
};

struct SQExternalRef {
    Value obj;
    SQUnsignedInteger count = 0;
};

struct SQSharedState {
    SQSharedState();
    ~SQSharedState();
    void Init(SQVM* rootvm);
    void Close();
    SQString* Str(const char* s) { return strings.Add(s, (SQInteger)strlen(s)); }
    SQString* Str(const char* s, SQInteger len) { return strings.Add(s, len); }
    // Index of a metamethod name, or -1.
    SQInteger MetaMethodIndex(const SQObject& name) const;
    char* Scratch(SQInteger size);
    // Refuses allocations past the configured limit so a script cannot take
    // the host down by asking for absurd sizes.
    bool CanAllocate(size_t bytes) const { return bytes <= maxallocation; }

    StringTable strings;
    SQCollectable* gcchain = nullptr;
    SQVM* rootvm = nullptr;
    Value registry;
    Value consttable;
    Value metamethodnames[MT_COUNT];
    Value constructorname;
    Value outofmemory;  // made in advance: reporting it must not allocate
    Value table_dd, array_dd, string_dd, number_dd, closure_dd, generator_dd, thread_dd, class_dd,
        instance_dd, weakref_dd;
    std::unordered_map<SQRefCounted*, SQExternalRef> externalrefs;
    std::vector<char> scratch;
    std::string concatbuffer;  // reused by every concatenation
    SQCOMPILERERROR compilererrorhandler = nullptr;
    SQPRINTFUNCTION printfunc = nullptr;
    SQPRINTFUNCTION errorfunc = nullptr;
    bool debuginfo = false;
    bool notifyallexceptions = false;
    SQUserPointer foreignptr = nullptr;
    SQRELEASEHOOK releasehook = nullptr;
    size_t maxallocation = (size_t)1 << 31;
    SQInteger instructionbudget = -1;
    uint64_t classserials = 0;
    bool closing = false;
};

namespace sqe {
// Pushes objects reachable from roots for the cycle collector.
class Marker {
public:
    void Push(const SQObject& o);
    void Push(SQCollectable* c);
    std::vector<SQCollectable*> pending;
};
SQInteger CollectGarbage(SQVM* vm, SQArray* resurrected);
}  // namespace sqe
