// Shared state set-up and tear-down, and the cycle collector.
#include "sq_vm.h"

#include <cstring>

namespace {
// Entry i is interned into metamethodnames[i] by Init. The position of each name is therefore the
// index that MetaMethodIndex returns.
const char* const kMetaMethodNames[MT_COUNT] = {
    "_add", "_sub", "_mul", "_div", "_unm", "_modulo", "_set", "_get", "_typeof",
    "_nexti", "_cmp", "_call", "_cloned", "_newslot", "_delslot", "_tostring", "_newmember", "_inherited",
};
}  // namespace

SQSharedState::SQSharedState() : strings(this) {}

SQSharedState::~SQSharedState() = default;

void SQSharedState::Init(SQVM* vm) {
    rootvm = vm;
    for (int i = 0; i < MT_COUNT; i++) metamethodnames[i] = Value(Str(kMetaMethodNames[i]));
    constructorname = Value(Str("constructor"));
    outofmemory = Value(Str("out of memory"));
    registry = Value(SQTable::Create(this, 0));
    consttable = Value(SQTable::Create(this, 0));
    sqe::InitDefaultDelegates(this, vm);
}

SQInteger SQSharedState::MetaMethodIndex(const SQObject& name) const {
    if (name._type != OT_STRING) return -1;
    // Compares string object pointers, not characters. The name must be the same interned string
    // object held in metamethodnames.
    for (int i = 0; i < MT_COUNT; i++)
        if (metamethodnames[i]._unVal.pString == name._unVal.pString) return i;
    return -1;
}

char* SQSharedState::Scratch(SQInteger size) {
    // Grows to 1.5 times the request plus 16 and never shrinks. A first request of 100 yields 166
    // bytes, and the buffer always has at least 16 bytes.
    if (size > 0 && (SQInteger)scratch.size() < size) scratch.resize(size + size / 2 + 16);
    if (scratch.empty()) scratch.resize(16);
    return scratch.data();
}

void SQSharedState::Close() {
    closing = true;
    // Break every cycle, then drop the roots: everything dies by reference count.
    std::vector<Value> all;
    // Each collectable object is held in a Value first, so none is freed while Finalize runs over
    // the others. Clearing all later drops those last references.
    for (SQCollectable* c = gcchain; c; c = c->gcnext) all.emplace_back(c->GetType(), c);
    for (auto& v : all) static_cast<SQCollectable*>(v.Ref())->Finalize();
    externalrefs.clear();
    registry.SetNull();
    consttable.SetNull();
    table_dd.SetNull();
    array_dd.SetNull();
    string_dd.SetNull();
    number_dd.SetNull();
    closure_dd.SetNull();
    generator_dd.SetNull();
    thread_dd.SetNull();
    class_dd.SetNull();
    instance_dd.SetNull();
    weakref_dd.SetNull();
    all.clear();
    for (auto& m : metamethodnames) m.SetNull();
    constructorname.SetNull();
    outofmemory.SetNull();
}

namespace sqe {

namespace {
SQUnsignedInteger markepoch = 0;

bool IsCollectable(SQObjectType t) {
    switch (t) {
    case OT_TABLE:
    case OT_ARRAY:
    case OT_USERDATA:
    case OT_CLOSURE:
    case OT_NATIVECLOSURE:
    case OT_GENERATOR:
    case OT_THREAD:
    case OT_CLASS:
    case OT_INSTANCE:
    case OT_OUTER: return true;
    default: return false;
    }
}
}  // namespace

void Marker::Push(SQCollectable* c) {
    // The epoch stamp makes each object enter pending at most once per collection, even within
    // cycles.
    if (c->gcmark == markepoch) return;
    c->gcmark = markepoch;
    pending.push_back(c);
}

void Marker::Push(const SQObject& o) {
    if (IsCollectable(o._type)) {
        Push(static_cast<SQCollectable*>(o._unVal.pRefCounted));
    } else if (o._type == OT_FUNCPROTO) {
        SQFunctionProto* p = o._unVal.pFunctionProto;
        if (p->gcmark == markepoch) return;
        p->gcmark = markepoch;
        for (auto& l : p->literals) Push(l);
        for (auto& f : p->functions) Push(f);
    }
}

SQInteger CollectGarbage(SQVM* vm, SQArray* resurrected) {
    SQSharedState* ss = vm->shared();
    markepoch++;
    // Objects start with gcmark 0. Skipping epoch 0 after wraparound keeps fresh objects from
    // looking already marked.
    if (markepoch == 0) markepoch = 1;
    Marker m;
    m.Push(ss->registry);
    m.Push(ss->consttable);
    for (const Value* dd : {&ss->table_dd, &ss->array_dd, &ss->string_dd, &ss->number_dd, &ss->closure_dd,
                            &ss->generator_dd, &ss->thread_dd, &ss->class_dd, &ss->instance_dd, &ss->weakref_dd})
        m.Push(*dd);
    for (auto& r : ss->externalrefs) m.Push(r.second.obj);
    m.Push(ss->rootvm);
    m.Push(vm);
    if (resurrected) m.Push(resurrected);
    while (!m.pending.empty()) {
        SQCollectable* c = m.pending.back();
        m.pending.pop_back();
        c->Mark(m);
        // A closure's prototype is walked here, so objects its literals and nested functions reach
        // are marked too.
        if (c->GetType() == OT_CLOSURE) m.Push(Value(static_cast<SQClosure*>(c)->proto));
    }
    std::vector<Value> unreachable;
    for (SQCollectable* c = ss->gcchain; c; c = c->gcnext)
        if (c->gcmark != markepoch) unreachable.emplace_back(c->GetType(), c);
    SQInteger count = (SQInteger)unreachable.size();
    // With a resurrected array, unreachable objects are appended to it and kept alive instead of
    // finalized. The count is returned in both cases.
    if (resurrected) {
        for (auto& v : unreachable) resurrected->values.push_back(v);
        return count;
    }
    for (auto& v : unreachable) static_cast<SQCollectable*>(v.Ref())->Finalize();
    unreachable.clear();
    return count;
}

}  // namespace sqe
