// The virtual machine: one per thread of execution, sharing SQSharedState.
#pragma once
#include "sq_state.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

constexpr SQInteger kSuspendMarker = -666;
constexpr SQInteger kMaxNestedCalls = 100;
constexpr SQInteger kMaxStackSize = 1 << 22;
constexpr size_t kMaxFrames = kMaxStackSize / 8;

enum class ExecMode { Call, ResumeGenerator, WakeupThread, WakeupThrow };

// The call frames of a VM. Frames live in fixed chunks that are never moved
// or freed while the VM runs, so a reference to a frame stays valid while
// calls push and pop others.
class FrameStack {
public:
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    SQCallFrame& back() { return *top_; }
    const SQCallFrame& back() const { return *top_; }
    SQCallFrame& operator[](size_t i) { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    const SQCallFrame& operator[](size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    // A new frame whose fields the caller sets; only the flags are reset.
    __attribute__((always_inline)) SQCallFrame& emplace() {
        if (size_ & (kChunk - 1)) {
            ++top_;  // same chunk as the previous top
            ++size_;
        } else {
            NextChunk();
        }
        top_->ntraps = 0;
        top_->root = false;
        top_->constructor = false;
        top_->plain = true;
        return *top_;
    }
    SQCallFrame& push_back(SQCallFrame&& f) {
        if ((size_ >> kShift) == chunks_.size()) chunks_.emplace_back(new SQCallFrame[kChunk]);
        top_ = &(*this)[size_++];
        *top_ = std::move(f);
        return *top_;
    }
    __attribute__((always_inline)) void pop_back() {
        top_->closure.SetNull();
        top_->generator.SetNull();
        size_--;
        if (size_ & (kChunk - 1))
            --top_;
        else
            top_ = size_ ? &(*this)[size_ - 1] : nullptr;
    }
    void clear() {
        while (size_) pop_back();
    }
    void NextChunk() {
        if ((size_ >> kShift) == chunks_.size()) chunks_.emplace_back(new SQCallFrame[kChunk]);
        top_ = &(*this)[size_++];
    }

private:
    static constexpr size_t kShift = 6;
    static constexpr size_t kChunk = size_t(1) << kShift;
    std::vector<std::unique_ptr<SQCallFrame[]>> chunks_;
    size_t size_ = 0;
    SQCallFrame* top_ = nullptr;
};

struct SQVM : SQCollectable {
    explicit SQVM(SQSharedState* ss);
    ~SQVM() override;
    void Mark(sqe::Marker& m) override;
    void Finalize() override;
    SQObjectType GetType() const override { return OT_THREAD; }
    void Init(SQVM* friendvm, SQInteger stacksize);

    // ---- stack
    std::vector<Value> stack;
    SQInteger top = 0;
    SQInteger stackbase = 0;
    bool EnsureStack(SQInteger needed) {
        return (needed <= (SQInteger)stack.size() && needed <= kMaxStackSize) || GrowStackChecked(needed);
    }
    bool GrowStackChecked(SQInteger needed);
    void Push(const Value& v) {
        if (top >= (SQInteger)stack.size()) {
            Value copy(v);  // `v` may be a slot of the stack about to move
            GrowStack(top + 1);
            stack[top++] = std::move(copy);
            return;
        }
        stack[top++] = v;
    }
    void Push(Value&& v) {
        if (top >= (SQInteger)stack.size()) GrowStack(top + 1);
        stack[top++] = std::move(v);
    }
    void Pop() { stack[--top].SetNull(); }
    void Pop(SQInteger n) {
        Value* p = stack.data() + top;
        Value* end = p - n;
        top -= n;
        while (p > end) (--p)->SetNull();
    }
    Value& StackAt(SQInteger idx) { return idx >= 0 ? stack[stackbase + idx - 1] : stack[top + idx]; }
    Value& Top() { return stack[top - 1]; }
    void GrowStack(SQInteger needed);

    // ---- calls
    FrameStack frames;
    std::vector<SQExceptionTrap> traps;
    SQOuter* openouters = nullptr;
    SQInteger nestedcalls = 0;
    SQInteger nmetamethodcalls = 0;
    bool suspended = false;
    SQInteger suspendtarget = -1;

    // Calls what is callable (closures, natives, classes) with `this` and the
    // arguments at stack[base .. base+nargs).
    bool Call(const Value& callee, SQInteger nargs, SQInteger base, Value& result, bool raiseerror) {
        if (callee._type == OT_CLOSURE) return Execute(callee, nargs, base, result, raiseerror);
        return CallOther(callee, nargs, base, result, raiseerror);
    }
    bool CallOther(const Value& callee, SQInteger nargs, SQInteger base, Value& result, bool raiseerror);
    bool Execute(const Value& callee, SQInteger nargs, SQInteger base, Value& result, bool raiseerror,
                 ExecMode mode = ExecMode::Call);
    bool CallMetaMethod(const Value& mm, SQInteger nargs, Value& result);
    bool CallNative(SQNativeClosure* nc, SQInteger nargs, SQInteger base, Value& result, bool& suspend);
    void CallErrorHandler(const Value& error);
    void CallDebugHook(SQInteger type, SQInteger line = 0, SQInteger forcedline = 0);
    void CloseOuters(SQInteger stackidx);
    // Everything a host call can leave half done when memory runs out.
    struct CallState {
        size_t frames, traps;
        SQInteger top, stackbase, nestedcalls, nmetamethodcalls;
    };
    CallState SaveCallState() const;
    void RestoreCallState(const CallState& s);
    SQOuter* FindOuter(SQInteger stackidx);

    // ---- object operations (language semantics). Inputs are taken by value:
    // a metamethod may grow the stack, which would leave references to stack
    // slots dangling.
    enum GetFlags { kGetNormal = 0, kGetRootFallback = 1, kGetRaw = 2, kGetNoDefaultDelegate = 4 };
    // Result 1 found, 0 not found (no error raised), -1 error raised.
    int GetImpl(Value self, Value key, Value& dest, int flags);
    bool Get(Value self, Value key, Value& dest, int flags);
    bool Set(Value self, Value key, Value val, bool rootfallback);
    bool NewSlot(Value self, Value key, Value val, bool bstatic);
    bool NewSlotA(Value self, Value key, Value val, Value attrs, bool bstatic, bool raw);
    bool DeleteSlot(Value self, Value key, Value& res);
    bool ToString(Value o, Value& res);
    bool TypeOf(Value o, Value& res);
    bool Clone(Value o, Value& res);
    bool ObjCmp(Value a, Value b, SQInteger& res);
    bool CmpOp(int op, Value a, Value b, bool& res);
    bool ArithOp(int op, Value a, Value b, Value& res);
    bool BitwiseOp(int op, const Value& a, const Value& b, Value& res);
    bool Negate(Value a, Value& res);
    bool StringCat(Value a, Value b, Value& res);
    // Concatenation of strings and numbers, read in place: nothing can run
    // meanwhile. 1 done, 0 when any part is something else, -1 error raised.
    int ConcatPlain(std::initializer_list<const Value*> parts, Value& res);
    bool GetDefaultDelegate(const Value& self, const Value& key, Value& dest);
    bool GetMetaMethod(const Value& obj, SQMetaMethod mm, Value& closure);
    bool CreateClassInstance(SQClass* cls, Value& inst, Value& ctor);
    bool NewClass(const Value& base, const Value& attrs, Value& result);
    bool InstanceOf(const Value& obj, const Value& cls, bool& res);
    bool In(const Value& key, const Value& obj);

    // ---- errors
    Value lasterror;
    bool Raise(const char* fmt, ...);
    bool RaiseValue(const Value& v) {
        lasterror = v;
        return false;
    }
    bool RaiseIndexError(const Value& key);
    bool RaiseCompareError(const Value& a, const Value& b);
    bool RaiseParamTypeError(SQInteger n, SQInteger mask, SQObjectType actual);

    // ---- per-VM settings
    Value roottable;
    Value errorhandler;
    Value debughook;
    SQDEBUGHOOK nativedebughook = nullptr;
    bool debughookrunning = false;
    // A debug hook is set: calls, returns and lines are reported.
    bool Hooked() const { return hooked; }
    bool hooked = false;
    void UpdateHooked() {
        hooked = nativedebughook || debughook._type == OT_CLOSURE || debughook._type == OT_NATIVECLOSURE;
    }
    SQUserPointer foreignptr = nullptr;
    SQRELEASEHOOK releasehook = nullptr;

    SQSharedState* shared() const { return ss; }
    SQString* Str(const char* s) { return ss->Str(s); }
    SQString* Str(const char* s, SQInteger len) { return ss->Str(s, len); }
    Value RootWeak();
};

inline Value::Value(SQVM* v) : Value(OT_THREAD, v) {}

namespace sqe {
// Text of a value the way print/tostring shows it, without metamethods.
std::string PrintableText(const Value& v);
// Text of a value as error messages quote it (strings verbatim, %.14g floats).
std::string ErrorText(const Value& v);
std::string FormatFloat(SQFloat f);
std::string FormatFloat14(double d);
const char* TypeName(const SQObject& o);
SQString* Concat(SQSharedState* ss, const char* a, SQInteger la, const char* b, SQInteger lb);
// `==`: same type and the same bits (strings are interned, floats are equal
// only when identical), or numbers of equal value.
inline bool IsEqual(const Value& a, const Value& b) {
    if (a._type == b._type) return a._unVal.pRefCounted == b._unVal.pRefCounted;
    if (a.IsNumeric() && b.IsNumeric()) return a.ToFloat() == b.ToFloat();
    return false;
}
// Parameter type checks of native closures (CAPI typemasks).
bool CompileTypemask(std::vector<SQInteger>& res, const char* typemask);
std::string TypemaskText(SQInteger mask);
void RegisterBaseLib(SQVM* v);
void InitDefaultDelegates(SQSharedState* ss, SQVM* v);
// Compiles source text into a closure; on failure sets the VM's last error.
bool Compile(SQVM* vm, SQLEXREADFUNC rd, SQUserPointer up, const char* sourcename, bool raiseerror,
             Value& out);
SQClosure* NewClosure(SQVM* vm, SQFunctionProto* proto);
bool WriteClosure(SQVM* vm, SQClosure* c, SQWRITEFUNC w, SQUserPointer up);
bool ReadClosure(SQVM* vm, SQREADFUNC r, SQUserPointer up, Value& out);
}  // namespace sqe
