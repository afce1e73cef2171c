// The interpreter loop, calls, frames, generators, outers and exceptions.
#include "sq_vm.h"

#include "sq_opcodes.h"

#include <cmath>

using namespace sqe;

SQVM::SQVM(SQSharedState* s) : SQCollectable(s) {}

SQVM::~SQVM() {
    if (releasehook) releasehook(foreignptr, 0);
    Finalize();
}

void SQVM::Init(SQVM* friendvm, SQInteger stacksize) {
    stack.resize(stacksize > 16 ? stacksize : 16);
    if (friendvm) {
        roottable = friendvm->roottable;
        errorhandler = friendvm->errorhandler;
        debughook = friendvm->debughook;
        nativedebughook = friendvm->nativedebughook;
    }
}

void SQVM::Mark(sqe::Marker& m) {
    for (auto& v : stack) m.Push(v);
    for (auto& f : frames) m.Push(f.closure);
    m.Push(roottable);
    m.Push(errorhandler);
    m.Push(debughook);
    m.Push(lasterror);
}

void SQVM::Finalize() {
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
    SQInteger size = (SQInteger)stack.size();
    while (size < needed) size *= 2;
    stack.resize(size);
    for (SQOuter* o = openouters; o; o = o->nextopen) o->valptr = &stack[o->stackidx];
}

bool SQVM::EnsureStack(SQInteger needed) {
    if (needed > kMaxStackSize) return Raise("stack overflow");
    if (needed > (SQInteger)stack.size()) GrowStack(needed);
    return true;
}

SQOuter* SQVM::FindOuter(SQInteger stackidx) {
    SQOuter** p = &openouters;
    while (*p && (*p)->stackidx > stackidx) p = &(*p)->nextopen;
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
    while (openouters && openouters->stackidx >= stackidx) {
        SQOuter* o = openouters;
        openouters = o->nextopen;
        o->value = *o->valptr;
        o->valptr = &o->value;
        o->nextopen = nullptr;
        sq_release_raw(o);
    }
}

void SQVM::CallErrorHandler(const Value& error) {
    if (errorhandler._type != OT_CLOSURE && errorhandler._type != OT_NATIVECLOSURE) return;
    Value handler = errorhandler;
    Value saved = lasterror;
    Push(roottable);
    Push(error);
    Value r;
    Call(handler, 2, top - 2, r, false);
    Pop(2);
    lasterror = saved;
}

void SQVM::CallDebugHook(SQInteger type, SQInteger line, SQInteger) {
    if (debughookrunning) return;
    if (!nativedebughook && debughook._type != OT_CLOSURE && debughook._type != OT_NATIVECLOSURE) return;
    if (frames.empty()) return;
    debughookrunning = true;
    const SQCallFrame& f = frames.back();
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
    if (nativedebughook) {
        nativedebughook(this, type, src, line, fname);
    } else {
        Value hook = debughook;
        Value saved = lasterror;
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
    explicit NestGuard(SQVM* v) : v_(v) { v_->nestedcalls++; }
    ~NestGuard() { v_->nestedcalls--; }
    SQVM* v_;
};

bool HookActive(SQVM* v) {
    return !v->debughookrunning &&
           (v->nativedebughook || v->debughook._type == OT_CLOSURE || v->debughook._type == OT_NATIVECLOSURE);
}
}  // namespace

bool SQVM::CallNative(SQNativeClosure* nc, SQInteger nargs, SQInteger newbase, Value& ret, bool& suspend) {
    suspend = false;
    SQInteger check = nc->nparamscheck;
    if ((check > 0 && nargs != check) || (check < 0 && nargs < -check)) return Raise("wrong number of parameters");
    SQInteger ntc = (SQInteger)nc->typecheck.size();
    for (SQInteger i = 0; i < ntc && i < nargs; i++) {
        SQInteger mask = nc->typecheck[i];
        SQObjectType t = stack[newbase + i]._type;
        if (mask != -1 && !(_RAW_TYPE(t) & mask)) return RaiseParamTypeError(i, mask, t);
    }
    if (nc->env) stack[newbase] = Value(nc->env->obj);
    SQInteger nouters = (SQInteger)nc->outers.size();
    if (!EnsureStack(newbase + nargs + nouters + 32)) return false;
    for (SQInteger i = 0; i < nouters; i++) stack[newbase + nargs + i] = nc->outers[i];
    SQInteger savedtop = top;
    SQInteger savedbase = stackbase;
    SQCallFrame f;
    f.closure = Value(nc);
    f.base = newbase;
    f.prevtop = savedtop;
    frames.push_back(std::move(f));
    stackbase = newbase;
    top = newbase + nargs + nouters;
    if (HookActive(this)) CallDebugHook('c', -1);
    nestedcalls++;
    SQInteger r = nc->function(this);
    nestedcalls--;
    bool ok = true;
    if (r == kSuspendMarker) {
        suspend = true;
        ret = top > newbase ? stack[top - 1] : Value();
    } else if (r < 0) {
        ok = false;
    } else if (r > 0) {
        ret = stack[top - 1];
    } else {
        ret.SetNull();
    }
    if (HookActive(this)) CallDebugHook('r', -1);
    for (SQInteger i = newbase; i < top; i++) stack[i].SetNull();
    top = savedtop;
    stackbase = savedbase;
    frames.pop_back();
    return ok;
}

bool SQVM::Call(const Value& callee, SQInteger nargs, SQInteger base, Value& result, bool raiseerror) {
    switch (callee._type) {
    case OT_CLOSURE: return Execute(callee, nargs, base, result, raiseerror);
    case OT_NATIVECLOSURE: {
        bool suspend;
        return CallNative(callee.NativeClosure(), nargs, base, result, suspend);
    }
    case OT_CLASS: {
        Value inst, ctor;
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
    if (v._type == OT_WEAKREF) v = Value(v.WeakRef()->obj);
}

SQClosure* sqe::NewClosure(SQVM* vm, SQFunctionProto* proto) {
    SQWeakRef* root = vm->roottable._type == OT_TABLE ? vm->roottable.Table()->GetWeakRef(OT_TABLE) : nullptr;
    return SQClosure::Create(vm->ss, proto, root);
}

namespace {

enum class StartResult { Error, Pushed, Done };

}  // namespace

// Frame set-up for a script closure whose `this` and arguments are at
// stack[newbase .. newbase+nargs).
static StartResult StartCall(SQVM* v, SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger newbase,
                             bool root, Value* generatorout) {
    SQFunctionProto* proto = closure->proto;
    SQInteger nparams = (SQInteger)proto->parameters.size();
    if (proto->varparams) {
        SQInteger named = nparams - 1;
        if (nargs < named) {
            v->Raise("wrong number of parameters");
            return StartResult::Error;
        }
        SQInteger nvar = nargs - named;
        SQArray* arr = SQArray::Create(v->ss, nvar);
        Value av(arr);
        for (SQInteger i = 0; i < nvar; i++) {
            arr->values[i] = std::move(v->stack[newbase + named + i]);
        }
        if (!v->EnsureStack(newbase + proto->stacksize)) return StartResult::Error;
        v->stack[newbase + named] = std::move(av);
    } else if (nargs != nparams) {
        SQInteger ndef = proto->ndefaultparams;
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
    if (closure->env) v->stack[newbase] = Value(closure->env->obj);
    if (v->frames.size() > (size_t)kMaxStackSize / 8) {
        v->Raise("stack overflow");
        return StartResult::Error;
    }
    SQCallFrame f;
    f.closure = Value(closure);
    f.ip = proto->code.data();
    f.literals = proto->literals.data();
    f.base = newbase;
    f.prevtop = v->top;
    f.target = target;
    f.root = root;
    if (proto->generator) {
        SQGenerator* g = new SQGenerator(v->ss, f.closure);
        Value gv(g);
        g->stack.resize(proto->stacksize);
        for (SQInteger i = 0; i < proto->stacksize; i++) g->stack[i] = std::move(v->stack[newbase + i]);
        g->frame = std::move(f);
        *generatorout = gv;
        return StartResult::Done;
    }
    v->frames.push_back(std::move(f));
    v->top = newbase + proto->stacksize;
    if (HookActive(v)) v->CallDebugHook('c', proto->firstline);
    return StartResult::Pushed;
}

// Pops the innermost script frame: closes its outers, drops its traps and
// clears its registers so nothing it referenced is kept alive.
static void LeaveFrame(SQVM* v) {
    SQCallFrame& ci = v->frames.back();
    v->CloseOuters(ci.base);
    if (ci.ntraps) v->traps.resize(v->traps.size() - ci.ntraps);
    SQInteger end = v->top;
    for (SQInteger i = ci.base; i < end; i++) v->stack[i].SetNull();
    bool root = ci.root;
    SQInteger prevtop = ci.prevtop;
    v->frames.pop_back();
    if (root || v->frames.empty() || v->frames.back().closure._type != OT_CLOSURE) {
        v->top = prevtop;
    } else {
        const SQCallFrame& caller = v->frames.back();
        v->top = caller.base + caller.closure.Closure()->proto->stacksize;
    }
}

static bool ResumeGenerator(SQVM* v, SQGenerator* g, SQInteger target, bool root) {
    if (g->state == SQGenerator::Dead) return v->Raise("resuming dead generator");
    if (g->state == SQGenerator::Running) return v->Raise("resuming active generator");
    SQInteger newbase = v->top;
    SQInteger size = (SQInteger)g->stack.size();
    if (!v->EnsureStack(newbase + size)) return false;
    for (SQInteger i = 0; i < size; i++) v->stack[newbase + i] = std::move(g->stack[i]);
    g->stack.clear();
    SQInteger frameidx = (SQInteger)v->frames.size();
    for (auto& t : g->traps) {
        SQExceptionTrap nt = t;
        nt.stackbase = newbase;
        nt.frameidx = frameidx;
        v->traps.push_back(nt);
    }
    SQCallFrame f = g->frame;
    f.base = newbase;
    f.prevtop = v->top;
    f.target = target;
    f.root = root;
    f.generator = true;
    f.ntraps = (SQInteger)g->traps.size();
    g->traps.clear();
    v->frames.push_back(std::move(f));
    v->top = newbase + size;
    g->state = SQGenerator::Running;
    return true;
}

bool SQVM::Resume(SQGenerator* gen, Value& result) {
    Value gv(gen);
    return Execute(gv, 0, top, result, false, ExecMode::ResumeGenerator);
}

// Generators currently running, innermost last (parallel to their frames).
namespace {
struct RunningGenerator {
    SQGenerator* gen;
    SQInteger frameidx;
};
thread_local std::vector<RunningGenerator>* runninggens = nullptr;
std::vector<RunningGenerator>& RunningGens() {
    if (!runninggens) runninggens = new std::vector<RunningGenerator>();
    return *runninggens;
}
}  // namespace

SQVM::CallState SQVM::SaveCallState() const {
    return CallState{frames.size(), traps.size(), RunningGens().size(), top, stackbase, nestedcalls, nmetamethodcalls};
}

void SQVM::RestoreCallState(const CallState& s) {
    while (frames.size() > s.frames) {
        CloseOuters(frames.back().base);
        frames.pop_back();
    }
    if (traps.size() > s.traps) traps.resize(s.traps);
    std::vector<RunningGenerator>& gens = RunningGens();
    while (gens.size() > s.generators) {
        gens.back().gen->Kill();
        gens.pop_back();
    }
    for (SQInteger i = s.top; i < (SQInteger)stack.size() && i < top; i++) stack[i].SetNull();
    top = s.top;
    stackbase = s.stackbase;
    nestedcalls = s.nestedcalls;
    nmetamethodcalls = s.nmetamethodcalls;
    suspended = false;
}

#define RELOAD() R = stack.data() + ci->base
#define CI() (ci = &frames.back())
#define THROW() goto exception_trap

bool SQVM::Execute(const Value& callee, SQInteger nargs, SQInteger base, Value& outres, bool raiseerror,
                   ExecMode mode) {
    if (nestedcalls >= 2 * kMaxNestedCalls) return Raise("Native stack overflow");
    if (ss->instructionbudget >= 0 && --ss->instructionbudget < 0) return Raise("instruction budget exhausted");
    NestGuard nest(this);
    SQInteger trapsbase = (SQInteger)traps.size();
    SQInteger framesbase = (SQInteger)frames.size();
    std::vector<RunningGenerator>& gens = RunningGens();
    size_t gensbase = gens.size();

    switch (mode) {
    case ExecMode::Call: {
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
        gens.push_back(RunningGenerator{g, (SQInteger)frames.size() - 1});
        break;
    }
    case ExecMode::WakeupThread:
    case ExecMode::WakeupThrow: {
        framesbase = 0;
        trapsbase = 0;
        suspended = false;
        SQCallFrame& f = frames.back();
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

    for (;;) {
        {
        const SQInstruction& i = *ip++;
        ci->ip = ip;
        switch (i.op) {
        case OP_LINE:
            if (HookActive(this)) {
                CallDebugHook('l', i.d);
                RELOAD();
            }
            continue;
        case OP_LOADNULLS:
            for (int32_t k = 0; k < i.d; k++) R[i.a + k].SetNull();
            continue;
        case OP_LOAD: R[i.a] = ci->literals[i.d]; continue;
        case OP_LOADINT: R[i.a].SetInt(i.d); continue;
        case OP_LOADFLOAT: {
            SQFloat f;
            memcpy(&f, &i.d, 4);
            R[i.a].SetFloat(f);
            continue;
        }
        case OP_LOADBOOL: R[i.a].SetBool(i.d != 0); continue;
        case OP_LOADROOT: R[i.a] = RootWeak(); continue;
        case OP_MOVE: R[i.a] = R[i.b]; continue;
        case OP_GETOUTER: R[i.a] = *ci->closure.Closure()->outers[i.d].Outer()->valptr; continue;
        case OP_SETOUTER: {
            *ci->closure.Closure()->outers[i.d].Outer()->valptr = R[i.b];
            if (i.a != kNoReg) R[i.a] = R[i.b];
            continue;
        }
        case OP_GETK: {
            const Value& obj = R[i.b];
            const Value& key = ci->literals[i.d];
            if (obj._type == OT_TABLE) {
                SQTable::Node* n = obj.Table()->FindStr(key.Str());
                if (n && n->val._type != OT_WEAKREF) {
                    R[i.a] = n->val;
                    continue;
                }
            } else if (obj._type == OT_INSTANCE) {
                SQInstance* inst = obj.Instance();
                SQTable::Node* n = inst->cls->members->FindStr(key.Str());
                if (n) {
                    SQInteger m = n->val.Int();
                    const Value& v = (m & kMemberField) ? inst->values[m & kMemberIndexMask]
                                                        : inst->cls->methods[m & kMemberIndexMask].val;
                    if (v._type != OT_WEAKREF) {
                        R[i.a] = v;
                        continue;
                    }
                }
            }
            Value tmp;
            if (!Get(obj, key, tmp, i.b == 0 ? kGetRootFallback : 0)) THROW();
            RELOAD();
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_GET: {
            Value tmp;
            if (!Get(R[i.b], R[i.c], tmp, i.b == 0 ? kGetRootFallback : 0)) THROW();
            RELOAD();
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_SET: {
            const Value& obj = R[i.b];
            const Value& key = R[i.c];
            if (obj._type == OT_TABLE && key._type == OT_STRING) {
                SQTable::Node* n = obj.Table()->FindStr(key.Str());
                if (n) {
                    n->val = R[i.d];
                    if (i.a != kNoReg) R[i.a] = R[i.d];
                    continue;
                }
            } else if (obj._type == OT_INSTANCE && key._type == OT_STRING) {
                SQInstance* inst = obj.Instance();
                SQTable::Node* n = inst->cls->members->FindStr(key.Str());
                if (n && (n->val.Int() & kMemberField)) {
                    inst->values[n->val.Int() & kMemberIndexMask] = R[i.d];
                    if (i.a != kNoReg) R[i.a] = R[i.d];
                    continue;
                }
            }
            Value val = R[i.d];
            if (!Set(R[i.b], R[i.c], val, i.b == 0)) THROW();
            RELOAD();
            if (i.a != kNoReg) R[i.a] = std::move(val);
            continue;
        }
        case OP_NEWSLOT: {
            Value val = R[i.d];
            if (!NewSlot(R[i.b], R[i.c], val, false)) THROW();
            RELOAD();
            if (i.a != kNoReg) R[i.a] = std::move(val);
            continue;
        }
        case OP_NEWSLOTA: {
            Value attrs = (i.a & kNewSlotAttributes) ? R[i.c - 1] : Value();
            if (!NewSlotA(R[i.b], R[i.c], R[i.d], attrs, (i.a & kNewSlotStatic) != 0, false)) THROW();
            RELOAD();
            continue;
        }
        case OP_DELETE: {
            Value tmp;
            if (!DeleteSlot(R[i.b], R[i.c], tmp)) THROW();
            RELOAD();
            R[i.a] = std::move(tmp);
            continue;
        }
#define ARITH_INT_FAST(OPNAME, EXPR)                                                      \
    case OP_##OPNAME: {                                                                   \
        const Value& x = R[i.b];                                                          \
        const Value& y = R[i.c];                                                          \
        if (x._type == OT_INTEGER && y._type == OT_INTEGER) {                            \
            uint32_t a_ = (uint32_t)x.Int(), b_ = (uint32_t)y.Int();                      \
            R[i.a].SetInt((SQInteger)(EXPR));                                             \
            continue;                                                                     \
        }                                                                                 \
        Value tmp;                                                                        \
        if (!ArithOp(OP_##OPNAME, x, y, tmp)) THROW();                                   \
        RELOAD();                                                                         \
        R[i.a] = std::move(tmp);                                                          \
        continue;                                                                         \
    }
            ARITH_INT_FAST(ADD, a_ + b_)
            ARITH_INT_FAST(SUB, a_ - b_)
            ARITH_INT_FAST(MUL, a_ * b_)
#undef ARITH_INT_FAST
        case OP_DIV:
        case OP_MOD: {
            Value tmp;
            if (!ArithOp(i.op, R[i.b], R[i.c], tmp)) THROW();
            RELOAD();
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_ADDI: {
            const Value& x = R[i.b];
            if (x._type == OT_INTEGER) {
                uint32_t imm = i.c ? 0u - (uint32_t)i.d : (uint32_t)i.d;
                R[i.a].SetInt((SQInteger)((uint32_t)x.Int() + imm));
                continue;
            }
            Value tmp;
            if (!ArithOp(i.c ? OP_SUB : OP_ADD, x, Value((SQInteger)i.d), tmp)) THROW();
            RELOAD();
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_BAND:
        case OP_BOR:
        case OP_BXOR:
        case OP_SHL:
        case OP_SHR:
        case OP_USHR: {
            const Value& x = R[i.b];
            const Value& y = R[i.c];
            if (x._type == OT_INTEGER && y._type == OT_INTEGER) {
                uint32_t a_ = (uint32_t)x.Int(), b_ = (uint32_t)y.Int();
                SQInteger r;
                switch (i.op) {
                case OP_BAND: r = (SQInteger)(a_ & b_); break;
                case OP_BOR: r = (SQInteger)(a_ | b_); break;
                case OP_BXOR: r = (SQInteger)(a_ ^ b_); break;
                case OP_SHL: r = (SQInteger)(a_ << (b_ & 31)); break;
                case OP_SHR: r = x.Int() >> (b_ & 31); break;
                default: r = (SQInteger)(a_ >> (b_ & 31)); break;
                }
                R[i.a].SetInt(r);
                continue;
            }
            Value tmp;
            if (!BitwiseOp(i.op, x, y, tmp)) THROW();
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_BNOT:
            if (R[i.b]._type != OT_INTEGER) {
                Raise("attempt to perform a bitwise op on a %s", TypeName(R[i.b]));
                THROW();
            }
            R[i.a].SetInt(~R[i.b].Int());
            continue;
        case OP_NEG: {
            Value tmp;
            if (!Negate(R[i.b], tmp)) THROW();
            RELOAD();
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_NOT: R[i.a].SetBool(R[i.b].IsFalse()); continue;
        case OP_EQ: R[i.a].SetBool(IsEqual(R[i.b], R[i.c])); continue;
        case OP_NE: R[i.a].SetBool(!IsEqual(R[i.b], R[i.c])); continue;
        case OP_LT:
        case OP_LE:
        case OP_GT:
        case OP_GE: {
            const Value& x = R[i.b];
            const Value& y = R[i.c];
            bool res;
            if (x._type == OT_INTEGER && y._type == OT_INTEGER) {
                SQInteger a_ = x.Int(), b_ = y.Int();
                switch (i.op) {
                case OP_LT: res = a_ < b_; break;
                case OP_LE: res = a_ <= b_; break;
                case OP_GT: res = a_ > b_; break;
                default: res = a_ >= b_; break;
                }
            } else {
                if (!CmpOp(i.op, x, y, res)) THROW();
                RELOAD();
            }
            R[i.a].SetBool(res);
            continue;
        }
        case OP_CMP3: {
            SQInteger r;
            if (!ObjCmp(R[i.b], R[i.c], r)) THROW();
            RELOAD();
            R[i.a].SetInt(r);
            continue;
        }
        case OP_JMP:
            ip += i.d;
            if (i.d < 0 && ss->instructionbudget >= 0 && --ss->instructionbudget < 0) {
                Raise("instruction budget exhausted");
                THROW();
            }
            continue;
        case OP_JZ:
            if (R[i.b].IsFalse()) ip += i.d;
            continue;
        case OP_JNZ:
            if (!R[i.b].IsFalse()) ip += i.d;
            continue;
        case OP_JNLT:
        case OP_JNLE:
        case OP_JNGT:
        case OP_JNGE: {
            const Value& x = R[i.b];
            const Value& y = R[i.c];
            bool res;
            if (x._type == OT_INTEGER && y._type == OT_INTEGER) {
                SQInteger a_ = x.Int(), b_ = y.Int();
                switch (i.op) {
                case OP_JNLT: res = a_ < b_; break;
                case OP_JNLE: res = a_ <= b_; break;
                case OP_JNGT: res = a_ > b_; break;
                default: res = a_ >= b_; break;
                }
            } else {
                int op = OP_LT + (i.op - OP_JNLT);
                if (!CmpOp(op, x, y, res)) THROW();
                RELOAD();
            }
            if (!res) ip += i.d;
            continue;
        }
        case OP_JNEQ:
            if (!IsEqual(R[i.b], R[i.c])) ip += i.d;
            continue;
        case OP_JNNE:
            if (IsEqual(R[i.b], R[i.c])) ip += i.d;
            continue;
        case OP_AND:
            if (R[i.b].IsFalse()) {
                R[i.a] = R[i.b];
                ip += i.d;
            }
            continue;
        case OP_OR:
            if (!R[i.b].IsFalse()) {
                R[i.a] = R[i.b];
                ip += i.d;
            }
            continue;
        case OP_PREPCALL:
        case OP_PREPCALLK: {
            Value obj = R[i.b];
            Value tmp;
            if (i.op == OP_PREPCALLK) {
                const Value& key = ci->literals[i.d];
                bool done = false;
                if (obj._type == OT_TABLE) {
                    SQTable::Node* n = obj.Table()->FindStr(key.Str());
                    if (n && n->val._type != OT_WEAKREF) {
                        tmp = n->val;
                        done = true;
                    }
                } else if (obj._type == OT_INSTANCE) {
                    SQInstance* inst = obj.Instance();
                    SQTable::Node* n = inst->cls->members->FindStr(key.Str());
                    if (n) {
                        SQInteger m = n->val.Int();
                        const Value& v = (m & kMemberField) ? inst->values[m & kMemberIndexMask]
                                                            : inst->cls->methods[m & kMemberIndexMask].val;
                        if (v._type != OT_WEAKREF) {
                            tmp = v;
                            done = true;
                        }
                    }
                }
                if (!done) {
                    if (!Get(obj, key, tmp, i.b == 0 ? kGetRootFallback : 0)) THROW();
                    RELOAD();
                }
            } else {
                Value key = R[i.c];
                if (!Get(obj, key, tmp, i.b == 0 ? kGetRootFallback : 0)) THROW();
                RELOAD();
            }
            R[i.a + 1] = std::move(obj);
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_CALL:
        case OP_TAILCALL: {
            Value fn = R[i.b];
            SQInteger nargs_ = i.d;
            if (ss->instructionbudget >= 0 && --ss->instructionbudget < 0) {
                Raise("instruction budget exhausted");
                THROW();
            }
            SQInteger newbase = ci->base + i.c;
            switch (fn._type) {
            case OT_CLOSURE: {
                if (i.op == OP_TAILCALL && !ci->generator && !ci->constructor && !fn.Closure()->proto->generator) {
                    SQInteger base_ = ci->base;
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
                        continue;
                    }
                    CI();
                    RELOAD();
                    ip = ci->ip;
                    continue;
                }
                Value gen;
                StartResult r = StartCall(this, fn.Closure(), i.a, nargs_, newbase, false, &gen);
                if (r == StartResult::Error) {
                    RELOAD();
                    THROW();
                }
                if (r == StartResult::Done) {
                    RELOAD();
                    for (SQInteger k = newbase; k < newbase + nargs_; k++) stack[k].SetNull();
                    R[i.a] = std::move(gen);
                    continue;
                }
                CI();
                RELOAD();
                ip = ci->ip;
                continue;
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
                    suspendtarget = i.a;
                    outres = ret;
                    return true;
                }
                R[i.a] = std::move(ret);
                continue;
            }
            case OT_CLASS: {
                Value inst, ctor;
                CreateClassInstance(fn.Class(), inst, ctor);
                stack[newbase] = inst;
                if (ctor._type == OT_CLOSURE) {
                    Value gen;
                    StartResult r = StartCall(this, ctor.Closure(), i.a, nargs_, newbase, false, &gen);
                    if (r == StartResult::Error) {
                        RELOAD();
                        THROW();
                    }
                    if (r == StartResult::Pushed) {
                        frames.back().constructor = true;
                        CI();
                        RELOAD();
                        ip = ci->ip;
                    } else {
                        RELOAD();
                        R[i.a] = inst;
                    }
                } else if (ctor._type == OT_NATIVECLOSURE) {
                    Value ret;
                    bool suspend;
                    if (!CallNative(ctor.NativeClosure(), nargs_, newbase, ret, suspend)) {
                        RELOAD();
                        THROW();
                    }
                    RELOAD();
                    R[i.a] = inst;
                } else {
                    for (SQInteger k = newbase; k < newbase + nargs_; k++) stack[k].SetNull();
                    R[i.a] = inst;
                }
                continue;
            }
            case OT_TABLE:
            case OT_USERDATA:
            case OT_INSTANCE: {
                Value closure;
                if (GetMetaMethod(fn, MT_CALL, closure)) {
                    Push(fn);
                    for (SQInteger k = 0; k < nargs_; k++) Push(Value(stack[newbase + k]));
                    Value ret;
                    if (!CallMetaMethod(closure, nargs_ + 1, ret)) {
                        RELOAD();
                        THROW();
                    }
                    RELOAD();
                    R[i.a] = std::move(ret);
                    continue;
                }
                Raise("attempt to call '%s'", TypeName(fn));
                THROW();
            }
            default:
                Raise("attempt to call '%s'", TypeName(fn));
                THROW();
            }
        }
        case OP_RETURN:
        case OP_YIELD: {
            Value ret = ci->constructor ? R[0] : (i.a == kNoReg ? Value() : R[i.a]);
            bool isgen = ci->generator;
            SQInteger target = ci->target;
            bool root = ci->root;
            if (isgen) {
                RunningGenerator rg = gens.back();
                gens.pop_back();
                SQGenerator* g = rg.gen;
                if (i.op == OP_YIELD) {
                    CloseOuters(ci->base);
                    SQInteger size = ci->closure.Closure()->proto->stacksize;
                    g->stack.resize(size);
                    for (SQInteger k = 0; k < size; k++) g->stack[k] = std::move(stack[ci->base + k]);
                    g->traps.assign(traps.end() - ci->ntraps, traps.end());
                    g->frame = *ci;
                    g->state = SQGenerator::Suspended;
                } else {
                    g->Kill();
                }
            } else if (i.op == OP_YIELD) {
                Raise("yield outside a generator");
                THROW();
            }
            if (HookActive(this)) CallDebugHook('r', 0);
            LeaveFrame(this);
            if (root) {
                outres = std::move(ret);
                return true;
            }
            CI();
            RELOAD();
            ip = ci->ip;
            if (target >= 0) R[target] = std::move(ret);
            continue;
        }
        case OP_CLOSURE: {
            SQClosure* parent = ci->closure.Closure();
            SQFunctionProto* proto = parent->proto->functions[i.d].Proto();
            SQClosure* c = NewClosure(this, proto);
            Value cv(c);
            SQInteger nouters = (SQInteger)proto->outervalues.size();
            for (SQInteger k = 0; k < nouters; k++) {
                const SQOuterVarInfo& ov = proto->outervalues[k];
                if (ov.fromlocal)
                    c->outers[k] = Value(FindOuter(ci->base + ov.src));
                else
                    c->outers[k] = parent->outers[ov.src];
            }
            for (SQInteger k = 0; k < proto->ndefaultparams; k++) c->defaults[k] = R[i.b + k];
            R[i.a] = std::move(cv);
            continue;
        }
        case OP_NEWTABLE: R[i.a] = Value(SQTable::Create(ss, i.d)); continue;
        case OP_NEWARRAY: {
            SQArray* a = SQArray::Create(ss, 0);
            a->values.reserve(i.d);
            R[i.a] = Value(a);
            continue;
        }
        case OP_APPENDARRAY: R[i.a].Array()->values.push_back(R[i.b]); continue;
        case OP_NEWCLASS: {
            Value base_ = i.b == kNoReg ? Value() : R[i.b];
            Value attrs = i.c == kNoReg ? Value() : R[i.c];
            Value cls;
            if (!NewClass(base_, attrs, cls)) THROW();
            RELOAD();
            R[i.a] = std::move(cls);
            continue;
        }
        case OP_CLONE: {
            Value tmp;
            if (!Clone(R[i.b], tmp)) THROW();
            RELOAD();
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_TYPEOF: {
            Value tmp;
            if (!TypeOf(R[i.b], tmp)) THROW();
            RELOAD();
            R[i.a] = std::move(tmp);
            continue;
        }
        case OP_INSTANCEOF: {
            bool res;
            if (!InstanceOf(R[i.b], R[i.c], res)) THROW();
            R[i.a].SetBool(res);
            continue;
        }
        case OP_IN: R[i.a].SetBool(In(R[i.b], R[i.c])); continue;
        case OP_INCL: {
            Value& v = R[i.b];
            SQInteger delta = (int8_t)(i.d & 0xFF);
            bool postfix = (i.d & 0x100) != 0;
            if (v._type == OT_INTEGER) {
                SQInteger old = v.Int();
                SQInteger nv = (SQInteger)((uint32_t)old + (uint32_t)delta);
                v.SetInt(nv);
                R[i.a].SetInt(postfix ? old : nv);
                continue;
            }
            Value old = v;
            Value nv;
            if (!ArithOp(OP_ADD, old, Value(delta), nv)) THROW();
            RELOAD();
            R[i.b] = nv;
            R[i.a] = postfix ? old : nv;
            continue;
        }
        case OP_INC: {
            SQInteger delta = (int8_t)(i.d & 0xFF);
            bool postfix = (i.d & 0x100) != 0;
            Value obj = R[i.b];
            Value key = R[i.c];
            Value old, nv;
            if (!Get(obj, key, old, 0)) THROW();
            if (!ArithOp(OP_ADD, old, Value(delta), nv)) THROW();
            if (!Set(obj, key, nv, false)) THROW();
            RELOAD();
            R[i.a] = postfix ? old : nv;
            continue;
        }
        case OP_COMPARITH: {
            int op = i.d >> 16;
            Value obj = R[i.b];
            Value key = R[i.c];
            Value val = R[i.d & 0xFFFF];
            Value old, nv;
            if (!Get(obj, key, old, 0)) THROW();
            if (!ArithOp(op, old, val, nv)) THROW();
            if (!Set(obj, key, nv, false)) THROW();
            RELOAD();
            R[i.a] = std::move(nv);
            continue;
        }
        case OP_GETBASE: {
            SQClass* b = ci->closure.Closure()->base;
            if (b)
                R[i.a] = Value(b);
            else
                R[i.a].SetNull();
            continue;
        }
        case OP_FOREACH: {
            Value container = R[i.a];
            Value& iter = R[i.a + 1];
            switch (container._type) {
            case OT_ARRAY: {
                SQInteger idx = iter._type == OT_NULL ? 0 : iter.Int();
                SQArray* arr = container.Array();
                if (idx >= arr->Size()) {
                    ip += i.d;
                    continue;
                }
                R[i.b].SetInt(idx);
                Value v = arr->values[idx];
                RealValue_(v);
                R[i.c] = std::move(v);
                R[i.a + 1].SetInt(idx + 1);
                ip++;  // skip POSTFOREACH
                continue;
            }
            case OT_TABLE: {
                SQInteger idx = iter._type == OT_NULL ? 0 : iter.Int();
                Value k, v;
                SQInteger next = container.Table()->Next(idx, k, v);
                if (next < 0) {
                    ip += i.d;
                    continue;
                }
                RealValue_(v);
                R[i.b] = std::move(k);
                R[i.c] = std::move(v);
                R[i.a + 1].SetInt(next);
                ip++;
                continue;
            }
            case OT_CLASS: {
                SQInteger idx = iter._type == OT_NULL ? 0 : iter.Int();
                Value k, v;
                SQInteger next = container.Class()->Next(idx, k, v);
                if (next < 0) {
                    ip += i.d;
                    continue;
                }
                RealValue_(v);
                R[i.b] = std::move(k);
                R[i.c] = std::move(v);
                R[i.a + 1].SetInt(next);
                ip++;
                continue;
            }
            case OT_STRING: {
                SQInteger idx = iter._type == OT_NULL ? 0 : iter.Int();
                SQString* s = container.Str();
                if (idx >= s->len) {
                    ip += i.d;
                    continue;
                }
                R[i.b].SetInt(idx);
                R[i.c].SetInt((signed char)s->data[idx]);
                R[i.a + 1].SetInt(idx + 1);
                ip++;
                continue;
            }
            case OT_INSTANCE:
            case OT_USERDATA: {
                Value closure;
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
                    ip += i.d;
                    continue;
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
                R[i.a + 1] = next;
                R[i.b] = std::move(next);
                R[i.c] = std::move(v);
                ip++;
                continue;
            }
            case OT_GENERATOR: {
                SQGenerator* g = container.Generator();
                if (g->state == SQGenerator::Dead) {
                    ip += i.d;
                    continue;
                }
                SQInteger idx = iter._type == OT_NULL ? 0 : iter.Int();
                R[i.b].SetInt(idx);
                R[i.a + 1].SetInt(idx + 1);
                if (!ResumeGenerator(this, g, i.c, false)) THROW();
                gens.push_back(RunningGenerator{g, (SQInteger)frames.size() - 1});
                CI();
                RELOAD();
                ip = ci->ip;
                continue;
            }
            default:
                Raise("cannot iterate %s", TypeName(container));
                THROW();
            }
        }
        case OP_POSTFOREACH:
            if (R[i.a]._type == OT_GENERATOR && R[i.a].Generator()->state == SQGenerator::Dead) ip += i.d;
            continue;
        case OP_RESUME: {
            if (R[i.b]._type != OT_GENERATOR) {
                Raise("trying to resume a '%s',only genenerator can be resumed", TypeName(R[i.b]));
                THROW();
            }
            Value g = R[i.b];
            if (!ResumeGenerator(this, g.Generator(), i.a, false)) THROW();
            gens.push_back(RunningGenerator{g.Generator(), (SQInteger)frames.size() - 1});
            CI();
            RELOAD();
            ip = ci->ip;
            continue;
        }
        case OP_THROW: lasterror = R[i.a]; THROW();
        case OP_PUSHTRAP:
            traps.push_back(SQExceptionTrap{ci->base, (SQInteger)frames.size() - 1, ip + i.d, i.a});
            ci->ntraps++;
            continue;
        case OP_POPTRAP:
            traps.resize(traps.size() - i.d);
            ci->ntraps -= i.d;
            continue;
        case OP_CLOSE: CloseOuters(ci->base + i.a); continue;
        default: Raise("invalid instruction"); THROW();
        }
        }

    exception_trap : {
        Value error = lasterror;
        SQInteger owntraps = (SQInteger)traps.size() - trapsbase;
        if (ss->notifyallexceptions || (owntraps == 0 && raiseerror)) {
            CallErrorHandler(error);
        }
        if (owntraps > 0) {
            SQExceptionTrap trap = traps.back();
            while ((SQInteger)frames.size() - 1 > trap.frameidx) {
                if (frames.back().generator) {
                    gens.back().gen->Kill();
                    gens.pop_back();
                }
                LeaveFrame(this);
            }
            traps.pop_back();
            CI();
            ci->ntraps--;
            top = ci->base + ci->closure.Closure()->proto->stacksize;
            RELOAD();
            ip = trap.catchip;
            ci->ip = ip;
            R[trap.target] = error;
            continue;
        }
        while ((SQInteger)frames.size() > framesbase) {
            if (frames.back().generator && gens.size() > gensbase) {
                gens.back().gen->Kill();
                gens.pop_back();
            }
            LeaveFrame(this);
        }
        lasterror = error;
        return false;
    }
    }
}
