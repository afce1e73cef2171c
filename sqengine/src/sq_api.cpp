// The C interface.
#include "squirrel.h"

#include "sq_vm.h"
#include "sqengine_limits.h"
#include "sqengine_natives.h"

#include <cstdlib>
#include <new>

using namespace sqe;

namespace {

// Resolves an API index to its stack slot through StackAt; sq_remove does the same arithmetic by
// hand, where 1 is the first slot above stackbase and -1 the top.
Value& Stk(HSQUIRRELVM v, SQInteger idx) { return v->StackAt(idx); }

// Sets the VM's error through Raise and returns SQ_ERROR, so each argument check can fail in a
// single return statement; arg fills a %s in fmt.
SQRESULT Fail(HSQUIRRELVM v, const char* fmt, const char* arg = nullptr) {
    v->Raise(fmt, arg);
    return SQ_ERROR;
}

// For integers and floats the message shows ErrorText of the value itself; for every other type
// the type name replaces it.
SQRESULT WrongType(HSQUIRRELVM v, const char* expected, const Value& got) {
    std::string t = ErrorText(got);
    if (got._type != OT_INTEGER && got._type != OT_FLOAT) t = TypeName(got);
    v->Raise("wrong argument type, expected '%s' got '%s'", expected, t.c_str());
    return SQ_ERROR;
}

// Runs a host-level call; running out of memory anywhere inside ends it
// with an "out of memory" error and the VM as it was before the call.
template <typename F>
SQRESULT Guarded(HSQUIRRELVM v, F body) {
    // The call state is saved before the body runs so that on bad_alloc the stack and frames are
    // put back as they were; the error then reuses the shared state's outofmemory value rather
    // than building a new string. Exceptions other than bad_alloc are not caught here.
    SQVM::CallState state = v->SaveCallState();
    try {
        return body();
    } catch (const std::bad_alloc&) {
        v->RestoreCallState(state);
        v->lasterror = v->ss->outofmemory;
        return SQ_ERROR;
    }
}

// Reader state for sq_compilebuffer: the buffer, its length in characters and the next position to
// hand out.
struct BufferReader {
    const SQChar* s;
    SQInteger size;
    SQInteger pos;
};

// Gives the compiler one character per call as an unsigned byte value, so bytes above 127 never
// come out negative, and 0 once size characters were read; a zero byte inside the buffer also
// reads as 0.
SQInteger ReadBuffer(SQUserPointer up) {
    BufferReader* r = (BufferReader*)up;
    if (r->pos >= r->size) return 0;
    return (unsigned char)r->s[r->pos++];
}

}  // namespace

// ---------------------------------------------------------------- VM

HSQUIRRELVM sq_open(SQInteger initialstacksize) {
    // Creates the shared state and the root VM, which gets one raw reference here that sq_close
    // releases through ss->rootvm. Order: the VM is initialised, then its root table is set, then
    // the shared state is initialised with this VM, then the base library is registered.
    SQSharedState* ss = new SQSharedState();
    SQVM* v = new SQVM(ss);
    sq_addref_raw(v);
    v->Init(nullptr, initialstacksize);
    v->roottable = Value(SQTable::Create(ss, 0));
    ss->Init(v);
    RegisterBaseLib(v);
    return v;
}

// A thread shares its friend's shared state, so globals reached through ss are common to both; the
// new thread is pushed onto friendvm's stack as a value.
HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize) {
    SQVM* v = new SQVM(friendvm->ss);
    Value tv(v);
    v->Init(friendvm, initialstacksize);
    friendvm->Push(tv);
    return v;
}

// Any VM of the family may be passed: ss is read first, the root VM found through it and released
// after Close, then the shared release hook gets the shared foreign pointer and size 0, and last
// the shared state is deleted.
void sq_close(HSQUIRRELVM v) {
    SQSharedState* ss = v->ss;
    SQVM* root = ss->rootvm;
    ss->Close();
    sq_release_raw(root);
    if (ss->releasehook) ss->releasehook(ss->foreignptr, 0);
    delete ss;
}

// Takes the handler from the top only if it is a closure, a native closure or null; for any other
// type the value stays on the stack and the handler is unchanged.
void sq_seterrorhandler(HSQUIRRELVM v) {
    const Value& o = v->Top();
    if (o._type == OT_CLOSURE || o._type == OT_NATIVECLOSURE || o._type == OT_NULL) {
        v->errorhandler = o;
        v->Pop();
    }
}

// The plain foreign pointer and release hook belong to this VM alone; the shared ones live in the
// shared state and are seen by every thread made from it.
void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p) { v->foreignptr = p; }
SQUserPointer sq_getforeignptr(HSQUIRRELVM v) { return v->foreignptr; }
void sq_setsharedforeignptr(HSQUIRRELVM v, SQUserPointer p) { v->ss->foreignptr = p; }
SQUserPointer sq_getsharedforeignptr(HSQUIRRELVM v) { return v->ss->foreignptr; }
void sq_setvmreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook) { v->releasehook = hook; }
SQRELEASEHOOK sq_getvmreleasehook(HSQUIRRELVM v) { return v->releasehook; }
void sq_setsharedreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook) { v->ss->releasehook = hook; }
SQRELEASEHOOK sq_getsharedreleasehook(HSQUIRRELVM v) { return v->ss->releasehook; }

// Both print functions live in the shared state, so setting them through a thread changes them for
// the whole VM family.
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc, SQPRINTFUNCTION errfunc) {
    v->ss->printfunc = printfunc;
    v->ss->errorfunc = errfunc;
}
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) { return v->ss->printfunc; }
SQPRINTFUNCTION sq_geterrorfunc(HSQUIRRELVM v) { return v->ss->errorfunc; }

// Refuses when already suspended, and when nestedcalls is above 2, that is when native calls or
// metamethods sit between the script and this call; otherwise returns kSuspendMarker instead of
// SQ_OK. Example: nestedcalls 3 fails, 2 succeeds.
SQRESULT sq_suspendvm(HSQUIRRELVM v) {
    if (v->suspended) return Fail(v, "cannot suspend an already suspended vm");
    if (v->nestedcalls > 2) return Fail(v, "cannot suspend through native calls/metamethods");
    return kSuspendMarker;
}

// Only a suspended VM with frames left can be resumed. With wakeupret the top value is popped and
// handed to Execute as the wake-up value; throwerror picks the WakeupThrow mode instead of
// WakeupThread, and retval pushes the result on success.
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool wakeupret, SQBool retval, SQBool raiseerror, SQBool throwerror) {
    return Guarded(v, [&]() -> SQRESULT {
    if (!v->suspended || v->frames.empty()) return Fail(v, "cannot resume a vm that is not running any code");
    Value wakeval;
    if (wakeupret) {
        wakeval = v->Top();
        v->Pop();
    }
    Value res;
    bool ok = v->Execute(wakeval, 0, 0, res, raiseerror != 0,
                         throwerror ? ExecMode::WakeupThrow : ExecMode::WakeupThread);
    if (!ok) return SQ_ERROR;
    if (retval) v->Push(res);
    return SQ_OK;
    });
}

// Suspension is checked first because a suspended VM still has frames; frames without suspension
// mean running, no frames mean idle.
SQInteger sq_getvmstate(HSQUIRRELVM v) {
    if (v->suspended) return SQ_VMSTATE_SUSPENDED;
    if (!v->frames.empty()) return SQ_VMSTATE_RUNNING;
    return SQ_VMSTATE_IDLE;
}

SQInteger sq_getversion(void) { return SQUIRREL_VERSION_NUMBER; }

// ---------------------------------------------------------------- compiler

SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename,
                    SQBool raiseerror) {
    return Guarded(v, [&]() -> SQRESULT {
        Value closure;
        // A null sourcename becomes "unknown"; the compiled closure is pushed only on success, so
        // a failed compile leaves the stack as it was.
        if (!Compile(v, read, p, sourcename ? sourcename : "unknown", raiseerror != 0, closure)) return SQ_ERROR;
        v->Push(closure);
        return SQ_OK;
    });
}

// r lives on this frame; it only has to outlive the sq_compile call below, which reads through
// ReadBuffer until it returns 0.
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror) {
    BufferReader r{s, size, 0};
    return sq_compile(v, ReadBuffer, &r, sourcename, raiseerror);
}

void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable) { v->ss->debuginfo = enable != 0; }
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable) { v->ss->notifyallexceptions = enable != 0; }
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) { v->ss->compilererrorhandler = f; }

// ---------------------------------------------------------------- stack

void sq_push(HSQUIRRELVM v, SQInteger idx) {
    // Copies the value before pushing: the reference Stk returns points into the stack, which Push
    // may grow.
    Value val = Stk(v, idx);
    v->Push(std::move(val));
}
void sq_pop(HSQUIRRELVM v, SQInteger n) { v->Pop(n); }
void sq_poptop(HSQUIRRELVM v) { v->Pop(); }
void sq_remove(HSQUIRRELVM v, SQInteger idx) {
    // abs is the absolute slot. Example: stackbase 10, top 15: idx 2 gives 11, idx -1 gives 14.
    // Later slots shift down one, and the freed last slot is set to null so it no longer holds a
    // reference.
    SQInteger abs = idx >= 0 ? v->stackbase + idx - 1 : v->top + idx;
    for (SQInteger i = abs; i < v->top - 1; i++) v->stack[i] = std::move(v->stack[i + 1]);
    v->stack[v->top - 1].SetNull();
    v->top--;
}
SQInteger sq_gettop(HSQUIRRELVM v) { return v->top - v->stackbase; }
// Shrinks by popping or grows by pushing nulls one at a time. Example: top 3, settop 5 pushes two
// nulls.
void sq_settop(HSQUIRRELVM v, SQInteger newtop) {
    SQInteger cur = sq_gettop(v);
    if (newtop < cur)
        v->Pop(cur - newtop);
    else
        while (cur++ < newtop) v->Push(Value());
}
// Nothing changes when top + nsize already fits the stack's size; growing is refused while a
// metamethod runs.
SQRESULT sq_reservestack(HSQUIRRELVM v, SQInteger nsize) {
    if (v->top + nsize > (SQInteger)v->stack.size()) {
        if (v->nmetamethodcalls) return Fail(v, "cannot resize stack while in  a metamethod");
        if (!v->EnsureStack(v->top + nsize)) return SQ_ERROR;
    }
    return SQ_OK;
}
// The result is whatever ObjCmp stores in r for the top value against the one below it; r starts
// at 0.
SQInteger sq_cmp(HSQUIRRELVM v) {
    SQInteger r = 0;
    v->ObjCmp(Stk(v, -1), Stk(v, -2), r);
    return r;
}
void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx) { dest->Push(Value(Stk(src, idx))); }

// ---------------------------------------------------------------- creation

SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size) {
    // The new userdata is pushed and a pointer to its data block returned, so the caller can fill
    // it in right away.
    SQUserData* u = SQUserData::Create(v->ss, (SQInteger)size);
    v->Push(Value(u));
    return u->data;
}
void sq_newtable(HSQUIRRELVM v) { v->Push(Value(SQTable::Create(v->ss, 0))); }
void sq_newtableex(HSQUIRRELVM v, SQInteger initialcapacity) {
    v->Push(Value(SQTable::Create(v->ss, initialcapacity)));
}
void sq_newarray(HSQUIRRELVM v, SQInteger size) { v->Push(Value(SQArray::Create(v->ss, size))); }

// Free variables are taken from the top down: the top value becomes outers[0]. Example: push a
// then b, nfreevars 2: outers[0] is b, outers[1] is a. ncv keeps the closure referenced while the
// values are popped, and it is pushed last.
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars) {
    SQNativeClosure* nc = SQNativeClosure::Create(v->ss, func, (SQInteger)nfreevars);
    Value ncv(nc);
    for (SQUnsignedInteger i = 0; i < nfreevars; i++) {
        nc->outers[i] = v->Top();
        v->Pop();
    }
    v->Push(ncv);
}

// Works on the native closure at the top. A non-null typemask is compiled into per-parameter
// masks, a null one clears them; SQ_MATCHTYPEMASKSTRING then replaces the count by the number of
// compiled masks.
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask) {
    Value& o = Stk(v, -1);
    if (o._type != OT_NATIVECLOSURE) return Fail(v, "native closure expected");
    SQNativeClosure* nc = o.NativeClosure();
    nc->nparamscheck = nparamscheck;
    if (typemask) {
        std::vector<SQInteger> res;
        if (!CompileTypemask(res, typemask)) return Fail(v, "invalid typemask");
        nc->typecheck = std::move(res);
    } else {
        nc->typecheck.clear();
    }
    if (nparamscheck == SQ_MATCHTYPEMASKSTRING) nc->nparamscheck = (SQInteger)nc->typecheck.size();
    return SQ_OK;
}

// The closure is cloned, so the one at idx keeps its own environment; the clone drops its old
// environment weak reference and takes one to the new environment, which must be a table, array,
// class or instance. The environment on top is popped and the clone pushed in its place.
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    if (o._type != OT_CLOSURE && o._type != OT_NATIVECLOSURE) return Fail(v, "the target is not a closure");
    Value env = Stk(v, -1);
    if (env._type != OT_TABLE && env._type != OT_ARRAY && env._type != OT_CLASS && env._type != OT_INSTANCE)
        return Fail(v, "invalid environment");
    SQWeakRef* w = env.Ref()->GetWeakRef(env._type);
    Value res;
    if (o._type == OT_CLOSURE) {
        SQClosure* c = o.Closure()->Clone();
        res = Value(c);
        if (c->env) sq_release_raw(c->env);
        c->env = w;
        sq_addref_raw(w);
    } else {
        SQNativeClosure* c = o.NativeClosure()->Clone();
        res = Value(c);
        if (c->env) sq_release_raw(c->env);
        c->env = w;
        sq_addref_raw(w);
    }
    v->Pop();
    v->Push(res);
    return SQ_OK;
}

// Changes the closure itself, unlike sq_bindenv. The new weak reference is taken before the old
// root is released, so setting the same table again does not drop it; the table is popped and
// nothing pushed.
SQRESULT sq_setclosureroot(HSQUIRRELVM v, SQInteger idx) {
    Value c = Stk(v, idx);
    Value t = Stk(v, -1);
    if (c._type != OT_CLOSURE) return Fail(v, "closure expected");
    if (t._type != OT_TABLE) return Fail(v, "ivalid type");
    SQWeakRef* w = t.Table()->GetWeakRef(OT_TABLE);
    sq_addref_raw(w);
    if (c.Closure()->root) sq_release_raw(c.Closure()->root);
    c.Closure()->root = w;
    v->Pop();
    return SQ_OK;
}

// Pushes the table the root weak reference points to, or null when no root was ever set.
SQRESULT sq_getclosureroot(HSQUIRRELVM v, SQInteger idx) {
    Value c = Stk(v, idx);
    if (c._type != OT_CLOSURE) return Fail(v, "closure expected");
    SQWeakRef* r = c.Closure()->root;
    v->Push(r ? Value(r->obj) : Value());
    return SQ_OK;
}

// A null s pushes null; a negative len means s is zero-terminated and strlen gives its length.
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len) {
    if (!s) {
        v->Push(Value());
        return;
    }
    v->Push(Value(v->Str(s, len < 0 ? (SQInteger)strlen(s) : len)));
}
void sq_pushfloat(HSQUIRRELVM v, SQFloat f) { v->Push(Value(f)); }
void sq_pushinteger(HSQUIRRELVM v, SQInteger n) { v->Push(Value(n)); }
void sq_pushbool(HSQUIRRELVM v, SQBool b) { v->Push(Value::Bool(b != 0)); }
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p) { v->Push(Value::UserPointer(p)); }
void sq_pushnull(HSQUIRRELVM v) { v->Push(Value()); }
void sq_pushthread(HSQUIRRELVM v, HSQUIRRELVM thread) { v->Push(Value(thread)); }

// ---------------------------------------------------------------- reading

SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) { return Stk(v, idx)._type; }

SQRESULT sq_typeof(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    Value res;
    if (!v->TypeOf(o, res)) return SQ_ERROR;
    v->Push(res);
    return SQ_OK;
}

// String length, table entry count, array element count and userdata byte size; instances and
// classes report their class's udsize. Any other type raises and returns -1.
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx) {
    const Value& o = Stk(v, idx);
    switch (o._type) {
    case OT_STRING: return o.Str()->len;
    case OT_TABLE: return o.Table()->Len();
    case OT_ARRAY: return o.Array()->Size();
    case OT_USERDATA: return o.UserData()->size;
    case OT_INSTANCE: return o.Instance()->cls->udsize;
    case OT_CLASS: return o.Class()->udsize;
    default: v->Raise("unexpected type %s", TypeName(o)); return -1;
    }
}

SQHash sq_gethash(HSQUIRRELVM v, SQInteger idx) { return HashKey(Stk(v, idx)); }

// A class without a base pushes null rather than failing.
SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    if (o._type != OT_CLASS) return WrongType(v, "class", o);
    SQClass* b = o.Class()->base;
    v->Push(b ? Value(b) : Value());
    return SQ_OK;
}

// Expects the instance at -1 and the class at -2; neither is popped.
SQBool sq_instanceof(HSQUIRRELVM v) {
    const Value& inst = Stk(v, -1);
    const Value& cls = Stk(v, -2);
    if (inst._type != OT_INSTANCE || cls._type != OT_CLASS) {
        v->Raise("invalid param type");
        return (SQBool)SQ_ERROR;
    }
    return inst.Instance()->InstanceOf(cls.Class()) ? SQTrue : SQFalse;
}

SQRESULT sq_tostring(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    Value res;
    if (!v->ToString(o, res)) return SQ_ERROR;
    v->Push(res);
    return SQ_OK;
}

// Uses script truthiness through IsFalse, so any type is accepted and the call cannot fail.
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) { *b = Stk(v, idx).IsFalse() ? SQFalse : SQTrue; }

SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_STRING) return WrongType(v, "string", o);
    *c = o.Str()->data;
    return SQ_OK;
}

// Accepts either number type and converts with ToInt; on any other type it returns SQ_ERROR
// without raising an error, unlike sq_getstring. sq_getfloat and sq_getbool behave the same way.
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i) {
    const Value& o = Stk(v, idx);
    if (!o.IsNumeric()) return SQ_ERROR;
    *i = o.ToInt();
    return SQ_OK;
}

SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f) {
    const Value& o = Stk(v, idx);
    if (!o.IsNumeric()) return SQ_ERROR;
    *f = o.ToFloat();
    return SQ_OK;
}

SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_BOOL) return SQ_ERROR;
    *b = o.Int() ? SQTrue : SQFalse;
    return SQ_OK;
}

SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_THREAD) return WrongType(v, "thread", o);
    *thread = o.Thread();
    return SQ_OK;
}

SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_USERPOINTER) return WrongType(v, "userdata", o);
    *p = o.UserPointer();
    return SQ_OK;
}

// typetag may be null when the caller only wants the data pointer.
SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_USERDATA) return WrongType(v, "userdata", o);
    *p = o.UserData()->data;
    if (typetag) *typetag = o.UserData()->typetag;
    return SQ_OK;
}

SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag) {
    const Value& o = Stk(v, idx);
    switch (o._type) {
    case OT_USERDATA: o.UserData()->typetag = typetag; return SQ_OK;
    case OT_CLASS: o.Class()->typetag = typetag; return SQ_OK;
    default: return Fail(v, "invalid object type");
    }
}

// Reads the tag from a raw object without a VM; an instance answers with its class's tag, and
// other types just return SQ_ERROR.
SQRESULT sq_getobjtypetag(const HSQOBJECT* o, SQUserPointer* typetag) {
    switch (o->_type) {
    case OT_INSTANCE: *typetag = o->_unVal.pInstance->cls->typetag; return SQ_OK;
    case OT_USERDATA: *typetag = o->_unVal.pUserData->typetag; return SQ_OK;
    case OT_CLASS: *typetag = o->_unVal.pClass->typetag; return SQ_OK;
    default: return SQ_ERROR;
    }
}

// Same lookup as sq_getobjtypetag but on a stack value, raising an error when the type has no tag.
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag) {
    if (SQ_FAILED(sq_getobjtypetag(&Stk(v, idx), typetag))) return Fail(v, "invalid object type");
    return SQ_OK;
}

// Only userdata, instances and classes carry a release hook; for other types the call does
// nothing.
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook) {
    const Value& o = Stk(v, idx);
    switch (o._type) {
    case OT_USERDATA: o.UserData()->hook = hook; break;
    case OT_INSTANCE: o.Instance()->hook = hook; break;
    case OT_CLASS: o.Class()->hook = hook; break;
    default: break;
    }
}

SQRELEASEHOOK sq_getreleasehook(HSQUIRRELVM v, SQInteger idx) {
    const Value& o = Stk(v, idx);
    switch (o._type) {
    case OT_USERDATA: return o.UserData()->hook;
    case OT_INSTANCE: return o.Instance()->hook;
    case OT_CLASS: return o.Class()->hook;
    default: return nullptr;
    }
}

// The scratch buffer lives in the shared state, so every thread of the VM asks the same place.
SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize) { return v->ss->Scratch(minsize); }

// The -1 takes ip as pointing one past the instruction being run. Example: ip at code.data() + 5
// gives instruction 4.
static SQInteger CurrentOp(const SQCallFrame& f) {
    const SQFunctionProto* p = f.closure.Closure()->proto;
    return (SQInteger)(f.ip - p->code.data()) - 1;
}

// Level 0 is the innermost frame, level n-1 the outermost. Native frames and out-of-range levels
// both fail with the same message; name and source fall back to "unknown", and line is the
// function's first line, not the current one.
SQRESULT sq_getfunctioninfo(HSQUIRRELVM v, SQInteger level, SQFunctionInfo* fi) {
    SQInteger n = (SQInteger)v->frames.size();
    if (level >= 0 && level < n) {
        const SQCallFrame& f = v->frames[n - 1 - level];
        if (f.closure._type == OT_CLOSURE) {
            SQFunctionProto* p = f.closure.Closure()->proto;
            fi->funcid = p;
            fi->name = p->name._type == OT_STRING ? p->name.Str()->data : "unknown";
            fi->source = p->sourcename._type == OT_STRING ? p->sourcename.Str()->data : "unknown";
            fi->line = p->firstline;
            return SQ_OK;
        }
    }
    return Fail(v, "the object is not a closure");
}

// For a script closure nparams counts the prototype's declared parameters and nfreevars its outer
// values; for a native closure nparams is its nparamscheck.
SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams,
                           SQUnsignedInteger* nfreevars) {
    const Value& o = Stk(v, idx);
    if (o._type == OT_CLOSURE) {
        SQFunctionProto* p = o.Closure()->proto;
        *nparams = (SQUnsignedInteger)p->parameters.size();
        *nfreevars = (SQUnsignedInteger)p->outervalues.size();
        return SQ_OK;
    }
    if (o._type == OT_NATIVECLOSURE) {
        *nparams = (SQUnsignedInteger)o.NativeClosure()->nparamscheck;
        *nfreevars = (SQUnsignedInteger)o.NativeClosure()->outers.size();
        return SQ_OK;
    }
    return Fail(v, "the object is not a closure");
}

SQRESULT sq_getclosurename(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    if (o._type == OT_CLOSURE) {
        v->Push(o.Closure()->proto->name);
        return SQ_OK;
    }
    if (o._type == OT_NATIVECLOSURE) {
        v->Push(o.NativeClosure()->name);
        return SQ_OK;
    }
    return Fail(v, "the target is not a closure");
}

SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_NATIVECLOSURE) return Fail(v, "the object is not a nativeclosure");
    o.NativeClosure()->name = Value(v->Str(name));
    return SQ_OK;
}

// Stores p as the instance's user pointer; only instances have one.
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_INSTANCE) return Fail(v, "the object is not a class instance");
    o.Instance()->up = p;
    return SQ_OK;
}

// *p is written before the tag check. With a typetag, the class chain from the instance's class up
// through its bases must contain a class carrying that tag, otherwise the call fails.
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer typetag) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_INSTANCE) return Fail(v, "the object is not a class instance");
    *p = o.Instance()->up;
    if (typetag) {
        for (SQClass* c = o.Instance()->cls; c; c = c->base)
            if (c->typetag == typetag) return SQ_OK;
        return Fail(v, "invalid type tag");
    }
    return SQ_OK;
}

// A locked class keeps its current udsize.
SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_CLASS) return Fail(v, "the object is not a class");
    if (o.Class()->locked) return Fail(v, "the class is locked");
    o.Class()->udsize = udsize;
    return SQ_OK;
}

// With hasbase the base class on top is popped first; bv keeps it referenced between the Pop and
// Create, then the new class is pushed.
SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase) {
    SQClass* base = nullptr;
    Value bv;
    if (hasbase) {
        bv = Stk(v, -1);
        if (bv._type != OT_CLASS) return Fail(v, "invalid base type");
        base = bv.Class();
        v->Pop();
    }
    v->Push(Value(SQClass::Create(v->ss, base)));
    return SQ_OK;
}

SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    if (o._type != OT_CLASS) return WrongType(v, "class", o);
    v->Push(Value(SQInstance::Create(v->ss, o.Class())));
    return SQ_OK;
}

// Expects key at -2 and value at -1; the key must already have attributes. Key and value are
// popped and the old attributes pushed.
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    if (o._type != OT_CLASS) return WrongType(v, "class", o);
    Value key = Stk(v, -2);
    Value val = Stk(v, -1);
    Value old;
    if (!o.Class()->GetAttributes(key, old)) return Fail(v, "wrong index");
    o.Class()->SetAttributes(key, val);
    v->Pop(2);
    v->Push(old);
    return SQ_OK;
}

// The key on top is replaced by its attributes.
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    if (o._type != OT_CLASS) return WrongType(v, "class", o);
    Value key = Stk(v, -1);
    Value res;
    if (!o.Class()->GetAttributes(key, res)) return Fail(v, "wrong index");
    v->Pop();
    v->Push(res);
    return SQ_OK;
}

SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    if (o._type != OT_INSTANCE) return WrongType(v, "instance", o);
    v->Push(Value(o.Instance()->cls));
    return SQ_OK;
}

// Reference-counted values get a weak reference; plain values such as numbers are pushed as they
// are.
void sq_weakref(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    if (o.IsRefCounted())
        v->Push(Value(o.Ref()->GetWeakRef(o._type)));
    else
        v->Push(o);
}

// Integers, floats and bools share one delegate, as do closures and native closures.
SQRESULT sq_getdefaultdelegate(HSQUIRRELVM v, SQObjectType t) {
    SQSharedState* ss = v->ss;
    switch (t) {
    case OT_TABLE: v->Push(ss->table_dd); break;
    case OT_ARRAY: v->Push(ss->array_dd); break;
    case OT_STRING: v->Push(ss->string_dd); break;
    case OT_INTEGER:
    case OT_FLOAT:
    case OT_BOOL: v->Push(ss->number_dd); break;
    case OT_GENERATOR: v->Push(ss->generator_dd); break;
    case OT_CLOSURE:
    case OT_NATIVECLOSURE: v->Push(ss->closure_dd); break;
    case OT_THREAD: v->Push(ss->thread_dd); break;
    case OT_CLASS: v->Push(ss->class_dd); break;
    case OT_INSTANCE: v->Push(ss->instance_dd); break;
    case OT_WEAKREF: v->Push(ss->weakref_dd); break;
    default: return Fail(v, "the type doesn't have a default delegate");
    }
    return SQ_OK;
}

// The member table maps a name to an integer: kMemberField marks a per-instance field and the bits
// under kMemberIndexMask are the slot. A handle without the field bit is static and points into
// the methods. The key on top is popped.
SQRESULT sq_getmemberhandle(HSQUIRRELVM v, SQInteger idx, HSQMEMBERHANDLE* handle) {
    Value o = Stk(v, idx);
    if (o._type != OT_CLASS) return WrongType(v, "class", o);
    SQTable::Node* n = o.Class()->members->Find(Stk(v, -1));
    if (!n) return Fail(v, "wrong index");
    SQInteger m = n->val.Int();
    handle->_static = (m & kMemberField) ? SQFalse : SQTrue;
    handle->_index = m & kMemberIndexMask;
    v->Pop();
    return SQ_OK;
}

// Static handles index the class's methods for classes and instances alike; field handles index
// the instance's values or, on a class, its default values. Other types raise and give null.
static Value* MemberSlot(HSQUIRRELVM v, const Value& o, const HSQMEMBERHANDLE* h) {
    if (o._type == OT_INSTANCE) {
        if (h->_static) return &o.Instance()->cls->methods[h->_index].val;
        return &o.Instance()->values[h->_index];
    }
    if (o._type == OT_CLASS) {
        if (h->_static) return &o.Class()->methods[h->_index].val;
        return &o.Class()->defaultvalues[h->_index].val;
    }
    v->Raise("wrong type(expected class or instance)");
    return nullptr;
}

SQRESULT sq_getbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle) {
    Value o = Stk(v, idx);
    Value* slot = MemberSlot(v, o, handle);
    if (!slot) return SQ_ERROR;
    v->Push(*slot);
    return SQ_OK;
}

// The value on top is stored into the slot and then popped.
SQRESULT sq_setbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle) {
    Value o = Stk(v, idx);
    Value* slot = MemberSlot(v, o, handle);
    if (!slot) return SQ_ERROR;
    *slot = v->Top();
    v->Pop();
    return SQ_OK;
}

// ---------------------------------------------------------------- objects

void sq_pushroottable(HSQUIRRELVM v) { v->Push(v->roottable); }
// The registry and constant table belong to the shared state; the root table is per VM.
void sq_pushregistrytable(HSQUIRRELVM v) { v->Push(v->ss->registry); }
void sq_pushconsttable(HSQUIRRELVM v) { v->Push(v->ss->consttable); }

// Null is accepted and stored as the root table.
SQRESULT sq_setroottable(HSQUIRRELVM v) {
    const Value& o = Stk(v, -1);
    if (o._type != OT_TABLE && o._type != OT_NULL) return Fail(v, "ivalid type");
    v->roottable = o;
    v->Pop();
    return SQ_OK;
}

// Unlike the root table, the constant table must be a table; null is refused.
SQRESULT sq_setconsttable(HSQUIRRELVM v) {
    const Value& o = Stk(v, -1);
    if (o._type != OT_TABLE) return Fail(v, "ivalid type, expected table");
    v->ss->consttable = o;
    v->Pop();
    return SQ_OK;
}

// Needs at least three values; key at -2, value at -1. A null key is refused before NewSlot, and
// key and value are popped after it.
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
    if (sq_gettop(v) < 3) return Fail(v, "not enough params in the stack");
    Value self = Stk(v, idx);
    if (self._type == OT_TABLE || self._type == OT_CLASS) {
        Value key = Stk(v, -2);
        if (key._type == OT_NULL) return Fail(v, "null is not a valid key");
        Value val = Stk(v, -1);
        v->NewSlot(self, key, val, bstatic != 0);
        v->Pop(2);
    }
    return SQ_OK;
}

// The key is popped whether DeleteSlot succeeds or not; with pushval the removed value is pushed
// on success.
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    Value self = Stk(v, idx);
    if (self._type != OT_TABLE) return WrongType(v, "table", self);
    Value key = Stk(v, -1);
    if (key._type == OT_NULL) return Fail(v, "null is not a valid key");
    Value res;
    if (!v->DeleteSlot(self, key, res)) {
        v->Pop();
        return SQ_ERROR;
    }
    v->Pop();
    if (pushval) v->Push(res);
    return SQ_OK;
}

// Key and value are popped only when Set succeeds.
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx) {
    Value self = Stk(v, idx);
    Value key = Stk(v, -2);
    Value val = Stk(v, -1);
    if (!v->Set(self, key, val, false)) return SQ_ERROR;
    v->Pop(2);
    return SQ_OK;
}

// The key is popped whether Get succeeds or not; only a successful result is pushed.
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx) {
    Value self = Stk(v, idx);
    Value key = Stk(v, -1);
    Value res;
    if (!v->Get(self, key, res, 0)) {
        v->Pop();
        return SQ_ERROR;
    }
    v->Pop();
    v->Push(res);
    return SQ_OK;
}

// Reads the object's own storage directly rather than through the VM's Get. An array needs a
// numeric key, converted by ToInt, inside 0 to size-1. The key is popped in every case, and a
// weakref result is replaced by the object it points to.
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx) {
    Value self = Stk(v, idx);
    Value key = Stk(v, -1);
    Value res;
    bool found = false;
    switch (self._type) {
    case OT_TABLE: found = key._type != OT_NULL && self.Table()->Get(key, res); break;
    case OT_CLASS: found = self.Class()->GetMember(key, res); break;
    case OT_INSTANCE: found = self.Instance()->Get(key, res); break;
    case OT_ARRAY:
        if (!key.IsNumeric()) {
            v->Pop();
            return Fail(v, "invalid index type for an array");
        } else {
            SQInteger n = key.ToInt();
            if (n >= 0 && n < self.Array()->Size()) {
                res = self.Array()->values[n];
                found = true;
            }
        }
        break;
    default: v->Pop(); return Fail(v, "rawget works only on array/table/instance and class");
    }
    v->Pop();
    if (!found) return Fail(v, "the index doesn't exist");
    if (res._type == OT_WEAKREF) res = Value(res.WeakRef()->obj);
    v->Push(res);
    return SQ_OK;
}

// Tables and classes get a slot created as needed. An instance may only set an existing field,
// never a method or an unknown key; an array index must lie inside 0 to size-1, so arrays never
// grow here. Example: size 3, key 3 raises an index error.
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx) {
    Value self = Stk(v, idx);
    Value key = Stk(v, -2);
    Value val = Stk(v, -1);
    if (key._type == OT_NULL) {
        v->Pop(2);
        return Fail(v, "null key");
    }
    switch (self._type) {
    case OT_TABLE: self.Table()->NewSlot(key, val); break;
    case OT_CLASS: self.Class()->NewSlot(key, val, false); break;
    case OT_INSTANCE: {
        SQTable::Node* n = self.Instance()->cls->members->Find(key);
        // The entry must carry the field bit; its low bits give the slot in values.
        if (!n || !(n->val.Int() & kMemberField)) {
            v->RaiseIndexError(key);
            return SQ_ERROR;
        }
        self.Instance()->values[n->val.Int() & kMemberIndexMask] = val;
        break;
    }
    case OT_ARRAY: {
        if (!key.IsNumeric()) {
            v->Raise("indexing %s with %s", TypeName(self), TypeName(key));
            return SQ_ERROR;
        }
        SQInteger n = key.ToInt();
        if (n < 0 || n >= self.Array()->Size()) {
            v->RaiseIndexError(key);
            return SQ_ERROR;
        }
        self.Array()->values[n] = val;
        break;
    }
    default: v->Pop(2); return Fail(v, "rawset works only on array/table/class and instance");
    }
    v->Pop(2);
    return SQ_OK;
}

// A missing key is not an error: the key is popped and, with pushval, null is pushed.
SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    Value self = Stk(v, idx);
    if (self._type != OT_TABLE) return WrongType(v, "table", self);
    Value key = Stk(v, -1);
    if (key._type == OT_NULL) return Fail(v, "null is not a valid key");
    Value res;
    SQTable::Node* n = self.Table()->Find(key);
    if (n) {
        res = n->val;
        self.Table()->Remove(key);
    }
    v->Pop();
    if (pushval) v->Push(res);
    return SQ_OK;
}

// Expects key at -3, value at -2 and attributes at -1; raw selects NewSlotA's raw path. Nothing is
// popped here.
static SQRESULT NewMember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic, bool raw) {
    Value self = Stk(v, idx);
    if (self._type != OT_CLASS) return Fail(v, "new member only works with classes");
    Value key = Stk(v, -3);
    if (key._type == OT_NULL) return Fail(v, "null key");
    Value val = Stk(v, -2);
    Value attrs = Stk(v, -1);
    if (!v->NewSlotA(self, key, val, attrs, bstatic != 0, raw)) return SQ_ERROR;
    return SQ_OK;
}

SQRESULT sq_newmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) { return NewMember(v, idx, bstatic, false); }
SQRESULT sq_rawnewmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) { return NewMember(v, idx, bstatic, true); }

// Needs at least the array and the value; the top value is appended and then popped.
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx) {
    if (sq_gettop(v) < 2) return Fail(v, "not enough params in the stack");
    Value a = Stk(v, idx);
    if (a._type != OT_ARRAY) return WrongType(v, "array", a);
    a.Array()->values.push_back(v->Top());
    v->Pop();
    return SQ_OK;
}

// An empty array fails; with pushval the removed last element is pushed.
SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    Value a = Stk(v, idx);
    if (a._type != OT_ARRAY) return WrongType(v, "array", a);
    if (a.Array()->values.empty()) return Fail(v, "empty array");
    Value last = a.Array()->values.back();
    a.Array()->values.pop_back();
    if (pushval) v->Push(last);
    return SQ_OK;
}

// Growing fills new elements with default Values, which are null; shrinking drops the tail.
SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize) {
    Value a = Stk(v, idx);
    if (a._type != OT_ARRAY) return WrongType(v, "array", a);
    if (newsize < 0) return Fail(v, "negative size");
    a.Array()->values.resize(newsize);
    return SQ_OK;
}

// Swaps from both ends inward and stops at the middle. Example: size 5 swaps 0 with 4 and 1 with
// 3, then i+1 < j fails with i 2 and j 3.
SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx) {
    Value a = Stk(v, idx);
    if (a._type != OT_ARRAY) return WrongType(v, "array", a);
    std::vector<Value>& vals = a.Array()->values;
    for (size_t i = 0, j = vals.size(); i + 1 < j; i++, j--) std::swap(vals[i], vals[j - 1]);
    return SQ_OK;
}

// itemidx must lie inside 0 to size-1; later elements shift down one.
SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx) {
    Value a = Stk(v, idx);
    if (a._type != OT_ARRAY) return WrongType(v, "array", a);
    std::vector<Value>& vals = a.Array()->values;
    if (itemidx < 0 || itemidx >= (SQInteger)vals.size()) return Fail(v, "index out of range");
    vals.erase(vals.begin() + itemidx);
    return SQ_OK;
}

// The value is popped before the range check, so it is consumed even when destpos is refused;
// destpos may equal the size to append.
SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos) {
    Value a = Stk(v, idx);
    if (a._type != OT_ARRAY) return WrongType(v, "array", a);
    Value val = v->Top();
    v->Pop();
    std::vector<Value>& vals = a.Array()->values;
    if (destpos < 0 || destpos > (SQInteger)vals.size()) return Fail(v, "index out of range");
    vals.insert(vals.begin() + destpos, val);
    return SQ_OK;
}

// Self must be a table or userdata and the delegate a table or null, where null removes the
// delegate.
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx) {
    Value self = Stk(v, idx);
    Value d = Stk(v, -1);
    if (self._type != OT_TABLE && self._type != OT_USERDATA) return Fail(v, "unexpected type %s", TypeName(self));
    if (d._type != OT_TABLE && d._type != OT_NULL) return Fail(v, "unexpected type %s", TypeName(d));
    SQTable* nd = d._type == OT_TABLE ? d.Table() : nullptr;
    if (self._type == OT_TABLE) {
        // Walks the proposed delegate's chain and refuses when self is on it. Example: a's
        // delegate is b; setting b's delegate to a walks a, then b, finds b and fails.
        for (SQTable* t = nd; t; t = t->delegate)
            if (t == self.Table()) return Fail(v, "delagate cycle");
        self.Table()->SetDelegate(nd);
    } else {
        SQUserData* u = self.UserData();
        // For userdata the new delegate is referenced before the old one is released.
        if (nd) sq_addref_raw(nd);
        if (u->delegate) sq_release_raw(u->delegate);
        u->delegate = nd;
    }
    v->Pop();
    return SQ_OK;
}

// Pushes null when no delegate is set.
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx) {
    const Value& self = Stk(v, idx);
    SQTable* d;
    if (self._type == OT_TABLE)
        d = self.Table()->delegate;
    else if (self._type == OT_USERDATA)
        d = self.UserData()->delegate;
    else
        return Fail(v, "wrong type");
    v->Push(d ? Value(d) : Value());
    return SQ_OK;
}

SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    Value res;
    if (!v->Clone(o, res)) return SQ_ERROR;
    v->Push(res);
    return SQ_OK;
}

// Index nval must be below the closure's free-variable count. A script closure's free variable is
// written through its outer's valptr, a native closure's stored directly; the top value is popped
// only on success.
SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
    Value o = Stk(v, idx);
    if (o._type == OT_CLOSURE) {
        SQClosure* c = o.Closure();
        if (nval >= c->proto->outervalues.size()) return Fail(v, "invalid free var index");
        *c->outers[nval].Outer()->valptr = v->Top();
    } else if (o._type == OT_NATIVECLOSURE) {
        SQNativeClosure* c = o.NativeClosure();
        if (nval >= c->outers.size()) return Fail(v, "invalid free var index");
        c->outers[nval] = v->Top();
    } else {
        return Fail(v, "unexpected type %s", TypeName(o));
    }
    v->Pop();
    return SQ_OK;
}

// Pushes the value and returns its name; native free variables carry no names and report
// "@NATIVE". An index out of range or a non-closure returns null and pushes nothing.
const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
    Value o = Stk(v, idx);
    if (o._type == OT_CLOSURE) {
        SQClosure* c = o.Closure();
        if (nval >= c->proto->outervalues.size()) return nullptr;
        v->Push(*c->outers[nval].Outer()->valptr);
        return c->proto->outervalues[nval].name.Str()->data;
    }
    if (o._type == OT_NATIVECLOSURE) {
        SQNativeClosure* c = o.NativeClosure();
        if (nval >= c->outers.size()) return nullptr;
        v->Push(c->outers[nval]);
        return "@NATIVE";
    }
    return nullptr;
}

// The value at -1 is the iterator, null to start. On success the iterator slot is overwritten with
// the next position and key then value are pushed; returning SQ_ERROR without raising marks the
// end.
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx) {
    Value o = Stk(v, idx);
    Value& itref = Stk(v, -1);
    Value iter = itref;
    Value key, val;
    switch (o._type) {
    case OT_TABLE:
    case OT_CLASS: {
        SQInteger i = iter._type == OT_NULL ? 0 : iter.Int();
        SQInteger next = o._type == OT_TABLE ? o.Table()->Next(i, key, val) : o.Class()->Next(i, key, val);
        if (next < 0) return SQ_ERROR;
        Stk(v, -1) = Value(next);
        break;
    }
    // Arrays use the index itself as the iterator. Example: two elements: null gives key 0 and
    // iterator 1, 1 gives key 1 and iterator 2, 2 ends.
    case OT_ARRAY: {
        SQInteger i = iter._type == OT_NULL ? 0 : iter.Int();
        if (i >= o.Array()->Size()) return SQ_ERROR;
        key = Value(i);
        val = o.Array()->values[i];
        Stk(v, -1) = Value(i + 1);
        break;
    }
    case OT_STRING: {
        SQInteger i = iter._type == OT_NULL ? 0 : iter.Int();
        if (i >= o.Str()->len) return SQ_ERROR;
        key = Value(i);
        // Characters go through signed char, so bytes above 127 come out negative.
        val = Value((SQInteger)(signed char)o.Str()->data[i]);
        Stk(v, -1) = Value(i + 1);
        break;
    }
    // Instances and userdata ask their _nexti metamethod for the next key, then read its value
    // without the default delegate; a null key ends the iteration.
    case OT_INSTANCE:
    case OT_USERDATA: {
        Value closure;
        if (!v->GetMetaMethod(o, MT_NEXTI, closure)) return Fail(v, "_nexti failed");
        v->Push(o);
        v->Push(iter);
        Value next;
        if (!v->CallMetaMethod(closure, 2, next)) return SQ_ERROR;
        if (next._type == OT_NULL) return SQ_ERROR;
        if (v->GetImpl(o, next, val, SQVM::kGetNoDefaultDelegate) <= 0)
            return Fail(v, "_nexti returned an invalid idx");
        key = next;
        Stk(v, -1) = next;
        break;
    }
    case OT_GENERATOR: return Fail(v, "cannot iterate a generator");
    default: return Fail(v, "cannot iterate %s", TypeName(o));
    }
    // A weakref value yields the object it points to.
    if (val._type == OT_WEAKREF) val = Value(val.WeakRef()->obj);
    v->Push(key);
    v->Push(val);
    return SQ_OK;
}

SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_WEAKREF) return Fail(v, "the object must be a weakref");
    Value r(o.WeakRef()->obj);
    v->Push(r);
    return SQ_OK;
}

// Empties a table or an array in place; other types fail.
SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx) {
    const Value& o = Stk(v, idx);
    if (o._type == OT_TABLE)
        o.Table()->Clear();
    else if (o._type == OT_ARRAY)
        o.Array()->values.clear();
    else
        return Fail(v, "clear only works on table and array");
    return SQ_OK;
}

// ---------------------------------------------------------------- calls

SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror) {
    // The callee sits under params arguments, which start at top - params. Example: push f, this,
    // a with params 2: the callee is at top - 3. On failure the arguments are popped; on success
    // they are popped unless the call left the VM suspended. The callee itself always stays.
    return Guarded(v, [&]() -> SQRESULT {
        Value callee = v->stack[v->top - params - 1];
        Value res;
        if (!v->Call(callee, params, v->top - params, res, raiseerror != 0)) {
            v->Pop(params);
            return SQ_ERROR;
        }
        if (!v->suspended) v->Pop(params);
        if (retval) v->Push(res);
        return SQ_OK;
    });
}

// The generator on top stays on the stack; Execute resumes it in ResumeGenerator mode from the
// current top.
SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror) {
    Value g = Stk(v, -1);
    if (g._type != OT_GENERATOR) return Fail(v, "only generators can be resumed");
    return Guarded(v, [&]() -> SQRESULT {
        Value res;
        if (!v->Execute(g, 0, v->top, res, raiseerror != 0, ExecMode::ResumeGenerator)) return SQ_ERROR;
        if (retval) v->Push(res);
        return SQ_OK;
    });
}

// The closure's free variables are numbered first, then the locals alive at the current
// instruction, searched from the last declared backwards. Example: one outer, locals a then b,
// both alive: idx 0 is the outer, 1 is b, 2 is a. Native frames and out-of-range values return
// null.
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx) {
    SQInteger n = (SQInteger)v->frames.size();
    if ((SQInteger)level >= n) return nullptr;
    const SQCallFrame& f = v->frames[n - 1 - level];
    if (f.closure._type != OT_CLOSURE) return nullptr;
    SQClosure* c = f.closure.Closure();
    SQFunctionProto* p = c->proto;
    SQUnsignedInteger nouters = (SQUnsignedInteger)p->outervalues.size();
    if (idx < nouters) {
        v->Push(*c->outers[idx].Outer()->valptr);
        return p->outervalues[idx].name.Str()->data;
    }
    idx -= nouters;
    SQInteger op = CurrentOp(f);
    for (SQInteger i = (SQInteger)p->localvars.size() - 1; i >= 0; i--) {
        const SQLocalVarInfo& lv = p->localvars[i];
        if (lv.startop <= op && op < lv.endop) {
            if (idx == 0) {
                v->Push(v->stack[f.base + lv.pos]);
                return lv.name.Str()->data;
            }
            idx--;
        }
    }
    return nullptr;
}

// Skips the innermost frame and pushes the closure of the frame below it, which must be a script
// closure.
SQRESULT sq_getcallee(HSQUIRRELVM v) {
    SQInteger n = (SQInteger)v->frames.size();
    if (n >= 2 && v->frames[n - 2].closure._type == OT_CLOSURE) {
        v->Push(v->frames[n - 2].closure);
        return SQ_OK;
    }
    return Fail(v, "no closure in the calls stack");
}

// Only sets lasterror; nothing else changes, and the caller returns the SQ_ERROR.
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err) {
    v->lasterror = Value(v->Str(err));
    return SQ_ERROR;
}

// The top value becomes the error object and is popped.
SQRESULT sq_throwobject(HSQUIRRELVM v) {
    v->lasterror = v->Top();
    v->Pop();
    return SQ_ERROR;
}

void sq_reseterror(HSQUIRRELVM v) { v->lasterror.SetNull(); }
// Pushes null when no error is stored.
void sq_getlasterror(HSQUIRRELVM v) { v->Push(v->lasterror); }

// ---------------------------------------------------------------- raw objects

SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po) {
    *po = Stk(v, idx);
    return SQ_OK;
}

void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) { v->Push(Value(obj)); }

// External references are counted per object in the shared state's externalrefs map; the first
// addref stores a Value of the object in its entry. Values that are not reference-counted are
// ignored.
void sq_addref(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!ISREFCOUNTED(po->_type)) return;
    SQExternalRef& r = v->ss->externalrefs[po->_unVal.pRefCounted];
    if (r.count == 0) r.obj = Value(*po);
    r.count++;
}

// Returns true when no external reference remains, including when none was ever taken; at zero the
// entry and its stored Value are erased.
SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!ISREFCOUNTED(po->_type)) return SQTrue;
    auto it = v->ss->externalrefs.find(po->_unVal.pRefCounted);
    if (it == v->ss->externalrefs.end()) return SQTrue;
    if (--it->second.count == 0) {
        v->ss->externalrefs.erase(it);
        return SQTrue;
    }
    return SQFalse;
}

// Counts only references taken through sq_addref.
SQUnsignedInteger sq_getrefcount(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!ISREFCOUNTED(po->_type)) return 0;
    auto it = v->ss->externalrefs.find(po->_unVal.pRefCounted);
    return it == v->ss->externalrefs.end() ? 0 : it->second.count;
}

void sq_resetobject(HSQOBJECT* po) {
    po->_type = OT_NULL;
    po->_unVal.pRefCounted = nullptr;
}

const SQChar* sq_objtostring(const HSQOBJECT* o) {
    return o->_type == OT_STRING ? o->_unVal.pString->data : nullptr;
}
// Only a true bool reads as true here; any other type gives false, unlike sq_tobool.
SQBool sq_objtobool(const HSQOBJECT* o) { return o->_type == OT_BOOL && o->_unVal.nInteger ? SQTrue : SQFalse; }
// Non-numbers give 0; floats are converted by sqe_ftoi.
SQInteger sq_objtointeger(const HSQOBJECT* o) {
    if (o->_type == OT_INTEGER) return o->_unVal.nInteger;
    if (o->_type == OT_FLOAT) return sqe_ftoi(o->_unVal.fFloat);
    return 0;
}
SQFloat sq_objtofloat(const HSQOBJECT* o) {
    if (o->_type == OT_FLOAT) return o->_unVal.fFloat;
    if (o->_type == OT_INTEGER) return (SQFloat)o->_unVal.nInteger;
    return 0;
}
SQUserPointer sq_objtouserpointer(const HSQOBJECT* o) {
    return o->_type == OT_USERPOINTER ? o->_unVal.pUserPointer : nullptr;
}
// Unlike sq_getrefcount this reads the object's own refcount, not the count of external
// references.
SQUnsignedInteger sq_getvmrefcount(HSQUIRRELVM, const HSQOBJECT* po) {
    return ISREFCOUNTED(po->_type) ? po->_unVal.pRefCounted->refcount : 0;
}

// ---------------------------------------------------------------- GC

SQInteger sq_collectgarbage(HSQUIRRELVM v) { return CollectGarbage(v, nullptr); }

// a receives what CollectGarbage finds; av keeps the array referenced during the collection. Null
// is pushed when it stays empty, the array otherwise.
SQRESULT sq_resurrectunreachable(HSQUIRRELVM v) {
    SQArray* a = SQArray::Create(v->ss, 0);
    Value av(a);
    CollectGarbage(v, a);
    if (a->values.empty())
        v->Push(Value());
    else
        v->Push(av);
    return SQ_OK;
}

// ---------------------------------------------------------------- serialization

SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up) {
    // The closure on top is written out but stays on the stack.
    Value o = Stk(v, -1);
    if (o._type != OT_CLOSURE) return Fail(v, "the object is not a closure");
    return WriteClosure(v, o.Closure(), writef, up) ? SQ_OK : SQ_ERROR;
}

SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up) {
    Value c;
    if (!ReadClosure(v, readf, up, c)) return SQ_ERROR;
    v->Push(c);
    return SQ_OK;
}

// ---------------------------------------------------------------- debug

SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si) {
    // Script frames report the line of the current instruction; native frames report source
    // "NATIVE" and line -1. A script function without a name string gets a null funcname, a native
    // one "unknown".
    SQInteger n = (SQInteger)v->frames.size();
    if (level < 0 || level >= n) return SQ_ERROR;
    const SQCallFrame& f = v->frames[n - 1 - level];
    if (f.closure._type == OT_CLOSURE) {
        SQFunctionProto* p = f.closure.Closure()->proto;
        si->funcname = p->name._type == OT_STRING ? p->name.Str()->data : nullptr;
        si->source = p->sourcename._type == OT_STRING ? p->sourcename.Str()->data : nullptr;
        si->line = p->LineOf(CurrentOp(f));
    } else {
        const SQNativeClosure* nc = f.closure.NativeClosure();
        si->funcname = nc->name._type == OT_STRING ? nc->name.Str()->data : "unknown";
        si->source = "NATIVE";
        si->line = -1;
    }
    return SQ_OK;
}

// Setting a script hook clears the native hook and sq_setnativedebughook clears the script hook,
// so at most one kind is set; UpdateHooked follows each change. Values of other types stay on the
// stack and change nothing.
void sq_setdebughook(HSQUIRRELVM v) {
    const Value& o = v->Top();
    if (o._type == OT_CLOSURE || o._type == OT_NATIVECLOSURE || o._type == OT_NULL) {
        v->debughook = o;
        v->nativedebughook = nullptr;
        v->UpdateHooked();
        v->Pop();
    }
}

void sq_setnativedebughook(HSQUIRRELVM v, SQDEBUGHOOK hook) {
    v->nativedebughook = hook;
    v->debughook.SetNull();
    v->UpdateHooked();
}

// ---------------------------------------------------------------- limits

void sqe_setinstructionbudget(HSQUIRRELVM v, SQInteger budget) { v->ss->instructionbudget = budget; }
// Stored in the shared state next to the instruction budget, so the limit covers every thread of
// the VM.
void sqe_setmaxallocation(HSQUIRRELVM v, size_t bytes) { v->ss->maxallocation = bytes; }

// Only records f on the closure; the closure's own function stays and still serves every call that
// does not take the direct path.
SQRESULT sqe_setfloatfunction(HSQUIRRELVM v, SQInteger idx, SQFLOATFUNCTION f) {
    const Value& o = Stk(v, idx);
    if (o._type != OT_NATIVECLOSURE) return Fail(v, "the object is not a nativeclosure");
    o.NativeClosure()->floatfunction = f;
    return SQ_OK;
}
