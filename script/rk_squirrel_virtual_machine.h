#pragma once
// The program's layer over the Squirrel engine: a VirtualMachine that owns
// one engine instance and compiles, runs and calls script code; guarded
// engine calls that throw instead of returning failure codes; held values;
// host functions callable from scripts; and exceptions that describe compile
// errors, run-time errors with the script's call stack, and misused values.
//
// Stack discipline: every composite operation records the stack top, runs
// its pushers (each pushes exactly one value), makes the engine call and
// sets the top back, plus one when it leaves a result, also when anything
// throws on the way.

#include "rk_exception.h"
#include "squirrel.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace RkSquirrel {

// "Null", "Integer", ... for messages and call stacks.
std::string GetTypeName(SQObjectType type);
bool HasSlots(SQObjectType type);
bool IsCallable(SQObjectType type);

class Exception : public RkException {
public:
    virtual std::string GetMessageText() const;
};

class InternalException : public RkInternalExceptionOf<Exception> {
public:
    using RkInternalExceptionOf<Exception>::RkInternalExceptionOf;
    std::string GetMessageText() const override;
};

class NativeAPIException : public Exception {
public:
    NativeAPIException(std::string callName, std::string message)
        : callName_(std::move(callName)), message_(std::move(message)) {}
    const std::string& GetCallName() const { return callName_; }
    const std::string& GetMessage() const { return message_; }
    std::string GetDebugText() const override;
    std::string GetMessageText() const override;

private:
    std::string callName_;
    std::string message_;
};

class ObjectTypeException : public Exception {
public:
    ObjectTypeException(SQObjectType actual, SQObjectType required) : actual_(actual), required_(required) {}
    SQObjectType GetActualType() const { return actual_; }
    SQObjectType GetRequiredType() const { return required_; }
    std::string GetDebugText() const override;
    std::string GetMessageText() const override;

private:
    SQObjectType actual_;
    SQObjectType required_;
};

// Throws ObjectTypeException when the two differ.
void RequireType(SQObjectType actual, SQObjectType required);

class ObjectHasNotSlotException : public Exception {
public:
    explicit ObjectHasNotSlotException(SQObjectType actual) : actual_(actual) {}
    std::string GetDebugText() const override;
    std::string GetMessageText() const override;

private:
    SQObjectType actual_;
};

class GetOperationException : public Exception {
public:
    explicit GetOperationException(std::string keyText) : keyText_(std::move(keyText)) {}
    const std::string& GetKeyText() const { return keyText_; }
    std::string GetDebugText() const override;
    std::string GetMessageText() const override;

private:
    std::string keyText_;
};

class SetOperationException : public Exception {
public:
    explicit SetOperationException(std::string keyText) : keyText_(std::move(keyText)) {}
    std::string GetDebugText() const override;
    std::string GetMessageText() const override;

private:
    std::string keyText_;
};

class FileExecutionException : public Exception {
public:
    explicit FileExecutionException(std::string path) : path_(std::move(path)) {}
    const std::string& GetPath() const { return path_; }
    std::string GetDebugText() const override;
    std::string GetMessageText() const override;

private:
    std::string path_;
};

class CompilerException : public Exception {
public:
    CompilerException(std::string message, std::string sourceName, int line, int column)
        : message_(std::move(message)), sourceName_(std::move(sourceName)), line_(line), column_(column) {}
    std::string GetDebugText() const override;
    std::string GetMessageText() const override;

private:
    // "source : line = (1) : column = (2) : message"
    std::string GetPosition() const;

    std::string message_;
    std::string sourceName_;
    int line_;
    int column_;
};

struct CallStackLocal {
    std::string name;
    SQObjectType type;
    std::string valueText;
};

struct CallStackFrame {
    std::string functionName;
    std::string sourceName;
    int line;
    std::vector<CallStackLocal> locals;
};

class RuntimeException : public Exception {
public:
    RuntimeException(std::string message, std::vector<CallStackFrame> callStack)
        : message_(std::move(message)), callStack_(std::move(callStack)) {}
    const std::string& GetMessage() const { return message_; }
    const std::vector<CallStackFrame>& GetCallStack() const { return callStack_; }
    std::string GetDebugText() const override;
    std::string GetMessageText() const override;

private:
    std::string message_;
    std::vector<CallStackFrame> callStack_;
};

// One process-wide tag per host type; classes that wrap host objects carry
// it, so reading the host pointer of another class's instance is refused.
SQUserPointer TypeTagOf(const std::type_info& type);
template <typename T>
SQUserPointer TypeTag()
{
    return TypeTagOf(typeid(T));
}

class VirtualMachine;

// The engine's functions with the handle filled in; those that report
// failure by a result code throw NativeAPIException instead.
class NativeAPI {
public:
    explicit NativeAPI(HSQUIRRELVM handle) : v_(handle) {}

    HSQUIRRELVM GetHandle() const { return v_; }

    SQInteger gettop() const { return sq_gettop(v_); }
    void settop(SQInteger top) const { sq_settop(v_, top); }
    void push(SQInteger index) const { sq_push(v_, index); }
    void poptop() const { sq_poptop(v_); }
    void remove(SQInteger index) const { sq_remove(v_, index); }
    void pushroottable() const { sq_pushroottable(v_); }
    void pushnull() const { sq_pushnull(v_); }
    void pushstring(const std::string& text) const;
    void pushinteger(SQInteger value) const { sq_pushinteger(v_, value); }
    void pushbool(bool value) const { sq_pushbool(v_, value ? SQTrue : SQFalse); }
    void pushuserpointer(SQUserPointer pointer) const { sq_pushuserpointer(v_, pointer); }
    void pushobject(HSQOBJECT object) const { sq_pushobject(v_, object); }
    void newtable() const { sq_newtable(v_); }
    void newarray(SQInteger size) const { sq_newarray(v_, size); }
    void newclass(bool hasBase) const;
    void newclosure(SQFUNCTION function, SQUnsignedInteger freeVariables) const
    {
        sq_newclosure(v_, function, freeVariables);
    }
    SQUserPointer newuserdata(SQUnsignedInteger size) const { return sq_newuserdata(v_, size); }
    void setreleasehook(SQInteger index, SQRELEASEHOOK hook) const { sq_setreleasehook(v_, index, hook); }
    void setnativeclosurename(SQInteger index, const std::string& name) const;
    void setparamscheck(SQInteger count, const std::string& typemask) const;
    void settypetag(SQInteger index, SQUserPointer tag) const;
    SQUserPointer getinstanceup(SQInteger index, SQUserPointer tag) const;
    void setinstanceup(SQInteger index, SQUserPointer pointer) const;
    SQObjectType gettype(SQInteger index) const { return sq_gettype(v_, index); }
    SQInteger getsize(SQInteger index) const { return sq_getsize(v_, index); }
    std::string getstring(SQInteger index) const;
    SQInteger getinteger(SQInteger index) const;
    SQFloat getfloat(SQInteger index) const;
    bool getbool(SQInteger index) const;
    SQUserPointer getuserpointer(SQInteger index) const;
    SQUserPointer getuserdata(SQInteger index) const;
    HSQOBJECT getstackobj(SQInteger index) const;
    void addref(HSQOBJECT* object) const { sq_addref(v_, object); }
    bool release(HSQOBJECT* object) const { return sq_release(v_, object) != SQFalse; }
    void newslot(SQInteger index, bool isStatic) const;
    void get(SQInteger index) const;
    void set(SQInteger index) const;
    void arrayappend(SQInteger index) const;
    bool instanceof() const;
    void call(SQInteger params, bool returnValue, bool raiseError) const;
    void compilebuffer(const std::string& script, const std::string& sourceName, bool raiseError) const;
    void getlasterror() const { sq_getlasterror(v_); }
    SQRESULT throwerror(const std::string& message) const { return sq_throwerror(v_, message.c_str()); }
    // False when the engine has no frame at that level.
    bool stackinfos(SQInteger level, SQStackInfos& infos) const;
    // The name of the local, its value pushed; nullptr (nothing pushed) past the last.
    const SQChar* getlocal(SQUnsignedInteger level, SQUnsignedInteger index) const
    {
        return sq_getlocal(v_, level, index);
    }
    void dofile(const std::string& path, bool returnValue, bool printError) const;
    void register_bloblib() const;
    void register_iolib() const;
    void register_systemlib() const;
    void register_mathlib() const;
    void register_stringlib() const;

private:
    // Throws NativeAPIException with the engine's last error when failed.
    void Check(SQRESULT result, const char* callName) const;

    HSQUIRRELVM v_;
};

// Sets the stack top back to where it was when made, plus one when a result
// is to stay, whether the operation completes or throws.
class StackRestorer {
public:
    explicit StackRestorer(const NativeAPI& api) : api_(api), top_(api.gettop()) {}
    StackRestorer(const StackRestorer&) = delete;
    StackRestorer& operator=(const StackRestorer&) = delete;
    ~StackRestorer() { api_.settop(top_ + (leaveResult_ ? 1 : 0)); }

    SQInteger Top() const { return top_; }
    void LeaveResult() { leaveResult_ = true; }

private:
    NativeAPI api_;
    SQInteger top_;
    bool leaveResult_ = false;
};

// A script value kept alive by an engine reference while this holder exists.
class Object {
public:
    Object(HSQOBJECT object, VirtualMachine& machine, bool holdReference);
    Object(const Object& other);
    virtual Object& operator=(const Object& other);
    virtual ~Object();

    const HSQOBJECT& GetHandle() const { return object_; }
    SQObjectType GetType() const { return object_._type; }

private:
    void Acquire();
    void Release();

    HSQOBJECT object_;
    VirtualMachine* machine_;
    bool holdsReference_;
};

// A host function callable from scripts: it finds this and the arguments on
// the stack and returns how many results it left (0 or 1), or a negative
// value for failure.
using NativeFunction = std::function<int(VirtualMachine&)>;
using Pusher = std::function<void()>;
// Pushes this and the arguments; returns how many it pushed.
using ArgumentPusher = std::function<int()>;

class VirtualMachine {
public:
    explicit VirtualMachine(int initialStackSize);
    VirtualMachine(const VirtualMachine&) = delete;
    VirtualMachine& operator=(const VirtualMachine&) = delete;
    virtual ~VirtualMachine();

    // The machine of an engine handle; InternalException when there is none.
    static VirtualMachine& FromHandle(HSQUIRRELVM handle);
    // The machine of an engine handle, or null.
    static VirtualMachine* Find(HSQUIRRELVM handle);

    HSQUIRRELVM GetHandle() const { return handle_; }
    NativeAPI GetNativeAPI() const { return NativeAPI(handle_); }

    void RegisterStandardLibraries();
    void DoFile(const std::string& path, bool keepResult);
    void CompileBuffer(const std::string& script, const std::string& sourceName);
    void RunString(const std::string& script, bool keepResult, const std::string& sourceName);
    void Call(const Pusher& pushFunction, const ArgumentPusher& pushArguments, bool keepResult);

    void NewSlot(const Pusher& pushContainer, const Pusher& pushKey, const Pusher& pushValue, bool isStatic);
    void NewRootSlot(const std::string& name, const Pusher& pushValue);
    void NewSlot(const std::string& name, const Pusher& pushValue);
    void NewStaticSlot(const std::string& name, const Pusher& pushValue);
    void NewSlot(const std::string& name, const std::string& value);
    void NewSlot(const std::string& name, const char* value) { NewSlot(name, std::string(value)); }
    void NewSlot(const std::string& name, int value);
    void NewSlot(const std::string& name, bool value);
    void NewNullSlot(const std::string& name);

    void Set(const Pusher& pushContainer, const Pusher& pushKey, const Pusher& pushValue);
    void Set(const std::string& name, const Pusher& pushValue);
    void Set(const std::string& name, const std::string& value);
    void Set(const std::string& name, int value);
    void Set(const std::string& name, bool value);

    void Get(const Pusher& pushContainer, const Pusher& pushKey);
    void GetRootPath(const std::vector<std::string>& names);
    void GetField(SQInteger index, const std::string& key);
    void GetField(SQInteger index, int key);
    void GetField(const std::string& key) { GetField(-1, key); }
    void GetField(int key) { GetField(-1, key); }

    bool IsInstanceOf(const Pusher& pushInstance, const Pusher& pushClass);
    void NewClosure(const NativeFunction& function, const std::string& name);
    void ArrayAppend(const Pusher& pushValue);
    void ForEachArrayElement(const Pusher& pushArray, const std::function<void(int)>& callback);
    void PushOnlyLast(const Pusher& push);
    void PushObject(const Object& object);
    Object GetObject(SQInteger index = -1, bool holdReference = true);

    SQObjectType GetType(SQInteger index = -1) const;
    std::string GetString(SQInteger index = -1) const;
    int GetInteger(SQInteger index = -1) const;
    float GetFloat(SQInteger index = -1) const;
    bool GetBool(SQInteger index = -1) const;
    SQUserPointer GetUserPointer(SQInteger index = -1) const;

    // The script call stack as it stands, from level on.
    std::vector<CallStackFrame> CaptureCallStack(SQInteger firstLevel) const;

private:
    friend SQInteger NativeEntry(HSQUIRRELVM handle);
    friend void CompileErrorHandler(HSQUIRRELVM, const SQChar*, const SQChar*, SQInteger, SQInteger);

    // Before a compile, call or file run: an error stored earlier (one that a
    // script caught, say) must not be taken for this one's.
    void ClearStoredErrors();
    // After a failed compile, call or file run: throws the stored error if
    // there is one.
    void ThrowStoredError();

    HSQUIRRELVM handle_;
    std::shared_ptr<CompilerException> lastCompileError_;
    std::shared_ptr<RuntimeException> lastRuntimeError_;
};

}  // namespace RkSquirrel
