// The interpreter loop, calls, frames, generators, outers and exceptions.
#include "sq_vm.h"

#include "sq_opcodes.h"

#include <cassert>
#include <cmath>

using namespace sqe;

SQVM::SQVM(SQSharedState* s) : SQCollectable(s) {}

// The release hook is told first, while the VM still holds its stack and roots. Finalize then
// closes the outers and nulls every reference the VM keeps.
SQVM::~SQVM() {
    if (releasehook) releasehook(foreignptr, 0);
    Finalize();
}

// Init has to run before any call, because every call path indexes `stack` directly. The stack
// gets at least 16 slots; for example, a request for 4 gives 16. GrowStack doubles the current
// size, so it needs a nonzero size to start from.
void SQVM::Init(SQVM* friendvm, SQInteger stacksize) {
    stack.resize(stacksize > 16 ? stacksize : 16);
    // A friend VM shares its root table, error handler and both debug hooks with this one.
    // UpdateHooked is then called so that this VM's hook state follows the copied hooks.
    if (friendvm) {
        roottable = friendvm->roottable;
        errorhandler = friendvm->errorhandler;
        debughook = friendvm->debughook;
        nativedebughook = friendvm->nativedebughook;
        UpdateHooked();
    }
}

// Every slot of the stack is pushed, not only the slots below `top`. The closure of each frame is
// pushed too, along with the four root values. The native debug hook is a plain function pointer,
// so it has nothing to mark.
void SQVM::Mark(sqe::Marker& m) {
    for (auto& v : stack) m.Push(v);
    for (size_t k = 0; k < frames.size(); k++) m.Push(frames[k].closure);
    m.Push(roottable);
    m.Push(errorhandler);
    m.Push(debughook);
    m.Push(lasterror);
}

void SQVM::Finalize() {
    // The outers are closed before the slots are nulled. Closing copies each open outer's current
    // value out of the stack, so a closure that still holds the outer keeps that value rather than
    // the null written below.
    CloseOuters(0);
    frames.clear();
    traps.clear();
    for (auto& v : stack) v.SetNull();
    roottable.SetNull();
    errorhandler.SetNull();
    debughook.SetNull();
    lasterror.SetNull();
    top = 0;
    stackbase = 0;
}

void SQVM::GrowStack(SQInteger needed) {
    // The size doubles until it reaches `needed`. For example, 16 slots with 40 needed become 32,
    // then 64.
    SQInteger size = (SQInteger)stack.size();
    while (size < needed) size *= 2;
    stack.resize(size);
    // The resize may move the buffer. Each open outer's valptr is therefore pointed again at its
    // slot in the new buffer. Any other raw pointer into the stack, such as the interpreter's `R`,
    // has to be recomputed by its holder after a call that can grow the stack.
    for (SQOuter* o = openouters; o; o = o->nextopen) o->valptr = &stack[o->stackidx];
}

bool SQVM::GrowStackChecked(SQInteger needed) {
    // The limit is checked before any resize; a request above kMaxStackSize is reported through
    // Raise. The stack only grows here and never shrinks.
    if (needed > kMaxStackSize) return Raise("stack overflow");
    if (needed > (SQInteger)stack.size()) GrowStack(needed);
    return true;
}

SQOuter* SQVM::FindOuter(SQInteger stackidx) {
    // The open list is kept in descending stackidx order, and the insertion below preserves that
    // order. The walk skips the outers for higher slots and stops at the first one at or below
    // `stackidx`. For example, with the list 9→5→2, asking for 5 returns the existing outer, while
    // asking for 7 inserts a new one between 9 and 5.
    SQOuter** p = &openouters;
    while (*p && (*p)->stackidx > stackidx) p = &(*p)->nextopen;
    // Two closures that capture the same local get the same outer. Writes through one are
    // therefore seen by the other.
    if (*p && (*p)->stackidx == stackidx) return *p;
    SQOuter* o = new SQOuter(ss);
    o->stackidx = stackidx;
    o->valptr = &stack[stackidx];
    o->nextopen = *p;
    *p = o;
    sq_addref_raw(o);  // held by the open list
    return o;
}

void SQVM::CloseOuters(SQInteger stackidx) {
    // Because the list is in descending order, the outers at or above `stackidx` are all at its
    // front, and the loop stops at the first lower one. CloseOuters(0) closes every open outer.
    while (openouters && openouters->stackidx >= stackidx) {
        SQOuter* o = openouters;
        openouters = o->nextopen;
        // The current slot value is copied into the outer, and valptr is pointed at that copy.
        // Closures then keep reading and writing the last value even after the frame's slot is
        // reused.
        o->value = *o->valptr;
        o->valptr = &o->value;
        o->nextopen = nullptr;
        // This drops the reference the open list held. The outer stays alive as long as some
        // closure still holds it.
        sq_release_raw(o);
    }
}

void SQVM::CallErrorHandler(const Value& error) {
    // The handler runs only if it is a script or native closure; any other value silently skips
    // it.
    if (errorhandler._type != OT_CLOSURE && errorhandler._type != OT_NATIVECLOSURE) return;
    // The handler is copied so that it stays referenced even if it replaces `errorhandler` while
    // running. `lasterror` is saved because the handler's own call may overwrite it, and the
    // original error must survive for the caller.
    Value handler = errorhandler;
    Value saved = lasterror;
    Push(roottable);
    Push(error);
    Value r;
    // The handler gets the root table as `this` and the error as its one argument. Its result is
    // discarded. It is called with raiseerror false, so an error inside the handler does not
    // invoke the handler again.
    Call(handler, 2, top - 2, r, false);
    Pop(2);
    lasterror = saved;
}

void SQVM::CallDebugHook(SQInteger type, SQInteger line, SQInteger) {
    // `debughookrunning` blocks re-entry. A script hook runs script code, which would otherwise
    // fire hook events for its own lines and calls without end.
    if (debughookrunning) return;
    if (!nativedebughook && debughook._type != OT_CLOSURE && debughook._type != OT_NATIVECLOSURE) return;
    if (frames.empty()) return;
    debughookrunning = true;
    const SQCallFrame& f = frames.back();
    // Both names default to "unknown". A native closure reports "NATIVE" as its source only when
    // it has a name string.
    const char* src = "unknown";
    const char* fname = "unknown";
    if (f.closure._type == OT_CLOSURE) {
        SQFunctionProto* p = f.closure.Closure()->proto;
        if (p->sourcename._type == OT_STRING) src = p->sourcename.Str()->data;
        if (p->name._type == OT_STRING) fname = p->name.Str()->data;
    } else if (f.closure._type == OT_NATIVECLOSURE && f.closure.NativeClosure()->name._type == OT_STRING) {
        fname = f.closure.NativeClosure()->name.Str()->data;
        src = "NATIVE";
    }
    // When both hooks are set, the native hook is called and the script hook is not.
    if (nativedebughook) {
        nativedebughook(this, type, src, line, fname);
    } else {
        Value hook = debughook;
        Value saved = lasterror;
        // The script hook receives five stack values: the root table as `this`, then the event
        // type, source name, line and function name. The call's base is `top - 5`, the first of
        // these values.
        Push(roottable);
        Push(Value(type));
        Push(Value(Str(src)));
        Push(Value(line));
        Push(Value(Str(fname)));
        Value r;
        Call(hook, 5, top - 5, r, false);
        Pop(5);
        lasterror = saved;
    }
    debughookrunning = false;
}

namespace {
struct NestGuard {
    // The guard counts one level of Execute nesting. Its destructor decrements `nestedcalls` on
    // every exit from Execute, including the exits through the error path.
    explicit NestGuard(SQVM* v) : v_(v) { v_->nestedcalls++; }
    ~NestGuard() { v_->nestedcalls--; }
    SQVM* v_;
};

// This is false while a hook is running, so calls and returns made by the hook itself report
// nothing.
inline bool HookActive(SQVM* v) { return v->Hooked() && !v->debughookrunning; }
}  // namespace

bool SQVM::CallNative(SQNativeClosure* nc, SQInteger nargs, SQInteger newbase, Value& ret, bool& suspend) {
    suspend = false;
    SQInteger check = nc->nparamscheck;
    // A positive `nparamscheck` demands exactly that many values, `this` included. A negative one
    // demands at least its magnitude; for example, -2 accepts 2 or more. Zero accepts any count.
    if ((check > 0 && nargs != check) || (check < 0 && nargs < -check)) return Raise("wrong number of parameters");
    SQInteger ntc = (SQInteger)nc->typecheck.size();
    // Only the first min(typecheck size, nargs) values are checked. A mask of -1 accepts any type;
    // otherwise the raw type bit must be set in the mask.
    for (SQInteger i = 0; i < ntc && i < nargs; i++) {
        SQInteger mask = nc->typecheck[i];
        SQObjectType t = stack[newbase + i]._type;
        if (mask != -1 && !(_RAW_TYPE(t) & mask)) return RaiseParamTypeError(i, mask, t);
    }
    // A native bound to an environment sees that environment object as `this` instead of the
    // caller's value.
    if (nc->env) stack[newbase] = Value(nc->env->obj);
    SQInteger nouters = (SQInteger)nc->outers.size();
    // 32 slots are reserved above the arguments and outers for the native's own pushes.
    // EnsureStack may move the stack, so callers must recompute any pointer they took into it
    // earlier.
    if (newbase + nargs + nouters + 32 > (SQInteger)stack.size() && !EnsureStack(newbase + nargs + nouters + 32))
        return false;
    // The native's outers are laid out directly after its arguments, where it reads them as extra
    // stack values.
    for (SQInteger i = 0; i < nouters; i++) stack[newbase + nargs + i] = nc->outers[i];
    SQInteger savedtop = top;
    SQInteger savedbase = stackbase;
    // The frame gives debug hooks and error reports a native to name. Its ip is null and its
    // target is -1, because its result goes back through `ret`, not a register.
    SQCallFrame& f = frames.emplace();
    f.plain = false;
    f.closure._type = OT_NATIVECLOSURE;
    f.closure._unVal.pNativeClosure = nc;
    // The closure field is filled by its raw parts, so the frame's reference is counted by hand.
    nc->refcount++;
    f.ip = nullptr;
    f.base = newbase;
    f.prevtop = savedtop;
    f.target = -1;
    stackbase = newbase;
    top = newbase + nargs + nouters;
    if (HookActive(this)) CallDebugHook('c', -1);
    nestedcalls++;
    // The return value selects the outcome. kSuspendMarker suspends the thread, carrying the top
    // value if the native pushed one. A negative value is an error. A positive value means the
    // result is on top. Zero means the result is null.
    SQInteger r = nc->function(this);
    nestedcalls--;
    bool ok = true;
    if (r == kSuspendMarker) {
        suspend = true;
        ret = top > newbase ? stack[top - 1] : Value();
    } else if (r < 0) {
        ok = false;
    } else if (r > 0) {
        ret = std::move(stack[top - 1]);
    } else {
        ret.SetNull();
    }
    if (HookActive(this)) CallDebugHook('r', -1);
    // Every ref-counted value in the native's range, its arguments and pushes alike, is nulled so
    // that nothing it touched stays alive. Scalars hold no reference and are left as they are.
    Value* p = stack.data() + newbase;
    Value* end = stack.data() + top;
    for (; p < end; p++)
        if (p->_type & SQOBJECT_REF_COUNTED) p->SetNull();
    // `top` and `stackbase` go back to the caller's values before the frame is popped, whatever
    // the outcome.
    top = savedtop;
    stackbase = savedbase;
    frames.pop_back();
    return ok;
}

bool SQVM::CallOther(const Value& callee, SQInteger nargs, SQInteger base, Value& result, bool raiseerror) {
    // Only natives and classes are handled here; any other callee type raises. A suspension
    // reported by the native is not passed on from this path.
    switch (callee._type) {
    case OT_NATIVECLOSURE: {
        bool suspend;
        return CallNative(callee.NativeClosure(), nargs, base, result, suspend);
    }
    case OT_CLASS: {
        Value inst, ctor;
        // The new instance is placed in the `this` slot, so the constructor runs with it as
        // `this`. The constructor's return value is discarded, and the result is always the
        // instance.
        CreateClassInstance(callee.Class(), inst, ctor);
        stack[base] = inst;
        if (ctor._type != OT_NULL) {
            Value r;
            if (!Call(ctor, nargs, base, r, raiseerror)) return false;
        }
        result = inst;
        return true;
    }
    default: return Raise("attempt to call '%s'", TypeName(callee));
    }
}

static inline void RealValue_(Value& v) {
    // A weak reference is replaced by the object it refers to, so readers get the object and not
    // the weakref.
    if (v._type == OT_WEAKREF) v = Value(v.WeakRef()->obj);
}

// While a generator is suspended it does not keep its `this` alive: on
// resumption `this` is null when nothing else held it.
static void HoldThisWeakly(SQGenerator* g) {
    Value& self = g->stack[0];
    // A value that is already a weak reference is left as it is. ResumeGenerator turns the weak
    // reference back into a strong value through RealValue_.
    if (self.IsRefCounted() && self._type != OT_WEAKREF) self = Value(self.Ref()->GetWeakRef(self._type));
}

SQClosure* sqe::NewClosure(SQVM* vm, SQFunctionProto* proto) {
    // Each new closure keeps a weak reference to the root table when the root is a table, and null
    // otherwise.
    SQWeakRef* root = vm->roottable._type == OT_TABLE ? vm->roottable.Table()->GetWeakRef(OT_TABLE) : nullptr;
    return SQClosure::Create(vm->ss, proto, root);
}

namespace {

// Error means the call has raised. Pushed means a frame is on the stack and is to be run. Done
// means no frame was pushed because a generator was made and returned through `generatorout`.
enum class StartResult { Error, Pushed, Done };

}  // namespace

// The frame of a call that needs no preparation: a closure neither variadic
// nor a generator, without an environment, given exactly its parameters, with
// room on the stack and no debug hook to tell. Null when the call needs more.
__attribute__((always_inline)) static inline SQCallFrame* PushDirectFrame(SQVM* v, SQClosure* closure, SQInteger nargs,
                                                                          SQInteger newbase, SQInteger target,
                                                                          bool root) {
    SQFunctionProto* proto = closure->proto;
    // Any mismatch sends the call to StartCall's full path. No state is changed before that
    // decision, so a null return leaves nothing to undo.
    if (nargs != proto->directnargs || closure->env || v->hooked ||
        newbase + proto->stacksize > (SQInteger)v->stack.size() || v->frames.size() >= kMaxFrames)
        return nullptr;
    SQCallFrame& f = v->frames.emplace();
    // A frame entered from OP_CALL is plain and returns inline through OP_RETURN's first branch. A
    // root frame returns out of Execute to its native caller.
    f.plain = !root;
    f.root = root;
    f.closure._type = OT_CLOSURE;  // popped frames hold null
    f.closure._unVal.pClosure = closure;
    // The fields are set raw here, so the frame's reference to the closure is counted by hand.
    closure->refcount++;
    f.ip = proto->code.data();
    f.literals = proto->literals.data();
    f.membercaches = proto->membercaches.data();
    f.base = newbase;
    f.prevtop = v->top;
    f.target = target;
    // `top` now covers all of the function's registers. The registers above the arguments are not
    // cleared, because LeaveFrame and CallNative null every reference they leave above `top`.
    v->top = newbase + proto->stacksize;
    return &f;
}

// Frame set-up for a script closure whose `this` and arguments are at
// stack[newbase .. newbase+nargs).
static inline StartResult StartCall(SQVM* v, SQClosure* closure, SQInteger target, SQInteger nargs,
                                    SQInteger newbase, bool root, Value* generatorout) {
    if (PushDirectFrame(v, closure, nargs, newbase, target, root)) return StartResult::Pushed;
    SQFunctionProto* proto = closure->proto;
    SQInteger nparams = (SQInteger)proto->parameters.size();
    // The last parameter of a variadic function gathers the extra values into an array. For
    // example, with parameters (this, a, rest), nparams is 3 and named is 2; a call with 5 values
    // puts stack[base+2..base+4] into an array of 3, which then lands at base+2.
    if (proto->varparams) {
        SQInteger named = nparams - 1;
        if (nargs < named) {
            v->Raise("wrong number of parameters");
            return StartResult::Error;
        }
        SQInteger nvar = nargs - named;
        SQArray* arr = SQArray::Create(v->ss, nvar);
        // `av` owns the array, so it is released if EnsureStack fails below.
        Value av(arr);
        for (SQInteger i = 0; i < nvar; i++) {
            arr->values[i] = std::move(v->stack[newbase + named + i]);
        }
        if (!v->EnsureStack(newbase + proto->stacksize)) return StartResult::Error;
        v->stack[newbase + named] = std::move(av);
    } else if (nargs != nparams) {
        SQInteger ndef = proto->ndefaultparams;
        // `defaults` holds values for the last ndef parameters only. For example, with nparams 4,
        // ndef 2 and nargs 3, parameter 3 takes defaults[1]. With nargs 1, too few values remain
        // for the defaults to cover, so the call raises.
        if (nargs < nparams && nargs >= nparams - ndef) {
            if (!v->EnsureStack(newbase + proto->stacksize)) return StartResult::Error;
            for (SQInteger i = nargs; i < nparams; i++)
                v->stack[newbase + i] = closure->defaults[i - (nparams - ndef)];
        } else {
            v->Raise("wrong number of parameters");
            return StartResult::Error;
        }
    } else if (!v->EnsureStack(newbase + proto->stacksize)) {
        return StartResult::Error;
    }
    // A closure bound to an environment runs with that object as `this`, replacing the value the
    // caller passed.
    if (closure->env) v->stack[newbase] = Value(closure->env->obj);
    // The frame count is capped at an eighth of the maximum stack size.
    if (v->frames.size() > (size_t)kMaxStackSize / 8) {
        v->Raise("stack overflow");
        return StartResult::Error;
    }
    SQCallFrame f;
    f.closure = Value(closure);
    f.ip = proto->code.data();
    f.literals = proto->literals.data();
    f.membercaches = proto->membercaches.data();
    f.base = newbase;
    f.prevtop = v->top;
    f.target = target;
    f.root = root;
    // For a generator no frame is pushed and the body does not run yet. Its registers move into
    // the generator's own stack, and the generator object becomes the call's result. Its body
    // starts at the first resume, which builds a fresh frame from the saved ip, literals,
    // membercaches and closure.
    if (proto->generator) {
        SQGenerator* g = new SQGenerator(v->ss, f.closure);
        Value gv(g);
        g->stack.resize(proto->stacksize);
        // The moved-from argument slots remain on the caller's stack. The call sites null them
        // before storing the generator.
        for (SQInteger i = 0; i < proto->stacksize; i++) g->stack[i] = std::move(v->stack[newbase + i]);
        HoldThisWeakly(g);
        g->frame = std::move(f);
        *generatorout = gv;
        return StartResult::Done;
    }
    v->frames.push_back(std::move(f));
    // `top` is raised to cover the registers only after the frame is pushed. The 'c' hook then
    // reports the function's first line.
    v->top = newbase + proto->stacksize;
    if (HookActive(v)) v->CallDebugHook('c', proto->firstline);
    return StartResult::Pushed;
}

// The instruction's cache entries (kMemberCacheWays of them), null when the
// instruction has none.
__attribute__((always_inline)) static inline SQMemberCache* CacheWays(const SQCallFrame* ci, const SQInstruction* pi) {
    // `pi->c` selects a group of kMemberCacheWays consecutive entries in the frame's cache array.
    return pi->c == kNoMemberCache ? nullptr : &ci->membercaches[pi->c * kMemberCacheWays];
}

// The member word of `key` in the class, -1 when it has none. A locked class
// (every class with instances) keeps its members' places, so the
// instruction's cache answers for it from the second time on. `serial` is
// the class's, or the copy its instance holds (one read less). The first
// class an instruction meets goes to the first way, which is read without
// waiting for the serial; the others to the way of their serial.
__attribute__((always_inline)) static inline SQInteger MemberOf(const SQCallFrame* ci, const SQInstruction* pi,
                                                                const SQClass* cls, uint64_t serial,
                                                                const SQString* key) {
    SQMemberCache* ways = CacheWays(ci, pi);
    // The way is chosen from the low bits of the serial, so kMemberCacheWays must be a power of
    // two. For example, with 4 ways, serial 10 uses way 2.
    SQMemberCache* own = ways ? &ways[serial & (kMemberCacheWays - 1)] : nullptr;
    if (ways) {
        // Way 0 is tried first, so the first class an instruction meets is found there at once.
        if (ways[0].classserial == serial) return ways[0].member;
        if (own->classserial == serial) return own->member;
    }
    SQTable::Node* n = cls->members->FindStr(key);
    if (!n) return -1;
    // A serial of 0 is never stored. Way 0 is taken while it still holds UINT64_MAX, its empty
    // mark; after that each class is written into its own way. A member word with kMemberField set
    // indexes a field, and one without it indexes a method.
    if (ways && serial) *(ways[0].classserial == UINT64_MAX ? &ways[0] : own) = SQMemberCache{serial, n->val.Int()};
    return n->val.Int();
}

// The node of `key` in the table. The instruction keeps the index where it
// found its key last time; a key sits in one node only, so a node holding
// it is the answer whatever table or state of it the index came from.
__attribute__((always_inline)) static inline SQTable::Node* TableNode(const SQCallFrame* ci, const SQInstruction* pi,
                                                                     const SQTable* t, const SQString* key) {
    SQMemberCache* ways = CacheWays(ci, pi);
    // The table hint lives in the way chosen by kTableHintSerial and is marked by that serial in
    // `classserial`, so it is not mistaken for a class entry.
    SQMemberCache* hint = ways ? &ways[kTableHintSerial & (kMemberCacheWays - 1)] : nullptr;
    // The index is checked against numnodes because the table may have shrunk or been rebuilt
    // since the hint was stored. The key's type is then checked along with its pointer.
    if (hint && hint->classserial == kTableHintSerial && hint->member < t->numnodes) {
        SQTable::Node* n = &t->nodes[hint->member];
        if (n->key._unVal.pString == key && n->key._type == OT_STRING) return n;
    }
    SQTable::Node* n = t->FindStr(key);
    // The index is recorded only when the key was found and the instruction has cache entries.
    if (n && hint) *hint = SQMemberCache{kTableHintSerial, (SQInteger)(n - t->nodes)};
    return n;
}

// Where `obj.key` is when reading it needs neither delegation nor
// metamethods (a table's own slot, an instance's or class's member, a method
// of the string or array default delegate); null otherwise.
__attribute__((always_inline)) static inline const Value* PlainMember(SQVM* v, const SQCallFrame* ci,
                                                                     const SQInstruction* pi, const Value& obj,
                                                                     const SQString* key) {
    SQInteger m;
    switch (obj._type) {
    case OT_TABLE: {
        // The callers reject a weakref found here and send it through Get, which resolves it.
        SQTable::Node* n = TableNode(ci, pi, obj.Table(), key);
        return n ? &n->val : nullptr;
    }
    case OT_INSTANCE: {
        const SQInstance* inst = obj.Instance();
        // An instance is looked up through its class using the serial copy it holds. Fields come
        // from the instance's own values, and methods from the class's method table.
        if ((m = MemberOf(ci, pi, inst->cls, inst->cacheserial, key)) < 0) return nullptr;
        return (m & kMemberField) ? &inst->values[m & kMemberIndexMask] : &inst->cls->methods[m & kMemberIndexMask].val;
    }
    case OT_CLASS: {
        const SQClass* cls = obj.Class();
        if ((m = MemberOf(ci, pi, cls, cls->cacheserial, key)) < 0) return nullptr;
        // On a class, a field word indexes the class's default values and not any instance.
        return (m & kMemberField) ? &cls->defaultvalues[m & kMemberIndexMask].val
                                  : &cls->methods[m & kMemberIndexMask].val;
    }
    case OT_STRING:
    case OT_ARRAY: {
        // no own members with string keys to look at first
        const Value& dd = obj._type == OT_STRING ? v->ss->string_dd : v->ss->array_dd;
        SQTable::Node* n = TableNode(ci, pi, dd.Table(), key);
        return n ? &n->val : nullptr;
    }
    default: return nullptr;
    }
}

// The slot `obj[key]` reads and writes without delegation or metamethods:
// a table's own slot or an instance's field; null otherwise.
__attribute__((always_inline)) static inline Value* OwnSlot(const Value& obj, const Value& key) {
    // For tables, any non-null key is looked up among the table's own slots.
    if (obj._type == OT_TABLE && key._type != OT_NULL) {
        SQTable::Node* n = obj.Table()->Find(key);
        return n ? &n->val : nullptr;
    }
    if (obj._type == OT_INSTANCE && key._type == OT_STRING) {
        SQInstance* inst = obj.Instance();
        SQTable::Node* n = inst->cls->members->FindStr(key.Str());
        // Only fields qualify on an instance. Methods belong to the class, so an increment or
        // compound assignment through this slot can never rewrite a method.
        if (n && (n->val.Int() & kMemberField)) return &inst->values[n->val.Int() & kMemberIndexMask];
    }
    return nullptr;
}

// Pops the innermost script frame: closes its outers, drops its traps and
// releases its registers so nothing it referenced is kept alive.
__attribute__((always_inline)) static inline void LeaveFrame(SQVM* v) {
    SQCallFrame& ci = v->frames.back();
    // The list's front holds the highest open slot, so a single comparison tells whether any open
    // outer lies in this frame.
    if (v->openouters && v->openouters->stackidx >= ci.base) v->CloseOuters(ci.base);
    // The traps the frame pushed and never popped are dropped, and the traps of outer frames stay.
    if (ci.ntraps) v->traps.resize(v->traps.size() - ci.ntraps);
    Value* p = v->stack.data() + ci.base;
    Value* end = v->stack.data() + v->top;
    // two registers a step: every return goes through here
    for (; p + 1 < end; p += 2) {
        if (p[0]._type & SQOBJECT_REF_COUNTED) p[0].SetNull();
        if (p[1]._type & SQOBJECT_REF_COUNTED) p[1].SetNull();
    }
    if (p < end && (p->_type & SQOBJECT_REF_COUNTED)) p->SetNull();
    // After the pop, the `ci` of every caller is stale, and callers re-read it with CI().
    v->top = ci.prevtop;
    v->frames.pop_back();
}

// Moves `n` values into slots that hold no references (a suspended
// generator's registers, the stack above its top), leaving nulls behind:
// nothing to release on either side.
static void Relocate(Value* to, Value* from, SQInteger n) {
    // The raw copy bypasses reference counting: ownership travels with the bits. The source slots
    // are then nulled without a release, so every count stays balanced.
    for (SQInteger i = 0; i < n; i++) assert(!to[i].IsRefCounted());
    memcpy((void*)to, (const void*)from, (size_t)n * sizeof(Value));
    for (SQInteger i = 0; i < n; i++) {
        from[i]._type = OT_NULL;
        from[i]._unVal.pRefCounted = nullptr;
    }
}

static bool ResumeGenerator(SQVM* v, SQGenerator* g, SQInteger target, bool root) {
    // Only a suspended generator resumes. A dead one and one already on the frame stack both
    // raise.
    if (g->state == SQGenerator::Dead) return v->Raise("resuming dead generator");
    if (g->state == SQGenerator::Running) return v->Raise("resuming active generator");
    // The generator's registers are placed at the caller's current `top`, so its frame sits above
    // all the caller's registers.
    SQInteger newbase = v->top;
    SQInteger size = (SQInteger)g->stack.size();
    if (!v->EnsureStack(newbase + size)) return false;
    Relocate(v->stack.data() + newbase, g->stack.data(), size);
    // Slot 0 holds `this`, weakened at the last yield, and is made a strong value again here.
    RealValue_(v->stack[newbase]);
    SQInteger frameidx = (SQInteger)v->frames.size();
    // Traps saved at the last yield are rebased to the frame index of this resume, because that
    // index can differ each time.
    for (auto& t : g->traps) {
        SQExceptionTrap nt = t;
        nt.frameidx = frameidx;
        v->traps.push_back(nt);
    }
    SQCallFrame& f = v->frames.emplace();
    f.plain = false;
    f.ip = g->frame.ip;
    f.literals = g->frame.literals;
    f.membercaches = g->frame.membercaches;
    f.closure = g->frame.closure;
    f.base = newbase;
    // `prevtop` is taken before `top` moves, so leaving the frame returns `top` to where the
    // resume began.
    f.prevtop = v->top;
    f.target = target;
    f.root = root;
    // Setting the generator marks the frame, so a yield suspends the generator, while a return or
    // an error kills it.
    f.generator = Value(g);
    f.ntraps = (SQInteger)g->traps.size();
    // The carried traps now live in `traps` and are counted by the frame's ntraps.
    g->traps.clear();
    v->top = newbase + size;
    g->state = SQGenerator::Running;
    return true;
}


SQVM::CallState SQVM::SaveCallState() const {
    // The snapshot is restored by RestoreCallState to unwind everything pushed after it.
    return CallState{frames.size(), traps.size(), top, stackbase, nestedcalls, nmetamethodcalls};
}

void SQVM::RestoreCallState(const CallState& s) {
    while (frames.size() > s.frames) {
        // Each frame above the snapshot has its outers closed before it is popped, so closures
        // keep the values its registers held. A generator running in such a frame is killed.
        CloseOuters(frames.back().base);
        if (frames.back().generator._type == OT_GENERATOR) frames.back().generator.Generator()->Kill();
        frames.pop_back();
    }
    if (traps.size() > s.traps) traps.resize(s.traps);
    // Every slot from the snapshot's `top` up to the current `top` is nulled, bounded by the
    // stack's size, so nothing left above stays alive.
    for (SQInteger i = s.top; i < (SQInteger)stack.size() && i < top; i++) stack[i].SetNull();
    top = s.top;
    stackbase = s.stackbase;
    nestedcalls = s.nestedcalls;
    nmetamethodcalls = s.nmetamethodcalls;
    // A restored state is never suspended.
    suspended = false;
}

// `R` points into the stack buffer. It must be recomputed after anything that can grow the stack
// or change the innermost frame.
#define RELOAD() R = stack.data() + ci->base
// The frame's position is read by whatever may run or report from inside an
// instruction (calls, metamethods, errors, debug hooks), so it is stored
// before any of that can happen; the fast paths that cannot leave skip it.
#define SAVE_IP() (ci->ip = ip)
// The innermost frame changes with every push and pop, so `ci` is re-read after any of them.
#define CI() (ci = &frames.back())
// The handler reads the error from `lasterror`.
#define THROW() goto exception_trap

bool SQVM::Execute(const Value& callee, SQInteger nargs, SQInteger base, Value& outres, bool raiseerror,
                   ExecMode mode) {
    // Nested Execute calls, counted by NestGuard, are capped at twice kMaxNestedCalls.
    if (nestedcalls >= 2 * kMaxNestedCalls) return Raise("Native stack overflow");
    // A negative budget means no limit. Otherwise each Execute charges one unit, and a budget that
    // falls below zero raises.
    if (ss->instructionbudget >= 0 && --ss->instructionbudget < 0) return Raise("instruction budget exhausted");
    NestGuard nest(this);
    // `trapsbase` and `framesbase` mark what belongs to outer Execute calls. The unwinding below
    // never goes below them.
    SQInteger trapsbase = (SQInteger)traps.size();
    SQInteger framesbase = (SQInteger)frames.size();

    switch (mode) {
    case ExecMode::Call: {
        // In Call mode the callee must be a script closure, since Closure() is taken without a
        // type check. A Done result returns the new generator without running any code.
        if (PushDirectFrame(this, callee.Closure(), nargs, base, -1, true)) break;
        Value gen;
        StartResult r = StartCall(this, callee.Closure(), -1, nargs, base, true, &gen);
        if (r == StartResult::Error) return false;
        if (r == StartResult::Done) {
            outres = gen;
            return true;
        }
        break;
    }
    case ExecMode::ResumeGenerator: {
        SQGenerator* g = callee.Generator();
        if (!ResumeGenerator(this, g, -1, true)) return false;
        break;
    }
    // A wakeup continues a thread that a native suspended. The whole frame stack belongs to this
    // run, so both bases drop to 0.
    case ExecMode::WakeupThread:
    case ExecMode::WakeupThrow: {
        framesbase = 0;
        trapsbase = 0;
        suspended = false;
        SQCallFrame& f = frames.back();
        // WakeupThrow enters the handler with `lasterror` as the error. A plain wakeup stores the
        // passed value as the result of the suspended call, in the register that OP_CALL recorded
        // in `suspendtarget`.
        if (mode == ExecMode::WakeupThrow) {
            break;
        }
        if (suspendtarget >= 0) stack[f.base + suspendtarget] = callee;
        break;
    }
    }

    SQCallFrame* ci;
    Value* R;
    const SQInstruction* ip;
    CI();
    RELOAD();
    ip = ci->ip;
    if (mode == ExecMode::WakeupThrow) THROW();

    // The dispatch uses computed goto. The switch after the `goto*` is never entered from the top;
    // its case labels only give the code its structure, and control always arrives at the do_
    // labels.
    static const void* const kLabels[OP_COUNT] = {
#define SQ_OP_LABEL(name) &&do_##name,
        SQ_OPCODES(SQ_OP_LABEL)
#undef SQ_OP_LABEL
    };
    // Every instruction ends with a plain jump back here (leaving its block
    // runs the destructors of its locals); the compiler copies the indirect
    // jump into each instruction's tail.
#define DISPATCH() goto dispatch
    const SQInstruction* pi;
    for (;;) {
        {
        dispatch:
        pi = ip++;
        // Every opcode below OP_COUNT has a label in the table. `ip` already points past the
        // current instruction, so every relative jump counts from the next instruction.
        goto* kLabels[pi->op];
        switch (pi->op) {
        case OP_LINE: do_LINE: SAVE_IP();
            // `R` is reloaded after a hook because the hook can run script code that grows the
            // stack.
            if (HookActive(this)) {
                CallDebugHook('l', pi->d);
                RELOAD();
            }
            DISPATCH();
        case OP_LOADNULLS: do_LOADNULLS:
            // `d` consecutive registers are nulled, starting at `a`.
            for (int32_t k = 0; k < pi->d; k++) R[pi->a + k].SetNull();
            DISPATCH();
        case OP_LOAD: do_LOAD: R[pi->a] = ci->literals[pi->d]; DISPATCH();
        case OP_LOADINT: do_LOADINT: R[pi->a].SetInt(pi->d); DISPATCH();
        case OP_LOADFLOAT: do_LOADFLOAT: {
            SQFloat f;
            // The 4-byte pattern held in `d` is read as the float constant.
            memcpy(&f, &pi->d, 4);
            R[pi->a].SetFloat(f);
            DISPATCH();
        }
        case OP_LOADBOOL: do_LOADBOOL: R[pi->a].SetBool(pi->d != 0); DISPATCH();
        case OP_LOADROOT: do_LOADROOT: R[pi->a] = RootWeak(); DISPATCH();
        case OP_MOVE: do_MOVE: R[pi->a] = R[pi->b]; DISPATCH();
        // While the outer is open, valptr reads the captured local's stack slot; once it is
        // closed, valptr reads the outer's own copy.
        case OP_GETOUTER: do_GETOUTER: R[pi->a] = *ci->closure.Closure()->outers[pi->d].Outer()->valptr; DISPATCH();
        case OP_SETOUTER: do_SETOUTER: {
            *ci->closure.Closure()->outers[pi->d].Outer()->valptr = R[pi->b];
            // kNoReg means the value of the assignment itself is not used.
            if (pi->a != kNoReg) R[pi->a] = R[pi->b];
            DISPATCH();
        }
        case OP_GETK: do_GETK: {
            const Value& obj = R[pi->b];
            const Value& key = ci->literals[pi->d];
            // The fast path copies a plain member straight into the register. Anything else,
            // including a weakref found in place, goes to Get.
            const Value* found = PlainMember(this, ci, pi, obj, key.Str());
            if (found && found->_type != OT_WEAKREF) {
                R[pi->a] = *found;
                DISPATCH();
            }
            SAVE_IP();
            Value tmp;
            // Get can run metamethods and grow the stack. The result therefore goes to `tmp` and
            // is stored only after RELOAD. kGetRootFallback is passed only when the object is
            // register 0.
            if (!Get(obj, key, tmp, pi->b == 0 ? kGetRootFallback : 0)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_GET: do_GET: {
            SAVE_IP();
            const Value& obj = R[pi->b];
            const Value& key = R[pi->c];
            // Only a table's own key and an in-range array index are read inline. Everything else
            // is left to Get.
            if (obj._type == OT_TABLE && key._type != OT_NULL) {
                SQTable::Node* n = obj.Table()->Find(key);
                if (n && n->val._type != OT_WEAKREF) {
                    R[pi->a] = n->val;
                    DISPATCH();
                }
            } else if (obj._type == OT_ARRAY && key._type == OT_INTEGER) {
                SQArray* arr = obj.Array();
                SQInteger idx = key.Int();
                if (idx >= 0 && idx < arr->Size() && arr->values[idx]._type != OT_WEAKREF) {
                    R[pi->a] = arr->values[idx];
                    DISPATCH();
                }
            }
            Value tmp;
            if (!Get(R[pi->b], R[pi->c], tmp, pi->b == 0 ? kGetRootFallback : 0)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_SET: do_SET: {
            SAVE_IP();
            const Value& obj = R[pi->b];
            const Value& key = R[pi->c];
            // Only existing table keys, in-range array indices and instance fields are written
            // inline. A missing key is left to Set.
            if (obj._type == OT_TABLE && key._type != OT_NULL) {
                SQTable::Node* n = obj.Table()->Find(key);
                if (n) {
                    n->val = R[pi->d];
                    if (pi->a != kNoReg) R[pi->a] = R[pi->d];
                    DISPATCH();
                }
            } else if (obj._type == OT_ARRAY && key._type == OT_INTEGER) {
                SQArray* arr = obj.Array();
                SQInteger idx = key.Int();
                if (idx >= 0 && idx < arr->Size()) {
                    arr->values[idx] = R[pi->d];
                    if (pi->a != kNoReg) R[pi->a] = R[pi->d];
                    DISPATCH();
                }
            } else if (obj._type == OT_INSTANCE && key._type == OT_STRING) {
                SQInstance* inst = obj.Instance();
                SQTable::Node* n = inst->cls->members->FindStr(key.Str());
                if (n && (n->val.Int() & kMemberField)) {
                    inst->values[n->val.Int() & kMemberIndexMask] = R[pi->d];
                    if (pi->a != kNoReg) R[pi->a] = R[pi->d];
                    DISPATCH();
                }
            }
            // The value is copied out first, because Set may move the stack and invalidate R.
            Value val = R[pi->d];
            if (!Set(R[pi->b], R[pi->c], val, pi->b == 0)) THROW();
            RELOAD();
            if (pi->a != kNoReg) R[pi->a] = std::move(val);
            DISPATCH();
        }
        case OP_NEWSLOT: do_NEWSLOT: {
            SAVE_IP();
            Value val = R[pi->d];
            if (!NewSlot(R[pi->b], R[pi->c], val, false)) THROW();
            RELOAD();
            if (pi->a != kNoReg) R[pi->a] = std::move(val);
            DISPATCH();
        }
        case OP_NEWSLOTA: do_NEWSLOTA: {
            SAVE_IP();
            // With the attributes flag set, the attributes are in the register just below the key.
            Value attrs = (pi->a & kNewSlotAttributes) ? R[pi->c - 1] : Value();
            if (!NewSlotA(R[pi->b], R[pi->c], R[pi->d], attrs, (pi->a & kNewSlotStatic) != 0, false)) THROW();
            RELOAD();
            DISPATCH();
        }
        case OP_DELETE: do_DELETE: {
            SAVE_IP();
            Value tmp;
            if (!DeleteSlot(R[pi->b], R[pi->c], tmp)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
// Integer arithmetic is done on uint32_t, so overflow wraps instead of being undefined. The
// bitwise AND of both types with SQOBJECT_NUMERIC lets any two numbers use float arithmetic. Other
// operands run OTHER first and then ArithOp.
#define ARITH_INT_FAST(OPNAME, EXPR, FOP, OTHER)                                          \
    case OP_##OPNAME: do_##OPNAME: {                                                      \
        const Value& x = R[pi->b];                                                          \
        const Value& y = R[pi->c];                                                          \
        if (x._type == OT_INTEGER && y._type == OT_INTEGER) {                            \
            uint32_t a_ = (uint32_t)x.Int(), b_ = (uint32_t)y.Int();                      \
            R[pi->a].SetInt((SQInteger)(EXPR));                                             \
            DISPATCH();                                                                   \
        }                                                                                 \
        if ((x._type & y._type & SQOBJECT_NUMERIC)) {                                     \
            R[pi->a].SetFloat(x.ToFloat() FOP y.ToFloat());                                 \
            DISPATCH();                                                                   \
        }                                                                                 \
        SAVE_IP();                                                                        \
        OTHER                                                                             \
        Value tmp;                                                                        \
        if (!ArithOp(OP_##OPNAME, x, y, tmp)) THROW();                                   \
        RELOAD();                                                                         \
        R[pi->a] = std::move(tmp);                                                          \
        DISPATCH();                                                                         \
    }
// strings and numbers concatenate in place; other values may have a _tostring
#define CONCAT_PLAIN                                                                      \
    if (x._type == OT_STRING || y._type == OT_STRING) {                                   \
        int r_ = ConcatPlain({&x, &y}, R[pi->a]);                                         \
        if (r_ < 0) THROW();                                                              \
        if (r_ > 0) DISPATCH();                                                           \
    }
            // Only ADD gets the concatenation step before ArithOp; SUB and MUL have none.
            // ConcatPlain's negative result throws, a positive one means done, and zero falls
            // through to ArithOp.
            ARITH_INT_FAST(ADD, a_ + b_, +, CONCAT_PLAIN)
            ARITH_INT_FAST(SUB, a_ - b_, -, )
            ARITH_INT_FAST(MUL, a_ * b_, *, )
#undef CONCAT_PLAIN
#undef ARITH_INT_FAST
        case OP_ADDTO: do_ADDTO: {
            // the two additions as ADD does them, one after the other
            const Value& x = R[pi->b];
            const Value& y = R[pi->c];
            // The register computes acc + (x + y), with x + y summed first. For example, acc 1, x
            // 2 and y 0.5 give a sum of 2.5 and an accumulator of 3.5, a float.
            Value& acc = R[pi->a];
            if (x._type == OT_INTEGER && y._type == OT_INTEGER && acc._type == OT_INTEGER) {
                acc.SetInt((SQInteger)((uint32_t)acc.Int() + ((uint32_t)x.Int() + (uint32_t)y.Int())));
                DISPATCH();
            }
            if (x._type & y._type & acc._type & SQOBJECT_NUMERIC) {
                // a float somewhere: the sum of x and y first, integer or float
                SQFloat sum = x._type == OT_INTEGER && y._type == OT_INTEGER
                                  ? (SQFloat)(SQInteger)((uint32_t)x.Int() + (uint32_t)y.Int())
                                  : x.ToFloat() + y.ToFloat();
                acc.SetFloat(acc.ToFloat() + sum);
                DISPATCH();
            }
            // Joining acc, x and y in one call builds one string instead of an intermediate string
            // from x and y.
            if ((x._type == OT_STRING || y._type == OT_STRING) && (acc._type == OT_STRING || acc.IsNumeric())) {
                // text joined to text: one string, not one of x and y first
                int r = ConcatPlain({&acc, &x, &y}, acc);
                if (r < 0) THROW();
                if (r > 0) DISPATCH();
            }
            SAVE_IP();
            Value sum;
            // The generic path makes two ArithOp calls. The second reads R[pi->a] again after
            // RELOAD, because the first may move the stack.
            if (!ArithOp(OP_ADD, x, y, sum)) THROW();
            RELOAD();
            Value tmp;
            if (!ArithOp(OP_ADD, R[pi->a], sum, tmp)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_DIV: do_DIV:
        case OP_MOD: do_MOD: {
            const Value& x = R[pi->b];
            const Value& y = R[pi->c];
            // Only a positive integer divisor is done inline. Zero and negative divisors are left
            // to ArithOp.
            if (x._type == OT_INTEGER && y._type == OT_INTEGER && y.Int() > 0) {
                R[pi->a].SetInt(pi->op == OP_DIV ? x.Int() / y.Int() : x.Int() % y.Int());
                DISPATCH();
            }
            // The float path is taken only when at least one operand is a float. Two integers with
            // a divisor of zero or less never reach it.
            if ((x._type & y._type & SQOBJECT_NUMERIC) && (x._type == OT_FLOAT || y._type == OT_FLOAT)) {
                SQFloat a_ = x.ToFloat(), b_ = y.ToFloat();
                R[pi->a].SetFloat(pi->op == OP_DIV ? a_ / b_ : (SQFloat)fmod((double)a_, (double)b_));
                DISPATCH();
            }
            SAVE_IP();
            Value tmp;
            if (!ArithOp(pi->op, R[pi->b], R[pi->c], tmp)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_ADDI: do_ADDI: {
            const Value& x = R[pi->b];
            if (x._type == OT_INTEGER) {
                // A nonzero `c` means subtract, done as adding the wrapped negation. For example,
                // d 3 with c 1 adds 0u-3, giving x-3.
                uint32_t imm = pi->c ? 0u - (uint32_t)pi->d : (uint32_t)pi->d;
                R[pi->a].SetInt((SQInteger)((uint32_t)x.Int() + imm));
                DISPATCH();
            }
            if (x._type == OT_FLOAT) {
                SQFloat imm = (SQFloat)pi->d;
                R[pi->a].SetFloat(pi->c ? x.Float() - imm : x.Float() + imm);
                DISPATCH();
            }
            SAVE_IP();
            Value tmp;
            // Any other type gets the immediate as an integer value, with ADD or SUB chosen by
            // `c`.
            if (!ArithOp(pi->c ? OP_SUB : OP_ADD, x, Value((SQInteger)pi->d), tmp)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_ARITHK: do_ARITHK: {
            const Value& x = R[pi->b];
            // `c` holds the operator and `d` the immediate operand.
            int32_t imm = pi->d;
            if (x._type == OT_INTEGER) {
                uint32_t a_ = (uint32_t)x.Int(), b_ = (uint32_t)imm;
                SQInteger r;
                bool done = true;
                switch (pi->c) {
                case OP_MUL: r = (SQInteger)(a_ * b_); break;
                case OP_DIV:
                    done = imm > 0;
                    r = done ? x.Int() / imm : 0;
                    break;
                case OP_MOD:
                    done = imm > 0;
                    r = done ? x.Int() % imm : 0;
                    break;
                case OP_BAND: r = (SQInteger)(a_ & b_); break;
                case OP_BOR: r = (SQInteger)(a_ | b_); break;
                case OP_BXOR: r = (SQInteger)(a_ ^ b_); break;
                // Shift counts are masked to 0..31. SHR shifts the signed value, while the default
                // arm shifts the unsigned copy.
                case OP_SHL: r = (SQInteger)(a_ << (b_ & 31)); break;
                case OP_SHR: r = x.Int() >> (b_ & 31); break;
                default: r = (SQInteger)(a_ >> (b_ & 31)); break;
                }
                if (done) {
                    R[pi->a].SetInt(r);
                    DISPATCH();
                }
            }
            SAVE_IP();
            Value tmp;
            // The choice of helper relies on the opcode order: every operator at or after OP_BAND
            // is bitwise.
            bool ok = pi->c >= OP_BAND ? BitwiseOp(pi->c, x, Value((SQInteger)imm), tmp)
                                       : ArithOp(pi->c, x, Value((SQInteger)imm), tmp);
            if (!ok) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_ARITHKF: do_ARITHKF: {
            const Value& x = R[pi->b];
            SQFloat k;
            memcpy(&k, &pi->d, 4);
            // Any numeric x is converted to float, so the result is always a float; the default
            // arm divides.
            if (x._type & SQOBJECT_NUMERIC) {
                SQFloat f = x.ToFloat();
                switch (pi->c) {
                case OP_ADD: f = f + k; break;
                case OP_SUB: f = f - k; break;
                case OP_MUL: f = f * k; break;
                default: f = f / k; break;
                }
                R[pi->a].SetFloat(f);
                DISPATCH();
            }
            SAVE_IP();
            Value tmp;
            if (!ArithOp(pi->c, x, Value(k), tmp)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_BAND: do_BAND:
        case OP_BOR: do_BOR:
        case OP_BXOR: do_BXOR:
        case OP_SHL: do_SHL:
        case OP_SHR: do_SHR:
        case OP_USHR: do_USHR: {
            const Value& x = R[pi->b];
            const Value& y = R[pi->c];
            // Two integers are combined in 32 bits, with the same shift masking as ARITHK. Any
            // other pair goes to BitwiseOp.
            if (x._type == OT_INTEGER && y._type == OT_INTEGER) {
                uint32_t a_ = (uint32_t)x.Int(), b_ = (uint32_t)y.Int();
                SQInteger r;
                switch (pi->op) {
                case OP_BAND: r = (SQInteger)(a_ & b_); break;
                case OP_BOR: r = (SQInteger)(a_ | b_); break;
                case OP_BXOR: r = (SQInteger)(a_ ^ b_); break;
                case OP_SHL: r = (SQInteger)(a_ << (b_ & 31)); break;
                case OP_SHR: r = x.Int() >> (b_ & 31); break;
                default: r = (SQInteger)(a_ >> (b_ & 31)); break;
                }
                R[pi->a].SetInt(r);
                DISPATCH();
            }
            SAVE_IP();
            Value tmp;
            if (!BitwiseOp(pi->op, x, y, tmp)) THROW();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_BNOT: do_BNOT: SAVE_IP();
            // Only integers can be complemented; any other type raises directly.
            if (R[pi->b]._type != OT_INTEGER) {
                Raise("attempt to perform a bitwise op on a %s", TypeName(R[pi->b]));
                THROW();
            }
            R[pi->a].SetInt(~R[pi->b].Int());
            DISPATCH();
        case OP_NEG: do_NEG: {
            SAVE_IP();
            Value tmp;
            if (!Negate(R[pi->b], tmp)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        // The register receives true when the operand is false by IsFalse's test.
        case OP_NOT: do_NOT: R[pi->a].SetBool(R[pi->b].IsFalse()); DISPATCH();
        case OP_EQ: do_EQ: R[pi->a].SetBool(IsEqual(R[pi->b], R[pi->c])); DISPATCH();
        case OP_NE: do_NE: R[pi->a].SetBool(!IsEqual(R[pi->b], R[pi->c])); DISPATCH();
// Ordering of two values: integers and floats inline (floats order as the
// reference: equal only when bit-identical), everything else via CmpOp.
#define ORDER(OPNAME, CMP)                                                              \
    {                                                                                   \
        const Value& x = R[pi->b];                                                        \
        const Value& y = R[pi->c];                                                        \
        if (x._type == OT_INTEGER && y._type == OT_INTEGER) {                          \
            res = x.Int() CMP y.Int();                                                  \
        } else if (x._type == OT_FLOAT && y._type == OT_FLOAT) {                       \
            SQInteger r_ = x.Float() < y.Float() ? -1 : (x.RawEquals(y) ? 0 : 1);      \
            res = r_ CMP 0;                                                             \
        } else {                                                                        \
            SAVE_IP();                                                                  \
            if (!CmpOp(OP_##OPNAME, x, y, res)) THROW();                               \
            RELOAD();                                                                   \
        }                                                                               \
    }
// COMPARE_OP stores the boolean result of the comparison in register `a`.
#define COMPARE_OP(OPNAME, CMP)                                                         \
    case OP_##OPNAME: do_##OPNAME: {                                                    \
        bool res;                                                                       \
        ORDER(OPNAME, CMP)                                                              \
        R[pi->a].SetBool(res);                                                            \
        DISPATCH();                                                                     \
    }
// JUMP_UNLESS_OP fuses a comparison with a branch: it jumps by `d` when the comparison is false
// and stores nothing.
#define JUMP_UNLESS_OP(JNAME, OPNAME, CMP)                                              \
    case OP_##JNAME: do_##JNAME: {                                                      \
        bool res;                                                                       \
        ORDER(OPNAME, CMP)                                                              \
        if (!res) ip += pi->d;                                                            \
        DISPATCH();                                                                     \
    }
            COMPARE_OP(LT, <)
            COMPARE_OP(LE, <=)
            COMPARE_OP(GT, >)
            COMPARE_OP(GE, >=)
            JUMP_UNLESS_OP(JNLT, LT, <)
            JUMP_UNLESS_OP(JNLE, LE, <=)
            JUMP_UNLESS_OP(JNGT, GT, >)
            JUMP_UNLESS_OP(JNGE, GE, >=)
#undef JUMP_UNLESS_OP
#undef COMPARE_OP
#undef ORDER
        case OP_CMP3: do_CMP3: {
            const Value& x = R[pi->b];
            const Value& y = R[pi->c];
            // The three-way comparison gives -1, 0 or 1. Integers are compared inline; every other
            // pair goes to ObjCmp.
            if (x._type == OT_INTEGER && y._type == OT_INTEGER) {
                R[pi->a].SetInt(x.Int() < y.Int() ? -1 : (x.Int() == y.Int() ? 0 : 1));
                DISPATCH();
            }
            SAVE_IP();
            SQInteger r;
            if (!ObjCmp(R[pi->b], R[pi->c], r)) THROW();
            RELOAD();
            R[pi->a].SetInt(r);
            DISPATCH();
        }
        case OP_JMP: do_JMP:
            ip += pi->d;
            // Only backward jumps charge the budget, so each loop iteration costs one unit while
            // straight-line code costs nothing. For example, with a budget of 1, the first
            // backward jump leaves 0 and the second raises.
            if (pi->d < 0 && ss->instructionbudget >= 0 && --ss->instructionbudget < 0) {
                Raise("instruction budget exhausted");
                THROW();
            }
            DISPATCH();
        case OP_JZ: do_JZ:
            if (R[pi->b].IsFalse()) ip += pi->d;
            DISPATCH();
        case OP_JNZ: do_JNZ:
            if (!R[pi->b].IsFalse()) ip += pi->d;
            DISPATCH();
        case OP_JNEQ: do_JNEQ: SAVE_IP();
            if (!IsEqual(R[pi->b], R[pi->c])) ip += pi->d;
            DISPATCH();
        case OP_JNNE: do_JNNE: SAVE_IP();
            if (IsEqual(R[pi->b], R[pi->c])) ip += pi->d;
            DISPATCH();
        // When the left value is false, it becomes the result and the right side is skipped.
        // Otherwise execution falls through to evaluate the right side.
        case OP_AND: do_AND:
            if (R[pi->b].IsFalse()) {
                R[pi->a] = R[pi->b];
                ip += pi->d;
            }
            DISPATCH();
        // When the left value is true, it becomes the result and the right side is skipped.
        case OP_OR: do_OR:
            if (!R[pi->b].IsFalse()) {
                R[pi->a] = R[pi->b];
                ip += pi->d;
            }
            DISPATCH();
        case OP_PREPCALL: do_PREPCALL:
        case OP_PREPCALLK: do_PREPCALLK: {
            // PREPCALL lays out a method call for the CALL that follows: the function goes in `a`
            // and `this` in a+1. PREPCALLK takes its key from the literals and can use the member
            // cache.
            if (pi->op == OP_PREPCALLK) {
                // a member found without metamethods is copied straight in
                const Value& obj = R[pi->b];
                const Value* found = PlainMember(this, ci, pi, obj, ci->literals[pi->d].Str());
                if (found && found->_type != OT_WEAKREF) {
                    // `this` first: it keeps alive the object `found` is in
                    R[pi->a + 1] = obj;
                    R[pi->a] = *found;
                    DISPATCH();
                }
            }
            SAVE_IP();
            // The object and key are copied out, because Get may move the stack and overwrite the
            // registers they came from.
            Value obj = R[pi->b];
            Value key = pi->op == OP_PREPCALLK ? ci->literals[pi->d] : R[pi->c];
            Value tmp;
            if (!Get(obj, key, tmp, pi->b == 0 ? kGetRootFallback : 0)) THROW();
            RELOAD();
            R[pi->a + 1] = std::move(obj);
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_CALL: do_CALL: SAVE_IP();
            if (R[pi->b]._type == OT_CLOSURE) {
                // the common case done inline
                SQCallFrame* f;
                // The inline paths run only while the budget is disabled. Budgeted runs always
                // reach the shared path below, which charges each call.
                if (ss->instructionbudget < 0 &&
                    (f = PushDirectFrame(this, R[pi->b].Closure(), pi->d, ci->base + pi->c, pi->a, false))) {
                    ci = f;
                    // The new frame's base is exactly `c` above the caller's, so `R` is shifted
                    // instead of recomputed.
                    R += pi->c;
                    ip = f->ip;
                    DISPATCH();
                }
            } else if (R[pi->b]._type == OT_NATIVECLOSURE && ss->instructionbudget < 0) {
                SQNativeClosure* nc = R[pi->b].NativeClosure();
                // A native with a double-to-double function, called with exactly `this` and one
                // number and with no hooks set, runs without a frame. Only `this` can hold a
                // reference, so it is the only slot nulled.
                if (nc->floatfunction && pi->d == 2 && (R[pi->c + 1]._type & SQOBJECT_NUMERIC) && !hooked) {
                    // nothing the function does could be seen in a frame
                    SQFloat f = (SQFloat)nc->floatfunction((double)R[pi->c + 1].ToFloat());
                    R[pi->c].SetNull();
                    R[pi->a].SetFloat(f);
                    DISPATCH();
                }
                Value ret;
                bool suspend;
                if (!CallNative(nc, pi->d, ci->base + pi->c, ret, suspend)) {
                    RELOAD();
                    THROW();
                }
                RELOAD();
                // A suspension leaves Execute at once. `suspendtarget` records the register that a
                // later wakeup fills with the resume value.
                if (suspend) {
                    suspended = true;
                    suspendtarget = pi->a;
                    outres = ret;
                    return true;
                }
                R[pi->a] = std::move(ret);
                DISPATCH();
            }
            // Every other case continues into the shared call code. The op is still OP_CALL there,
            // so the caller's frame is never reused.
            [[fallthrough]];
        case OP_TAILCALL: do_TAILCALL: {
            SAVE_IP();
            Value fn = R[pi->b];
            SQInteger nargs_ = pi->d;
            if (ss->instructionbudget >= 0 && --ss->instructionbudget < 0) {
                Raise("instruction budget exhausted");
                THROW();
            }
            SQInteger newbase = ci->base + pi->c;
            switch (fn._type) {
            case OT_CLOSURE: {
                // The frame is reused only when it is not a generator's, not a constructor's
                // (which must return the instance), and the callee is not a generator.
                if (pi->op == OP_TAILCALL && ci->generator._type != OT_GENERATOR && !ci->constructor && !fn.Closure()->proto->generator) {
                    SQInteger base_ = ci->base;
                    // Outers are closed before the argument moves overwrite the captured locals.
                    // The new call inherits target, root and prevtop, so its return goes straight
                    // to the original caller.
                    CloseOuters(base_);
                    for (SQInteger k = 0; k < nargs_; k++) stack[base_ + k] = std::move(stack[newbase + k]);
                    SQInteger target = ci->target;
                    bool root = ci->root;
                    SQInteger prevtop = ci->prevtop;
                    for (SQInteger k = base_ + nargs_; k < top; k++) stack[k].SetNull();
                    if (ci->ntraps) traps.resize(traps.size() - ci->ntraps);
                    frames.pop_back();
                    top = base_ + nargs_;
                    Value gen;
                    StartResult r = StartCall(this, fn.Closure(), target, nargs_, base_, root, &gen);
                    if (r == StartResult::Error) {
                        // the tail-called frame is gone: report from the caller
                        if ((SQInteger)frames.size() <= framesbase) {
                            top = prevtop;
                            return false;
                        }
                        CI();
                        RELOAD();
                        ip = ci->ip;
                        THROW();
                    }
                    // The new frame gets the replaced frame's prevtop. Without it, returning would
                    // leave `top` at the shortened base plus nargs.
                    frames.back().prevtop = prevtop;
                    if (r == StartResult::Done) {
                        if (root) {
                            top = prevtop;
                            outres = gen;
                            return true;
                        }
                        CI();
                        top = ci->base + ci->closure.Closure()->proto->stacksize;
                        RELOAD();
                        ip = ci->ip;
                        if (target >= 0) R[target] = gen;
                        DISPATCH();
                    }
                    CI();
                    RELOAD();
                    ip = ci->ip;
                    DISPATCH();
                }
                Value gen;
                StartResult r = StartCall(this, fn.Closure(), pi->a, nargs_, newbase, false, &gen);
                if (r == StartResult::Error) {
                    RELOAD();
                    THROW();
                }
                // The moved-from argument slots are nulled, and the new generator becomes the
                // result.
                if (r == StartResult::Done) {
                    RELOAD();
                    for (SQInteger k = newbase; k < newbase + nargs_; k++) stack[k].SetNull();
                    R[pi->a] = std::move(gen);
                    DISPATCH();
                }
                CI();
                RELOAD();
                ip = ci->ip;
                DISPATCH();
            }
            case OT_NATIVECLOSURE: {
                Value ret;
                bool suspend;
                if (!CallNative(fn.NativeClosure(), nargs_, newbase, ret, suspend)) {
                    RELOAD();
                    THROW();
                }
                RELOAD();
                if (suspend) {
                    suspended = true;
                    suspendtarget = pi->a;
                    outres = ret;
                    return true;
                }
                R[pi->a] = std::move(ret);
                DISPATCH();
            }
            case OT_CLASS: {
                Value inst, ctor;
                CreateClassInstance(fn.Class(), inst, ctor);
                // The instance takes the `this` slot, so the constructor runs on it.
                stack[newbase] = inst;
                if (ctor._type == OT_CLOSURE) {
                    Value gen;
                    StartResult r = StartCall(this, ctor.Closure(), pi->a, nargs_, newbase, false, &gen);
                    if (r == StartResult::Error) {
                        RELOAD();
                        THROW();
                    }
                    if (r == StartResult::Pushed) {
                        // A constructor frame returns the instance, R[0], instead of its own
                        // value. Clearing `plain` keeps it off the inline return path, which would
                        // store the constructor's value.
                        frames.back().constructor = true;
                        frames.back().plain = false;
                        CI();
                        RELOAD();
                        ip = ci->ip;
                    } else {
                        RELOAD();
                        R[pi->a] = inst;
                    }
                } else if (ctor._type == OT_NATIVECLOSURE) {
                    Value ret;
                    bool suspend;
                    // A native constructor's return value is ignored; the result is the instance.
                    if (!CallNative(ctor.NativeClosure(), nargs_, newbase, ret, suspend)) {
                        RELOAD();
                        THROW();
                    }
                    RELOAD();
                    R[pi->a] = inst;
                } else {
                    // Without a constructor the arguments are just dropped.
                    for (SQInteger k = newbase; k < newbase + nargs_; k++) stack[k].SetNull();
                    R[pi->a] = inst;
                }
                DISPATCH();
            }
            case OT_TABLE:
            case OT_USERDATA:
            case OT_INSTANCE: {
                Value closure;
                // For `_call`, the callee object and then the call's values (`this` and the
                // arguments) are pushed on top, and the metamethod gets nargs+1 values.
                if (GetMetaMethod(fn, MT_CALL, closure)) {
                    Push(fn);
                    // Each value is copied before Push, because Push may grow the stack and
                    // invalidate a reference into it.
                    for (SQInteger k = 0; k < nargs_; k++) Push(Value(stack[newbase + k]));
                    Value ret;
                    if (!CallMetaMethod(closure, nargs_ + 1, ret)) {
                        RELOAD();
                        THROW();
                    }
                    RELOAD();
                    R[pi->a] = std::move(ret);
                    DISPATCH();
                }
                Raise("attempt to call '%s'", TypeName(fn));
                THROW();
            }
            default:
                Raise("attempt to call '%s'", TypeName(fn));
                THROW();
            }
        }
        case OP_RETURN: do_RETURN:
            if (ci->plain && !hooked) {
                // outers see the returned value before the register is emptied
                if (openouters && openouters->stackidx >= ci->base) CloseOuters(ci->base);
                // Take moves the result out as a raw object, so LeaveFrame's clearing cannot
                // release it. Adopt hands it to the caller's register once the frame is gone.
                SQObject ret = pi->a != kNoReg ? R[pi->a].Take() : SQObject{OT_NULL, {}};
                SQInteger target = ci->target;
                LeaveFrame(this);
                CI();
                RELOAD();
                ip = ci->ip;
                R[target].Adopt(ret);  // plain frames always have a target
                DISPATCH();
            }
            // The root path is taken when nothing needs reporting or saving: no hook, no
            // constructor and no generator.
            if (ci->root && !hooked && !ci->constructor && ci->generator._type != OT_GENERATOR) {
                // back to the native that called: natives calling script
                // functions (sort, map, ...) come through here
                if (openouters && openouters->stackidx >= ci->base) CloseOuters(ci->base);
                Value ret = pi->a != kNoReg ? std::move(R[pi->a]) : Value();
                LeaveFrame(this);
                outres = std::move(ret);
                return true;
            }
            [[fallthrough]];
        case OP_YIELD: do_YIELD: {
            SAVE_IP();
            // A constructor frame always returns R[0], the instance. Otherwise kNoReg returns
            // null.
            Value ret = ci->constructor ? R[0] : (pi->a == kNoReg ? Value() : R[pi->a]);
            SQInteger target = ci->target;
            bool root = ci->root;
            if (ci->generator._type == OT_GENERATOR) {
                SQGenerator* g = ci->generator.Generator();
                if (pi->op == OP_YIELD) {
                    CloseOuters(ci->base);
                    // On a yield, the registers move back into the generator, `this` is weakened
                    // and the frame's traps are copied. SAVE_IP already stored the ip past the
                    // yield, so the next resume continues after it. A return from a generator
                    // kills it.
                    Relocate(g->stack.data(), stack.data() + ci->base, (SQInteger)g->stack.size());
                    HoldThisWeakly(g);
                    if (ci->ntraps) g->traps.assign(traps.end() - ci->ntraps, traps.end());
                    g->frame.ip = ci->ip;
                    g->frame.literals = ci->literals;
                    g->state = SQGenerator::Suspended;
                } else {
                    g->Kill();
                }
            } else if (pi->op == OP_YIELD) {
                Raise("yield outside a generator");
                THROW();
            }
            // After a yield the registers are already null, so LeaveFrame only pops the traps and
            // the frame.
            if (HookActive(this)) CallDebugHook('r', 0);
            LeaveFrame(this);
            if (root) {
                outres = std::move(ret);
                return true;
            }
            CI();
            RELOAD();
            ip = ci->ip;
            // A target below zero means the caller keeps no register for the value. When a foreach
            // resumed the generator, the yielded value lands in the loop's value register.
            if (target >= 0) R[target] = std::move(ret);
            DISPATCH();
        }
        case OP_CLOSURE: do_CLOSURE: {
            SAVE_IP();
            // The new closure's proto is nested function `d` of the running closure's proto.
            SQClosure* parent = ci->closure.Closure();
            SQFunctionProto* proto = parent->proto->functions[pi->d].Proto();
            SQClosure* c = NewClosure(this, proto);
            Value cv(c);
            SQInteger nouters = (SQInteger)proto->outervalues.size();
            for (SQInteger k = 0; k < nouters; k++) {
                const SQOuterVarInfo& ov = proto->outervalues[k];
                // A captured local of this frame gets its open outer, shared with any other
                // closure over it. Anything else is taken from the parent's own outer `src`.
                if (ov.fromlocal)
                    c->outers[k] = Value(FindOuter(ci->base + ov.src));
                else
                    c->outers[k] = parent->outers[ov.src];
            }
            // Default parameter values come from consecutive registers starting at `b`.
            for (SQInteger k = 0; k < proto->ndefaultparams; k++) c->defaults[k] = R[pi->b + k];
            R[pi->a] = std::move(cv);
            DISPATCH();
        }
        // `d` is passed to SQTable::Create along with the shared state.
        case OP_NEWTABLE: do_NEWTABLE: SAVE_IP(); R[pi->a] = Value(SQTable::Create(ss, pi->d)); DISPATCH();
        case OP_NEWARRAY: do_NEWARRAY: {
            SAVE_IP();
            SQArray* a = SQArray::Create(ss, 0);
            // The array starts empty with room for `d` elements. Each APPENDARRAY then pushes one
            // of them.
            a->values.reserve(pi->d);
            R[pi->a] = Value(a);
            DISPATCH();
        }
        case OP_APPENDARRAY: do_APPENDARRAY: SAVE_IP(); R[pi->a].Array()->values.push_back(R[pi->b]); DISPATCH();
        case OP_NEWCLASS: do_NEWCLASS: {
            SAVE_IP();
            // kNoReg for the base class or the attributes gives null.
            Value base_ = pi->b == kNoReg ? Value() : R[pi->b];
            Value attrs = pi->c == kNoReg ? Value() : R[pi->c];
            Value cls;
            if (!NewClass(base_, attrs, cls)) THROW();
            RELOAD();
            R[pi->a] = std::move(cls);
            DISPATCH();
        }
        case OP_CLONE: do_CLONE: {
            SAVE_IP();
            Value tmp;
            if (!Clone(R[pi->b], tmp)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_TYPEOF: do_TYPEOF: {
            SAVE_IP();
            Value tmp;
            if (!TypeOf(R[pi->b], tmp)) THROW();
            RELOAD();
            R[pi->a] = std::move(tmp);
            DISPATCH();
        }
        case OP_INSTANCEOF: do_INSTANCEOF: {
            SAVE_IP();
            bool res;
            if (!InstanceOf(R[pi->b], R[pi->c], res)) THROW();
            R[pi->a].SetBool(res);
            DISPATCH();
        }
        case OP_IN: do_IN: SAVE_IP(); R[pi->a].SetBool(In(R[pi->b], R[pi->c])); DISPATCH();
        case OP_INCL: do_INCL: {
            Value& v = R[pi->b];
            // The low byte of `d` is a signed step, and bit 0x100 selects postfix. For example, d
            // 0x1FF gives a step of -1 with postfix: a local holding 5 becomes 4, and the result
            // is 5.
            SQInteger delta = (int8_t)(pi->d & 0xFF);
            bool postfix = (pi->d & 0x100) != 0;
            if (v._type == OT_INTEGER) {
                SQInteger old = v.Int();
                SQInteger nv = (SQInteger)((uint32_t)old + (uint32_t)delta);
                v.SetInt(nv);
                R[pi->a].SetInt(postfix ? old : nv);
                DISPATCH();
            }
            SAVE_IP();
            Value old = v;
            Value nv;
            if (!ArithOp(OP_ADD, old, Value(delta), nv)) THROW();
            RELOAD();
            // The local is written through R after RELOAD, because the reference `v` may point
            // into a moved buffer.
            R[pi->b] = nv;
            R[pi->a] = postfix ? old : nv;
            DISPATCH();
        }
        case OP_INC: do_INC: {
            SQInteger delta = (int8_t)(pi->d & 0xFF);
            bool postfix = (pi->d & 0x100) != 0;
            // Only an own integer slot, as OwnSlot finds it, is updated inline.
            if (Value* slot = OwnSlot(R[pi->b], R[pi->c]); slot && slot->_type == OT_INTEGER) {
                SQInteger old = slot->Int();
                SQInteger nv = (SQInteger)((uint32_t)old + (uint32_t)delta);
                slot->SetInt(nv);
                R[pi->a].SetInt(postfix ? old : nv);
                DISPATCH();
            }
            SAVE_IP();
            Value obj = R[pi->b];
            Value key = R[pi->c];
            Value old, nv;
            // Get, ArithOp and Set each may run metamethods. A failure before Set leaves the
            // stored value unchanged.
            if (!Get(obj, key, old, 0)) THROW();
            if (!ArithOp(OP_ADD, old, Value(delta), nv)) THROW();
            if (!Set(obj, key, nv, false)) THROW();
            RELOAD();
            R[pi->a] = postfix ? old : nv;
            DISPATCH();
        }
        case OP_COMPARITH: do_COMPARITH: {
            // `d` packs the operator in its high 16 bits and the operand's register in its low 16
            // bits.
            int op = pi->d >> 16;
            const Value& operand = R[pi->d & 0xFFFF];
            // Only ADD, SUB and MUL on two integers in an own slot are done inline, wrapping in 32
            // bits. The result is the new value.
            if (operand._type == OT_INTEGER && (op == OP_ADD || op == OP_SUB || op == OP_MUL)) {
                Value* slot = OwnSlot(R[pi->b], R[pi->c]);
                if (slot && slot->_type == OT_INTEGER) {
                    uint32_t x = (uint32_t)slot->Int(), y = (uint32_t)operand.Int();
                    SQInteger r = (SQInteger)(op == OP_ADD ? x + y : op == OP_SUB ? x - y : x * y);
                    slot->SetInt(r);
                    R[pi->a].SetInt(r);
                    DISPATCH();
                }
            }
            SAVE_IP();
            Value obj = R[pi->b];
            Value key = R[pi->c];
            Value val = R[pi->d & 0xFFFF];
            Value old, nv;
            if (!Get(obj, key, old, 0)) THROW();
            if (!ArithOp(op, old, val, nv)) THROW();
            if (!Set(obj, key, nv, false)) THROW();
            RELOAD();
            R[pi->a] = std::move(nv);
            DISPATCH();
        }
        case OP_GETBASE: do_GETBASE: {
            SAVE_IP();
            // The running closure's base class is read, or null when the closure has none.
            SQClass* b = ci->closure.Closure()->base;
            if (b)
                R[pi->a] = Value(b);
            else
                R[pi->a].SetNull();
            DISPATCH();
        }
        case OP_FOREACH: do_FOREACH: {
            SAVE_IP();
            // In the loop registers, `a` holds the container, a+1 the position and a+2 a
            // generator's step count, while `b` and `c` receive the key and value. Each step that
            // produces an element skips the next instruction, and the end jumps by `d`.
            Value& iter = R[pi->a + 1];
            if (R[pi->a]._type == OT_ARRAY) {
                // the register keeps the array alive: no copy of it needed
                SQArray* arr = R[pi->a].Array();
                // A null position means the first step. Weakref elements are resolved to their
                // objects.
                SQInteger idx = iter._type == OT_NULL ? 0 : iter.Int();
                if (idx >= arr->Size()) {
                    ip += pi->d;
                    DISPATCH();
                }
                const Value& v = arr->values[idx];
                if (v._type == OT_WEAKREF)
                    R[pi->c] = Value(v.WeakRef()->obj);
                else
                    R[pi->c] = v;
                R[pi->b].SetInt(idx);
                iter.SetInt(idx + 1);
                ip++;  // skip POSTFOREACH
                DISPATCH();
            }
            // The container is copied, because the calls below may move the stack.
            Value container = R[pi->a];
            switch (container._type) {
            case OT_TABLE:
            case OT_CLASS: {
                SQInteger idx = iter._type == OT_NULL ? 0 : iter.Int();
                Value k, v;
                // Next returns the position after the pair it produced, or a negative value at the
                // end.
                SQInteger next = container._type == OT_TABLE ? container.Table()->Next(idx, k, v)
                                                             : container.Class()->Next(idx, k, v);
                if (next < 0) {
                    ip += pi->d;
                    DISPATCH();
                }
                RealValue_(v);
                R[pi->b] = std::move(k);
                R[pi->c] = std::move(v);
                R[pi->a + 1].SetInt(next);
                ip++;
                DISPATCH();
            }
            case OT_STRING: {
                SQInteger idx = iter._type == OT_NULL ? 0 : iter.Int();
                SQString* s = container.Str();
                if (idx >= s->len) {
                    ip += pi->d;
                    DISPATCH();
                }
                R[pi->b].SetInt(idx);
                // Each character is yielded as the integer of its signed char.
                R[pi->c].SetInt((signed char)s->data[idx]);
                R[pi->a + 1].SetInt(idx + 1);
                ip++;
                DISPATCH();
            }
            case OT_INSTANCE:
            case OT_USERDATA: {
                Value closure;
                // `_nexti` is called with the container and the current position. Null ends the
                // loop. The key it returns is read back without the default delegate; a key it
                // does not find raises.
                if (!GetMetaMethod(container, MT_NEXTI, closure)) {
                    Raise("_nexti failed");
                    THROW();
                }
                Push(container);
                Push(Value(iter));
                Value next;
                if (!CallMetaMethod(closure, 2, next)) {
                    RELOAD();
                    THROW();
                }
                RELOAD();
                if (next._type == OT_NULL) {
                    ip += pi->d;
                    DISPATCH();
                }
                Value v;
                int r = GetImpl(container, next, v, kGetNoDefaultDelegate);
                if (r < 0) {
                    RELOAD();
                    THROW();
                }
                if (r == 0) {
                    Raise("_nexti returned an invalid idx");
                    THROW();
                }
                RELOAD();
                // The returned key becomes the next position and the loop key.
                R[pi->a + 1] = next;
                R[pi->b] = std::move(next);
                R[pi->c] = std::move(v);
                ip++;
                DISPATCH();
            }
            case OT_GENERATOR: {
                SQGenerator* g = container.Generator();
                if (g->state == SQGenerator::Dead) {
                    ip += pi->d;
                    DISPATCH();
                }
                // the generator keeps its own place: the walk counts its
                // steps for the keys, and its position stays 0
                Value& steps = R[pi->a + 2];
                SQInteger idx = steps._type == OT_NULL ? 0 : steps.Int();
                steps.SetInt(idx + 1);
                R[pi->b].SetInt(idx);
                iter.SetInt(0);
                // The generator runs as a nested frame that yields into register `c`. Control then
                // comes back to the POSTFOREACH that follows, which is not skipped here.
                if (!ResumeGenerator(this, g, pi->c, false)) THROW();
                CI();
                RELOAD();
                ip = ci->ip;
                DISPATCH();
            }
            default:
                Raise("cannot iterate %s", TypeName(container));
                THROW();
            }
        }
        case OP_POSTFOREACH: do_POSTFOREACH: SAVE_IP();
            // If the generator returned instead of yielding, the loop exits by `d`.
            if (R[pi->a]._type == OT_GENERATOR && R[pi->a].Generator()->state == SQGenerator::Dead) ip += pi->d;
            DISPATCH();
        case OP_RESUME: do_RESUME: {
            SAVE_IP();
            if (R[pi->b]._type != OT_GENERATOR) {
                Raise("trying to resume a '%s',only genenerator can be resumed", TypeName(R[pi->b]));
                THROW();
            }
            // The copy keeps the generator alive while it is resumed. The yielded value lands in
            // register `a`.
            Value g = R[pi->b];
            if (!ResumeGenerator(this, g.Generator(), pi->a, false)) THROW();
            CI();
            RELOAD();
            ip = ci->ip;
            DISPATCH();
        }
        // The thrown value becomes `lasterror` before the handler reads it.
        case OP_THROW: do_THROW: SAVE_IP(); lasterror = R[pi->a]; THROW();
        case OP_PUSHTRAP: do_PUSHTRAP:
            // A trap records the frame's index, the catch address (relative to the next
            // instruction) and the register that receives the error. Its count in `ntraps` lets
            // LeaveFrame drop it and a yield carry it.
            traps.push_back(SQExceptionTrap{(SQInteger)frames.size() - 1, ip + pi->d, pi->a});
            ci->ntraps++;
            DISPATCH();
        case OP_POPTRAP: do_POPTRAP:
            // The frame's innermost `d` traps are removed.
            traps.resize(traps.size() - pi->d);
            ci->ntraps -= pi->d;
            DISPATCH();
        // Closing the outers from register `a` up leaves closures with the values those registers
        // held at this point.
        case OP_CLOSE: do_CLOSE: SAVE_IP(); CloseOuters(ci->base + pi->a); DISPATCH();
        default:
        do_NEWSLOTSTAT:
            SAVE_IP();
            Raise("invalid instruction");
            THROW();
        }
        }

    exception_trap : {
        Value error = lasterror;
        SQInteger owntraps = (SQInteger)traps.size() - trapsbase;
        // The handler is called for every error when notifyallexceptions is set. Otherwise it is
        // called only when the error will leave this Execute and raiseerror asks for it.
        if (ss->notifyallexceptions || (owntraps == 0 && raiseerror)) {
            CallErrorHandler(error);
        }
        if (owntraps > 0) {
            SQExceptionTrap trap = traps.back();
            // Frames above the catching frame are left one by one, and any generator running in
            // them is killed.
            while ((SQInteger)frames.size() - 1 > trap.frameidx) {
                if (frames.back().generator._type == OT_GENERATOR) frames.back().generator.Generator()->Kill();
                LeaveFrame(this);
            }
            traps.pop_back();
            CI();
            ci->ntraps--;
            // The catching frame is a script frame, so `top` is set back to cover all its
            // registers, whatever calls had raised it.
            top = ci->base + ci->closure.Closure()->proto->stacksize;
            RELOAD();
            // The catch code starts at the trap's address, and its position is stored in the frame
            // so reports see it.
            ip = trap.catchip;
            ci->ip = ip;
            R[trap.target] = error;
            DISPATCH();
        }
        // With no trap of its own, this Execute unwinds only the frames it pushed, stopping at
        // `framesbase`, and returns false with the error in `lasterror`.
        while ((SQInteger)frames.size() > framesbase) {
            if (frames.back().generator._type == OT_GENERATOR) frames.back().generator.Generator()->Kill();
            LeaveFrame(this);
        }
        lasterror = error;
        return false;
    }
    }
}
