// Object types: lifetime, strings, tables (node layout and order as the
// reference), arrays, classes, instances, closures.
#include "sq_vm.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

// ---------------------------------------------------------------- lifetime

SQRefCounted::~SQRefCounted() {
    // Other holders may keep the weak ref after this object dies, so its target is turned into
    // null for them. The pointer is cleared before the release so nothing reaches the weak ref
    // through this object once it may be freed.
    if (weakref) {
        weakref->obj._type = OT_NULL;
        weakref->obj._unVal.pRefCounted = nullptr;
        SQWeakRef* w = weakref;
        weakref = nullptr;
        sq_release_raw(w);
    }
}

// At most one weak ref is made per object, on first request. Its count of 1 is the share the
// object itself holds, which the destructor drops. The type is stored because the weak ref keeps a
// typed SQObject.
SQWeakRef* SQRefCounted::GetWeakRef(SQObjectType type) {
    if (!weakref) {
        weakref = new SQWeakRef();
        weakref->refcount = 1;  // held by this object
        weakref->obj._type = type;
        weakref->obj._unVal.pRefCounted = this;
    }
    return weakref;
}

namespace sqe {
namespace {
// Per-thread state for deferred destruction: whether a drain loop is running, and a LIFO list of
// objects waiting to be destroyed, linked through nextpending.
thread_local bool releasing = false;
thread_local SQRefCounted* pendingrelease = nullptr;
}  // namespace

// Destroying an object can release the objects it holds. Those calls only queue their object and
// return, and the outer loop destroys them in turn. A long chain of tables, each holding the next,
// is therefore freed one at a time instead of by nested calls.
void ReleaseObject(SQRefCounted* object) {
    object->nextpending = pendingrelease;
    pendingrelease = object;
    if (releasing) return;
    releasing = true;
    while (pendingrelease) {
        SQRefCounted* next = pendingrelease;
        // The head is popped before Destroy runs, because Destroy may push more objects onto the
        // list.
        pendingrelease = next->nextpending;
        next->Destroy();
    }
    releasing = false;
}
}  // namespace sqe

// Each collectable is pushed onto the head of the shared state's doubly linked chain, so the
// collector can walk every live one.
SQCollectable::SQCollectable(SQSharedState* state) : ss(state) {
    gcnext = ss->gcchain;
    if (gcnext) gcnext->gcprev = this;
    ss->gcchain = this;
}

// A null gcprev means this object is the head, so the chain's head pointer moves on to the next
// object.
SQCollectable::~SQCollectable() {
    if (gcprev)
        gcprev->gcnext = gcnext;
    else
        ss->gcchain = gcnext;
    if (gcnext) gcnext->gcprev = gcprev;
}

const char* sqe_typename(SQObjectType t) {
    // Several raw types share one name: userdata and userpointer both report "userdata", and
    // script, native and prototype functions all report "function".
    switch (_RAW_TYPE(t)) {
    case _RT_NULL: return "null";
    case _RT_INTEGER: return "integer";
    case _RT_FLOAT: return "float";
    case _RT_BOOL: return "bool";
    case _RT_STRING: return "string";
    case _RT_TABLE: return "table";
    case _RT_ARRAY: return "array";
    case _RT_USERDATA:
    case _RT_USERPOINTER: return "userdata";
    case _RT_CLOSURE:
    case _RT_NATIVECLOSURE:
    case _RT_FUNCPROTO: return "function";
    case _RT_GENERATOR: return "generator";
    case _RT_THREAD: return "thread";
    case _RT_CLASS: return "class";
    case _RT_INSTANCE: return "instance";
    case _RT_WEAKREF: return "weakref";
    case _RT_OUTER: return "outer";
    }
    return "unknown";
}

// ---------------------------------------------------------------- strings

SQHash sqe_hashstring(const char* s, SQInteger len) {
    // The hash is seeded with the length, so strings that differ only in length hash differently.
    SQHash h = (SQHash)len;
    // the first len / step bytes: a long string hashes only a prefix (no
    // division for the short ones, most strings made)
    SQInteger step = (len >> 5) | 1;
    // For lengths under 32 the step is 1 and every byte is hashed. For 100 bytes the step is 3 and
    // only the first 33 bytes are hashed. For 64 bytes it is also 3, giving the first 21.
    const char* end = s + (step == 1 ? len : len / step);
    for (const char* p = s; p < end; p++) {
        // Each byte is sign-extended and then cut to 16 bits, so byte 0xFF contributes 0xFFFF
        // while byte 0x41 contributes 0x41.
        SQHash c = (uint16_t)(int16_t)(signed char)*p;
        h = h ^ ((h << 5) + (h >> 2) + c);
    }
    return h;
}

// The string is unlinked from the intern table before it is freed. It was allocated with
// ::operator new at a size that depends on its length, so it is destroyed and freed by hand
// instead of with delete.
void SQString::Destroy() {
    ss->strings.Remove(this);
    this->~SQString();
    ::operator delete(this);
}

// Frees every string still interned, without Remove, walking each bucket chain.
StringTable::~StringTable() {
    for (SQInteger i = 0; i < nbuckets_; i++) {
        SQString* s = buckets_[i];
        while (s) {
            SQString* next = s->next;
            s->~SQString();
            ::operator delete(s);
            s = next;
        }
    }
    delete[] buckets_;
}

// size must be a power of two, because bucket indexes are taken with the mask size - 1. Each chain
// is relinked into the new array, which reverses the order of nodes that land in the same bucket.
void StringTable::Resize(SQInteger size) {
    SQString** nb = new SQString*[size]();
    for (SQInteger i = 0; i < nbuckets_; i++) {
        SQString* s = buckets_[i];
        while (s) {
            SQString* next = s->next;
            SQInteger h = s->hash & (size - 1);
            s->next = nb[h];
            nb[h] = s;
            s = next;
        }
    }
    delete[] buckets_;
    buckets_ = nb;
    nbuckets_ = size;
}

// The allocation ends right after the text's terminator (though it never
// holds less than the object), so a read past the end of a string leaves the
// allocation, where the sanitizer build sees it.
static size_t StringBytes(SQInteger len) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // SQString is not standard-layout, hence the warning for offsetof is silenced.
    constexpr size_t header = offsetof(SQString, data);
#pragma GCC diagnostic pop
    // For len 3 the request is the header plus 4 bytes, or sizeof(SQString) if that is larger.
    return std::max(sizeof(SQString), header + (size_t)len + 1);
}

// Interns the text: if a string with the same hash, length and bytes exists, it is returned and
// nothing is allocated. Otherwise a new string is linked at the head of its bucket. The bytes are
// copied by length, so embedded zeros are kept, and a terminator is added.
SQString* StringTable::Add(const char* s, SQInteger len) {
    SQHash h = sqe_hashstring(s, len);
    for (SQString* e = buckets_[h & (nbuckets_ - 1)]; e; e = e->next) {
        if (e->hash == h && e->len == len && memcmp(e->data, s, len) == 0) return e;
    }
    void* mem = ::operator new(StringBytes(len));
    SQString* str = new (mem) SQString();
    str->ss = ss_;
    str->len = len;
    str->hash = h;
    memcpy(str->data, s, len);
    str->data[len] = 0;
    SQInteger b = h & (nbuckets_ - 1);
    str->next = buckets_[b];
    buckets_[b] = str;
    // Grows once there are more strings than buckets. With 8 buckets, the 9th string doubles the
    // table to 16. The resize runs after linking, so the bucket used above is still correct.
    if (++count_ > nbuckets_) Resize(nbuckets_ * 2);
    return str;
}

// Walks the chain through a pointer to the link, so the head and inner nodes are unlinked the same
// way. Nothing changes if the string is not found.
void StringTable::Remove(SQString* s) {
    SQString** p = &buckets_[s->hash & (nbuckets_ - 1)];
    while (*p) {
        if (*p == s) {
            *p = s->next;
            count_--;
            return;
        }
        p = &(*p)->next;
    }
}

// ---------------------------------------------------------------- tables

static SQInteger NodeCountFor(SQInteger capacity) {
    // Returns the smallest power of two that is at least capacity, and never less than 4: capacity
    // 0 gives 4, 5 gives 8, 8 gives 8.
    SQInteger n = 4;
    while (n < capacity) n <<= 1;
    return n;
}

SQTable* SQTable::Create(SQSharedState* ss, SQInteger capacity) {
    SQTable* t = new SQTable(ss);
    t->AllocNodes(NodeCountFor(capacity));
    return t;
}

SQTable::~SQTable() {
    if (delegate) sq_release_raw(delegate);
    FreeNodes();
}

void SQTable::FreeNodes() {
    delete[] nodes;
    nodes = nullptr;
}

// The free-node search starts at the last node and moves down toward nodes[0]. used is reset
// because Rehash refills the new array through NewSlot, which counts again.
void SQTable::AllocNodes(SQInteger size) {
    nodes = new Node[size];
    numnodes = size;
    firstfree = &nodes[size - 1];
    used = 0;
}

// The table grows when at least three quarters of the nodes are used, and shrinks when at most a
// quarter are used and it has more than 4 nodes. With force it is rebuilt at the same size. For 8
// nodes: used 6 gives 16, used 2 gives 4, used 3 keeps 8 only when forced.
void SQTable::Rehash(bool force) {
    SQInteger oldsize = numnodes < 4 ? 4 : numnodes;
    Node* old = nodes;
    SQInteger oldcount = numnodes;
    SQInteger n = used;
    SQInteger newsize;
    if (n >= oldsize - oldsize / 4)
        newsize = oldsize * 2;
    else if (n <= oldsize / 4 && oldsize > 4)
        newsize = oldsize / 2;
    else if (force)
        newsize = oldsize;
    else
        return;
    AllocNodes(newsize);
    for (SQInteger i = 0; i < oldcount; i++) {
        Node* o = &old[i];
        // Every node with a key is reinserted, including a key NewSlot has just placed without
        // counting it in used.
        if (o->key._type != OT_NULL) NewSlot(o->key, o->val);
    }
    delete[] old;
}

// Uses a chained scatter table inside the node array: each key starts at its main position (hash &
// (numnodes - 1)), and collisions are linked through next into free nodes. A key that is already
// present only has its value replaced, so used does not change.
void SQTable::NewSlot(const SQObject& key, const Value& val) {
    Node* n = Find(key);
    if (n) {
        n->val = val;
        return;
    }
    Node* mp = MainPosition(key);
    // The main position is taken. If its occupant belongs to a different main position and the
    // slot lies above firstfree, the occupant is moved to the free node and the new key takes the
    // slot. Otherwise the new key goes into the free node, linked right after the main position.
    if (mp->key._type != OT_NULL) {
        Node* freen = firstfree;
        Node* othern = MainPosition(mp->key);
        if (mp > freen && othern != mp) {
            // The occupant is out of its main position: move it to the free node.
            while (othern->next != mp) othern = othern->next;
            othern->next = freen;
            freen->key = std::move(mp->key);
            freen->val = std::move(mp->val);
            freen->next = mp->next;
            mp->next = nullptr;
        } else {
            freen->next = mp->next;
            mp->next = freen;
            mp = freen;
        }
    }
    mp->key = Value(key);
    // firstfree is moved down to a node with neither a key nor a link. The value is stored and
    // counted only if one is found, so a spare node always remains for the next collision. If
    // nodes[0] is reached without finding one, the table is rebuilt.
    for (;;) {
        if (firstfree->key._type == OT_NULL && firstfree->next == nullptr) {
            mp->val = val;
            used++;
            return;
        }
        if (firstfree == nodes) break;
        firstfree--;
    }
    // Full: the new key is re-inserted by the rehash (without its value).
    Value keep = val;
    Value k(key);
    Rehash(true);
    NewSlot(k, keep);
}

// The node's next link is left as it is, so chains that pass through this node still reach the
// keys after it. The shrink check then runs: 16 nodes with used falling to 4 shrink to 8.
bool SQTable::Remove(const SQObject& key) {
    Node* n = Find(key);
    if (!n) return false;
    n->val.SetNull();
    n->key.SetNull();
    used--;
    Rehash(false);
    return true;
}

// With used at 0 the forced rehash halves the table when it has more than 4 nodes, for example 16
// to 8. It does not go straight to 4, and at 4 it rebuilds at 4.
void SQTable::Clear() {
    for (SQInteger i = 0; i < numnodes; i++) {
        nodes[i].key.SetNull();
        nodes[i].val.SetNull();
        nodes[i].next = nullptr;
    }
    used = 0;
    Rehash(true);
}

SQTable* SQTable::Clone() {
    // Passing numnodes makes NodeCountFor return the same node count, so the copy starts at the
    // original's size. The delegate is shared, and SetDelegate adds a reference to it.
    SQTable* nt = SQTable::Create(ss, numnodes);
    Value key, val;
    SQInteger idx = 0;
    while ((idx = Next(idx, key, val)) != -1) nt->NewSlot(key, val);
    nt->SetDelegate(delegate);
    return nt;
}

// Returns the index just past the node found, so passing it back resumes the walk. Keys come in
// node order, not insertion order. For example, with a key only in node 2, Next(0) fills key and
// val and returns 3, and Next(3) returns -1 if nothing follows.
SQInteger SQTable::Next(SQInteger idx, Value& key, Value& val) const {
    for (; idx < numnodes; idx++) {
        if (nodes[idx].key._type != OT_NULL) {
            key = nodes[idx].key;
            val = nodes[idx].val;
            return idx + 1;
        }
    }
    return -1;
}

// The new delegate gets its reference before the old one is released, so setting the same table
// again cannot free it in between.
void SQTable::SetDelegate(SQTable* d) {
    SQTable* old = delegate;
    delegate = d;
    if (d) sq_addref_raw(d);
    if (old) sq_release_raw(old);
}

void SQTable::Mark(sqe::Marker& m) {
    if (delegate) m.Push(delegate);
    for (SQInteger i = 0; i < numnodes; i++) {
        m.Push(nodes[i].key);
        m.Push(nodes[i].val);
    }
}

// Drops every key, value and the delegate to break cycles, but keeps the node array, which the
// destructor frees.
void SQTable::Finalize() {
    SetDelegate(nullptr);
    for (SQInteger i = 0; i < numnodes; i++) {
        nodes[i].key.SetNull();
        nodes[i].val.SetNull();
    }
}

// ---------------------------------------------------------------- arrays, userdata

SQArray* SQArray::Create(SQSharedState* ss, SQInteger size) {
    SQArray* a = new SQArray(ss);
    // A size of zero or less leaves the array empty.
    if (size > 0) a->values.resize(size);
    return a;
}

void SQArray::Mark(sqe::Marker& m) {
    for (auto& v : values) m.Push(v);
}

SQUserData* SQUserData::Create(SQSharedState* ss, SQInteger size) {
    // data[1] is the start of the payload, so the allocation adds the requested bytes after the
    // header. A negative size counts as 0, and at least the one built-in byte is still zeroed.
    void* mem = ::operator new(sizeof(SQUserData) + (size > 0 ? size : 0));
    SQUserData* u = new (mem) SQUserData(ss);
    u->size = size;
    memset(u->data, 0, size > 0 ? size : 1);
    return u;
}

SQUserData::~SQUserData() {
    // The release hook sees the payload and its size before the delegate reference is dropped.
    if (hook) hook(data, size);
    if (delegate) sq_release_raw(delegate);
}

void SQUserData::Mark(sqe::Marker& m) {
    if (delegate) m.Push(delegate);
}

void SQUserData::Finalize() {
    // The pointer is cleared before the release, so the destructor does not release the delegate a
    // second time.
    if (delegate) {
        SQTable* d = delegate;
        delegate = nullptr;
        sq_release_raw(d);
    }
}

// ---------------------------------------------------------------- classes

SQClass* SQClass::Create(SQSharedState* ss, SQClass* base) {
    SQClass* c = new SQClass(ss);
    // A derived class gets its own copy of the base's member table, so later changes do not affect
    // the base. Its member and metamethod lists are copied by value. The type tag is not
    // inherited, and udsize and constructoridx are.
    if (base) {
        c->base = base;
        sq_addref_raw(base);
        c->members = base->members->Clone();
        c->defaultvalues = base->defaultvalues;
        c->methods = base->methods;
        for (int i = 0; i < MT_COUNT; i++) c->metamethods[i] = base->metamethods[i];
        c->typetag = nullptr;
        c->udsize = base->udsize;
        c->constructoridx = base->constructoridx;
    } else {
        c->members = SQTable::Create(ss, 0);
    }
    // The class holds a reference on its member table for its whole life. The destructor releases
    // it, and Finalize empties it but keeps it.
    sq_addref_raw(c->members);
    return c;
}

void SQClass::Lock() {
    // a locked class's bases are locked already
    for (SQClass* c = this; c && !c->locked; c = c->base) {
        // Locking walks up the chain and stops at the first class already locked. Each newly
        // locked class takes the next serial from the shared counter: for unlocked C : B : A with
        // the counter at 10, C gets 11, B 12, A 13.
        c->locked = true;
        c->cacheserial = ++ss->classserials;
    }
}

SQClass::~SQClass() {
    // The hook is given the class's type tag and a size of 0.
    if (hook) hook(typetag, 0);
    if (members) sq_release_raw(members);
    if (base) sq_release_raw(base);
}

void SQClass::Mark(sqe::Marker& m) {
    if (base) m.Push(base);
    m.Push(members);
    m.Push(attributes);
    for (auto& mb : defaultvalues) {
        m.Push(mb.val);
        m.Push(mb.attrs);
    }
    for (auto& mb : methods) {
        m.Push(mb.val);
        m.Push(mb.attrs);
    }
    for (auto& mm : metamethods) m.Push(mm);
}

void SQClass::Finalize() {
    // the member words cached for the class would point past the emptied
    // lists
    cacheserial = 0;
    attributes.SetNull();
    defaultvalues.clear();
    methods.clear();
    for (auto& mm : metamethods) mm.SetNull();
    if (base) {
        SQClass* b = base;
        base = nullptr;
        sq_release_raw(b);
    }
    // The member table is emptied but kept, because the destructor still releases it.
    members->Finalize();
}

bool SQClass::NewSlot(const Value& key, const Value& val, bool bstatic) {
    // Functions and static values are shared by all instances and stored in methods. Other values
    // become fields, whose defaults each new instance copies. A locked class accepts only shared
    // values.
    bool isfunction = val._type == OT_CLOSURE || val._type == OT_NATIVECLOSURE;
    bool shared = isfunction || bstatic;
    if (locked && !shared) return false;
    SQTable::Node* n = members->Find(key);
    // A key that already names a field is updated in place, whatever the kind of the new value and
    // even when the class is locked.
    if (n && (n->val.Int() & kMemberField)) {
        defaultvalues[n->val.Int() & kMemberIndexMask].val = val;
        return true;
    }
    if (shared) {
        // A function whose name is a metamethod goes into the metamethod array and gets no entry
        // in the member table.
        SQInteger mm = isfunction ? ss->MetaMethodIndex(key) : -1;
        if (mm >= 0) {
            metamethods[mm] = val;
            return true;
        }
        Value stored = val;
        // When the class has a base, a script closure is stored as a clone that records this
        // class's base. The closure passed in is left unchanged.
        if (base && val._type == OT_CLOSURE) {
            SQClosure* c = val.Closure()->Clone();
            c->base = base;
            sq_addref_raw(base);
            stored = Value(c);
        }
        if (!n) {
            if (key.RawEquals(ss->constructorname)) constructoridx = (SQInteger)methods.size();
            // The member word holds the kind bit and the list index: the third method gets
            // kMemberMethod | 2, which is 0x02000002.
            members->NewSlot(key, Value((SQInteger)(kMemberMethod | (SQInteger)methods.size())));
            methods.push_back(SQClassMember{stored, Value()});
        } else {
            methods[n->val.Int() & kMemberIndexMask].val = stored;
        }
        return true;
    }
    // The member word is written with NewSlot, so it replaces any earlier word for this key and
    // points it at the new field.
    members->NewSlot(key, Value((SQInteger)(kMemberField | (SQInteger)defaultvalues.size())));
    defaultvalues.push_back(SQClassMember{val, Value()});
    return true;
}

bool SQClass::GetMember(const SQObject& key, Value& out) const {
    // Returns the class-level value: a field's default or the method itself.
    SQTable::Node* n = members->Find(key);
    if (!n) return false;
    SQInteger idx = n->val.Int();
    if (idx & kMemberField)
        out = defaultvalues[idx & kMemberIndexMask].val;
    else
        out = methods[idx & kMemberIndexMask].val;
    return true;
}

bool SQClass::GetAttributes(const Value& key, Value& out) {
    // A null key stands for the class itself, so its own attributes are read.
    if (key._type == OT_NULL) {
        out = attributes;
        return true;
    }
    SQTable::Node* n = members->Find(key);
    if (!n) return false;
    SQInteger idx = n->val.Int();
    out = (idx & kMemberField) ? defaultvalues[idx & kMemberIndexMask].attrs : methods[idx & kMemberIndexMask].attrs;
    return true;
}

bool SQClass::SetAttributes(const Value& key, const Value& val) {
    if (key._type == OT_NULL) {
        attributes = val;
        return true;
    }
    SQTable::Node* n = members->Find(key);
    if (!n) return false;
    SQInteger idx = n->val.Int();
    if (idx & kMemberField)
        defaultvalues[idx & kMemberIndexMask].attrs = val;
    else
        methods[idx & kMemberIndexMask].attrs = val;
    return true;
}

SQInteger SQClass::Next(SQInteger idx, Value& key, Value& val) const {
    Value raw;
    // Walks the member table and turns each member word into the field default or method it
    // indexes, so the caller never sees the words.
    SQInteger r = members->Next(idx, key, raw);
    if (r < 0) return r;
    SQInteger m = raw.Int();
    val = (m & kMemberField) ? defaultvalues[m & kMemberIndexMask].val : methods[m & kMemberIndexMask].val;
    return r;
}

SQInstance* SQInstance::Create(SQSharedState* ss, SQClass* cls) {
    SQInteger n = (SQInteger)cls->defaultvalues.size();
    // values[1] is part of the struct, so only n - 1 further Values are added. The user-data area
    // starts at the next multiple of 16: a size of 72 puts it at 80.
    size_t size = sizeof(SQInstance) + sizeof(Value) * (n > 1 ? n - 1 : 0);
    size_t udoffset = (size + 15) & ~(size_t)15;
    void* mem = ::operator new(udoffset + cls->udsize);
    SQInstance* inst = new (mem) SQInstance(ss);
    // values[0] is built by the constructor as a member, so only slots 1 to n - 1 are built here.
    for (SQInteger i = 1; i < n; i++) new (&inst->values[i]) Value();
    inst->nvalues = n;
    inst->cls = cls;
    sq_addref_raw(cls);
    for (SQInteger i = 0; i < n; i++) inst->values[i] = cls->defaultvalues[i].val;
    if (cls->udsize > 0) {
        inst->up = (char*)mem + udoffset;
        memset(inst->up, 0, cls->udsize);
    }
    // The first instance locks its class and bases, fixing the member layout that the cached
    // serial stands for.
    cls->Lock();
    inst->cacheserial = cls->cacheserial;
    return inst;
}

SQInstance* SQInstance::Clone() {
    // Field values are copied over the defaults that Create filled in. The user-data area is not
    // copied, so the clone's stays zeroed.
    SQInstance* ni = Create(ss, cls);
    for (SQInteger i = 0; i < nvalues; i++) ni->values[i] = values[i];
    return ni;
}

SQInstance::~SQInstance() {
    if (hook) hook(up, 0);
    // Destroys by hand only the slots Create built by hand. values[0] is destroyed as a member.
    for (SQInteger i = 1; i < nvalues; i++) values[i].~Value();
    if (cls) sq_release_raw(cls);
}

void SQInstance::Mark(sqe::Marker& m) {
    if (cls) m.Push(cls);
    for (SQInteger i = 0; i < nvalues; i++) m.Push(values[i]);
}

void SQInstance::Finalize() {
    cacheserial = 0;  // cleared with its class's: both are finalized together
    for (SQInteger i = 0; i < nvalues; i++) values[i].SetNull();
}

bool SQInstance::Get(const SQObject& key, Value& out) const {
    // Fields are read from this instance's own values, and methods from the class's list.
    SQTable::Node* n = cls->members->Find(key);
    if (!n) return false;
    SQInteger idx = n->val.Int();
    if (idx & kMemberField)
        out = values[idx & kMemberIndexMask];
    else
        out = cls->methods[idx & kMemberIndexMask].val;
    return true;
}

// ---------------------------------------------------------------- functions

SQInteger SQFunctionProto::LineOf(SQInteger op) const {
    SQInteger line = firstline;
    for (const auto& li : lineinfos) {
        if (li.op > op) break;
        line = li.line;
    }
    return line;
}

SQClosure* SQClosure::Create(SQSharedState* ss, SQFunctionProto* proto, SQWeakRef* root) {
    SQInteger nouters = (SQInteger)proto->outervalues.size();
    SQInteger ndef = proto->ndefaultparams;
    SQInteger n = nouters + ndef;
    // storage holds the outer values followed by the default parameter values, with storage[0]
    // built in. outers and defaults point into it.
    void* mem = ::operator new(sizeof(SQClosure) + sizeof(Value) * (n > 1 ? n - 1 : 0));
    SQClosure* c = new (mem) SQClosure(ss);
    for (SQInteger i = 1; i < n; i++) new (&c->storage[i]) Value();
    c->proto = proto;
    sq_addref_raw(proto);
    c->outers = c->storage;
    c->defaults = c->storage + nouters;
    if (root) {
        c->root = root;
        sq_addref_raw(root);
    }
    return c;
}

SQClosure* SQClosure::Clone() {
    SQClosure* c = Create(ss, proto, root);
    SQInteger n = (SQInteger)proto->outervalues.size() + proto->ndefaultparams;
    // All outers and defaults are copied into the new closure. env and base are shared, and a
    // reference is taken on each.
    for (SQInteger i = 0; i < n; i++) c->storage[i] = storage[i];
    if (env) {
        c->env = env;
        sq_addref_raw(env);
    }
    if (base) {
        c->base = base;
        sq_addref_raw(base);
    }
    return c;
}

SQClosure::~SQClosure() {
    // With no prototype n is 1, so the loop runs zero times. storage[0] is destroyed as a member.
    SQInteger n = proto ? (SQInteger)proto->outervalues.size() + proto->ndefaultparams : 1;
    for (SQInteger i = 1; i < n; i++) storage[i].~Value();
    if (env) sq_release_raw(env);
    if (root) sq_release_raw(root);
    if (base) sq_release_raw(base);
    if (proto) sq_release_raw(proto);
}

void SQClosure::Mark(sqe::Marker& m) {
    // env and root are weak refs and are not pushed. The prototype is a plain ref-counted object,
    // not a collectable.
    SQInteger n = (SQInteger)proto->outervalues.size() + proto->ndefaultparams;
    for (SQInteger i = 0; i < n; i++) m.Push(storage[i]);
    if (base) m.Push(base);
}

void SQClosure::Finalize() {
    SQInteger n = (SQInteger)proto->outervalues.size() + proto->ndefaultparams;
    for (SQInteger i = 0; i < n; i++) storage[i].SetNull();
    if (base) {
        SQClass* b = base;
        base = nullptr;
        sq_release_raw(b);
    }
}

SQNativeClosure* SQNativeClosure::Create(SQSharedState* ss, SQFUNCTION f, SQInteger nouters) {
    SQNativeClosure* c = new SQNativeClosure(ss);
    c->function = f;
    c->outers.resize(nouters);
    return c;
}

SQNativeClosure* SQNativeClosure::Clone() {
    // Created with no outers, because the whole vector is copied from the original right after.
    SQNativeClosure* c = Create(ss, function, 0);
    c->outers = outers;
    c->nparamscheck = nparamscheck;
    c->typecheck = typecheck;
    c->name = name;
    c->floatfunction = floatfunction;
    if (env) {
        c->env = env;
        sq_addref_raw(env);
    }
    return c;
}

SQNativeClosure::~SQNativeClosure() {
    if (env) sq_release_raw(env);
}

void SQNativeClosure::Mark(sqe::Marker& m) {
    for (auto& v : outers) m.Push(v);
}

void SQNativeClosure::Finalize() {
    for (auto& v : outers) v.SetNull();
}

// While the outer is open this marks the stack slot, and once it is closed it marks the outer's
// own value.
void SQOuter::Mark(sqe::Marker& m) { m.Push(*valptr); }

void SQGenerator::Mark(sqe::Marker& m) {
    m.Push(closure);
    m.Push(frame.closure);
    for (auto& v : stack) m.Push(v);
}

// Unlike Kill, this drops references without changing state, because it runs only to break cycles.
void SQGenerator::Finalize() {
    stack.clear();
    closure.SetNull();
    frame.closure.SetNull();
}
