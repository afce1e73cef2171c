/*
 * Wraps the Squirrel engine for the program. NativeAPI turns each failing engine call into a
 * NativeAPIException carrying the call's name and the engine's last error. VirtualMachine builds
 * stack operations on it, each undone by a StackRestorer unless the operation leaves its result on
 * the stack. A registry maps engine handles to machines, so that the engine's callbacks (native
 * closures, the compile-error handler, the runtime-error closure) can find the machine and store
 * on it the last compile or runtime error they saw. Running a file, a buffer or a call clears
 * those stored errors first and, on failure, rethrows the stored one in place of the bare engine
 * failure. Native closures keep a heap copy of a C++ function in a userdata freed by a release
 * hook.
 */
#include "rk_squirrel_virtual_machine.h"

#include "rk_os.h"
#include "sqstdblob.h"
#include "sqstdio.h"
#include "sqstdmath.h"
#include "sqstdstring.h"
#include "sqstdsystem.h"

#include <cstdio>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace RkSquirrel {

namespace {

// Shown when the engine calls back with a handle of no known machine.
constexpr RkSourcePosition kUnregisteredMachine{"rk_squirrel_virtual_machine", 41};

std::string Quoted(const std::string& text)
{
    // Used for string values among call-stack locals, so the text abc shows with double quotes
    // around it.
    return "\"" + text + "\"";
}

// Engine handles to their machines. Entries come and go on the window thread
// while a build worker may look up the project script's machine, hence the lock.
class Registry {
public:
    void Enter(HSQUIRRELVM handle, VirtualMachine* machine)
    {
        std::lock_guard lock(mutex_);
        // A handle entered twice keeps the later machine.
        machines_[handle] = machine;
    }
    void Leave(HSQUIRRELVM handle)
    {
        std::lock_guard lock(mutex_);
        // Erasing a handle that is not present does nothing.
        machines_.erase(handle);
    }
    VirtualMachine* Find(HSQUIRRELVM handle)
    {
        std::lock_guard lock(mutex_);
        const auto found = machines_.find(handle);
        // Null for a handle never entered or already left; each caller decides whether that is an
        // error.
        return found == machines_.end() ? nullptr : found->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<HSQUIRRELVM, VirtualMachine*> machines_;
};

Registry& Machines()
{
    // A function-local static, built on first use, so it exists before the first machine's
    // constructor enters itself.
    static Registry registry;
    return registry;
}

std::string ValueText(const NativeAPI& api, SQObjectType type)
{
    // Reads the value the caller left on top of the stack at -1; types without a simple text show
    // their type name instead, so a table local reads Table.
    switch (type) {
    case OT_BOOL: return api.getbool(-1) ? "true" : "false";
    case OT_INTEGER: return std::to_string(api.getinteger(-1));
    case OT_FLOAT: {
        std::ostringstream stream;
        stream << api.getfloat(-1);
        return stream.str();
    }
    case OT_STRING: return Quoted(api.getstring(-1));
    default: return GetTypeName(type);
    }
}

SQInteger ReleaseNativeFunction(SQUserPointer block, SQInteger)
{
    // The userdata holds only a pointer to the heap copy made in NewClosure; this hook deletes
    // that copy when the engine frees the userdata.
    delete *static_cast<NativeFunction**>(block);
    return 1;
}

}  // namespace

std::string GetTypeName(SQObjectType type)
{
    switch (type) {
    case OT_NULL: return "Null";
    case OT_INTEGER: return "Integer";
    case OT_FLOAT: return "Float";
    case OT_BOOL: return "Boolean";
    case OT_STRING: return "String";
    case OT_TABLE: return "Table";
    case OT_ARRAY: return "Array";
    case OT_USERDATA: return "UserData";
    case OT_CLOSURE: return "Closure";
    case OT_NATIVECLOSURE: return "NativeClosure";
    case OT_GENERATOR: return "Generator";
    case OT_USERPOINTER: return "UserPointer";
    case OT_THREAD: return "Thread";
    case OT_FUNCPROTO: return "FuncProto";
    case OT_CLASS: return "Class";
    case OT_INSTANCE: return "Instance";
    case OT_WEAKREF: return "WeakReferrence";
    case OT_OUTER: return "Outer";
    }
    // Reached for a type value outside the listed ones.
    return "Unknown";
}

bool HasSlots(SQObjectType type)
{
    // The types NewSlot accepts as containers; any other type throws ObjectHasNotSlotException
    // there.
    return type == OT_TABLE || type == OT_CLASS || type == OT_INSTANCE;
}

bool IsCallable(SQObjectType type)
{
    return type == OT_CLOSURE || type == OT_NATIVECLOSURE || type == OT_CLASS;
}

void RequireType(SQObjectType actual, SQObjectType required)
{
    if (actual != required) {
        // Carries both types, so that the message can name the actual and the required one.
        throw ObjectTypeException(actual, required);
    }
}

// --- exceptions ---

std::string Exception::GetMessageText() const
{
    return "エラー";
}

std::string InternalException::GetMessageText() const
{
    return "内部エラー\r\nfile : " + GetPosition().ToText();
}

std::string NativeAPIException::GetDebugText() const
{
    // The debug text leads with the dynamic class name, then the failing engine call and the
    // engine's message.
    return RkClassName(typeid(*this)) + " : " + callName_ + " : " + message_;
}

std::string NativeAPIException::GetMessageText() const
{
    return "ネイティブ関数のエラー\r\nfunction : " + callName_ + " : " + message_;
}

std::string ObjectTypeException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : actual = " + GetTypeName(actual_) + " : require = " +
           GetTypeName(required_);
}

std::string ObjectTypeException::GetMessageText() const
{
    return "オブジェクトタイプエラー\r\nactual  : " + GetTypeName(actual_) + "\r\nrequire : " + GetTypeName(required_);
}

std::string ObjectHasNotSlotException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : actual = " + GetTypeName(actual_);
}

std::string ObjectHasNotSlotException::GetMessageText() const
{
    return "非スロット持オブジェクトエラー\r\nactual  : " + GetTypeName(actual_);
}

std::string GetOperationException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + keyText_;
}

std::string GetOperationException::GetMessageText() const
{
    return "get 操作エラー\r\nkey  : " + keyText_;
}

std::string SetOperationException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + keyText_;
}

std::string SetOperationException::GetMessageText() const
{
    return "set 操作エラー\r\nkey  : " + keyText_;
}

std::string FileExecutionException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + path_;
}

std::string FileExecutionException::GetMessageText() const
{
    return "ファイル実行エラー\r\nfile  : " + path_;
}

std::string CompilerException::GetPosition() const
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s : line = (%d) : column = (%d) : %s", sourceName_.c_str(), line_,
                  column_, message_.c_str());
    return buffer;
}

std::string CompilerException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + GetPosition();
}

std::string CompilerException::GetMessageText() const
{
    return "コンパイルエラー\r\n" + GetPosition();
}

std::string RuntimeException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + message_;
}

std::string RuntimeException::GetMessageText() const
{
    std::string text = "実行時エラー\r\nException [" + message_ + "]\r\n\r\nCall Stack";
    for (const CallStackFrame& frame : callStack_) {
        text += "\r\n[" + frame.functionName + "()] " + frame.sourceName + "(" + std::to_string(frame.line) + ")";
        for (const CallStackLocal& local : frame.locals) {
            text += "\r\n  [" + local.name + "] " + local.valueText;
        }
    }
    return text;
}

// --- type tags ---

SQUserPointer TypeTagOf(const std::type_info& type)
{
    // The lock and the map are function-local statics, so tags can be asked for from any thread
    // from the first call on.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<char>> tags;
    std::lock_guard lock(mutex);
    // Keyed by the type's name, so two lookups of one type get the same address, which serves as
    // the tag for sq_settypetag and sq_getinstanceup.
    std::unique_ptr<char>& tag = tags[type.name()];
    if (!tag) {
        // The one-byte allocation is wanted only for its unique address and stays in the map for
        // the program's life.
        tag = std::make_unique<char>();
    }
    return tag.get();
}

// --- NativeAPI ---

void NativeAPI::Check(SQRESULT result, const char* callName) const
{
    if (SQ_SUCCEEDED(result)) {
        return;
    }
    // The last error is pushed, read as text, then popped, so the stack is as the failing call
    // left it when the exception leaves.
    sq_getlasterror(v_);
    const SQChar* text = nullptr;
    // Not a string: an empty text rather than a second failure.
    const std::string message = SQ_SUCCEEDED(sq_getstring(v_, -1, &text)) ? text : "";
    sq_poptop(v_);
    throw NativeAPIException(callName, message);
}

void NativeAPI::pushstring(const std::string& text) const
{
    // Passing the length keeps embedded zero bytes and spares the engine a length scan.
    sq_pushstring(v_, text.data(), static_cast<SQInteger>(text.size()));
}

void NativeAPI::newclass(bool hasBase) const
{
    Check(sq_newclass(v_, hasBase ? SQTrue : SQFalse), "sq_newclass");
}

void NativeAPI::setnativeclosurename(SQInteger index, const std::string& name) const
{
    Check(sq_setnativeclosurename(v_, index, name.c_str()), "sq_setnativeclosurename");
}

void NativeAPI::setparamscheck(SQInteger count, const std::string& typemask) const
{
    Check(sq_setparamscheck(v_, count, typemask.c_str()), "sq_setparamscheck");
}

void NativeAPI::settypetag(SQInteger index, SQUserPointer tag) const
{
    Check(sq_settypetag(v_, index, tag), "sq_settypetag");
}

SQUserPointer NativeAPI::getinstanceup(SQInteger index, SQUserPointer tag) const
{
    SQUserPointer pointer = nullptr;
    Check(sq_getinstanceup(v_, index, &pointer, tag), "sq_getinstanceup");
    return pointer;
}

void NativeAPI::setinstanceup(SQInteger index, SQUserPointer pointer) const
{
    Check(sq_setinstanceup(v_, index, pointer), "sq_setinstanceup");
}

std::string NativeAPI::getstring(SQInteger index) const
{
    const SQChar* text = nullptr;
    Check(sq_getstring(v_, index, &text), "sq_getstring");
    // The length comes from sq_getsize, so a string with zero bytes inside is read whole.
    return std::string(text, static_cast<size_t>(sq_getsize(v_, index)));
}

SQInteger NativeAPI::getinteger(SQInteger index) const
{
    SQInteger value = 0;
    Check(sq_getinteger(v_, index, &value), "sq_getinteger");
    return value;
}

SQFloat NativeAPI::getfloat(SQInteger index) const
{
    SQFloat value = 0;
    Check(sq_getfloat(v_, index, &value), "sq_getfloat");
    return value;
}

bool NativeAPI::getbool(SQInteger index) const
{
    SQBool value = SQFalse;
    Check(sq_getbool(v_, index, &value), "sq_getbool");
    return value != SQFalse;
}

SQUserPointer NativeAPI::getuserpointer(SQInteger index) const
{
    SQUserPointer pointer = nullptr;
    Check(sq_getuserpointer(v_, index, &pointer), "sq_getuserpointer");
    return pointer;
}

SQUserPointer NativeAPI::getuserdata(SQInteger index) const
{
    SQUserPointer pointer = nullptr;
    Check(sq_getuserdata(v_, index, &pointer, nullptr), "sq_getuserdata");
    return pointer;
}

HSQOBJECT NativeAPI::getstackobj(SQInteger index) const
{
    HSQOBJECT object;
    sq_resetobject(&object);
    Check(sq_getstackobj(v_, index, &object), "sq_getstackobj");
    return object;
}

void NativeAPI::newslot(SQInteger index, bool isStatic) const
{
    Check(sq_newslot(v_, index, isStatic ? SQTrue : SQFalse), "sq_newslot");
}

void NativeAPI::get(SQInteger index) const
{
    Check(sq_get(v_, index), "sq_get");
}

void NativeAPI::set(SQInteger index) const
{
    Check(sq_set(v_, index), "sq_set");
}

void NativeAPI::arrayappend(SQInteger index) const
{
    Check(sq_arrayappend(v_, index), "sq_arrayappend");
}

bool NativeAPI::instanceof() const
{
    const SQBool result = sq_instanceof(v_);
    // sq_instanceof answers SQTrue, SQFalse or SQ_ERROR in one value; the error case goes through
    // Check so it throws like any other failing call.
    Check(result == static_cast<SQBool>(SQ_ERROR) ? SQ_ERROR : SQ_OK, "sq_instanceof");
    return result == SQTrue;
}

void NativeAPI::call(SQInteger params, bool returnValue, bool raiseError) const
{
    // The closure and then its arguments, the this object counted among them, must already be on
    // the stack.
    Check(sq_call(v_, params, returnValue ? SQTrue : SQFalse, raiseError ? SQTrue : SQFalse), "sq_call");
}

void NativeAPI::compilebuffer(const std::string& script, const std::string& sourceName, bool raiseError) const
{
    Check(sq_compilebuffer(v_, script.data(), static_cast<SQInteger>(script.size()), sourceName.c_str(),
                           raiseError ? SQTrue : SQFalse),
          "sq_compilebuffer");
}

bool NativeAPI::stackinfos(SQInteger level, SQStackInfos& infos) const
{
    return SQ_SUCCEEDED(sq_stackinfos(v_, level, &infos));
}

void NativeAPI::dofile(const std::string& path, bool returnValue, bool printError) const
{
    Check(sqstd_dofile(v_, path.c_str(), returnValue ? SQTrue : SQFalse, printError ? SQTrue : SQFalse),
          "sqstd_dofile");
}

void NativeAPI::register_bloblib() const
{
    Check(sqstd_register_bloblib(v_), "sqstd_register_bloblib");
}

void NativeAPI::register_iolib() const
{
    Check(sqstd_register_iolib(v_), "sqstd_register_iolib");
}

void NativeAPI::register_systemlib() const
{
    sqstd_register_systemlib(v_);
}

void NativeAPI::register_mathlib() const
{
    Check(sqstd_register_mathlib(v_), "sqstd_register_mathlib");
}

void NativeAPI::register_stringlib() const
{
    Check(sqstd_register_stringlib(v_), "sqstd_register_stringlib");
}

// --- Object ---

Object::Object(HSQOBJECT object, VirtualMachine& machine, bool holdReference)
    : object_(object), machine_(&machine), holdsReference_(holdReference)
{
    // Acquire and Release both test holdsReference_, so an Object made without a reference never
    // changes the engine's count; copies keep the same choice.
    Acquire();
}

Object::Object(const Object& other)
    : object_(other.object_), machine_(other.machine_), holdsReference_(other.holdsReference_)
{
    Acquire();
}

Object& Object::operator=(const Object& other)
{
    // The self-check keeps a self-assignment from releasing the reference before acquiring it
    // again.
    if (this != &other) {
        Release();
        object_ = other.object_;
        machine_ = other.machine_;
        holdsReference_ = other.holdsReference_;
        Acquire();
    }
    return *this;
}

Object::~Object()
{
    Release();
}

void Object::Acquire()
{
    if (holdsReference_) {
        sq_addref(machine_->GetHandle(), &object_);
    }
}

void Object::Release()
{
    if (holdsReference_) {
        sq_release(machine_->GetHandle(), &object_);
    }
}

// --- engine callbacks ---

SQInteger NativeEntry(HSQUIRRELVM handle)
{
    const NativeAPI api(handle);
    try {
        VirtualMachine& machine = VirtualMachine::FromHandle(handle);
        // The closure's single free variable, the userdata made in NewClosure, sits on top of the
        // stack; it is popped before the function runs, so the function sees only the call's own
        // arguments.
        const NativeFunction& function = **static_cast<NativeFunction**>(api.getuserdata(-1));
        api.poptop();
        try {
            return function(machine);
        } catch (const CompilerException& e) {
            // A compile error from the function is kept for ThrowStoredError and answered with a
            // bare SQ_ERROR, with no message of its own.
            machine.lastCompileError_ = std::make_shared<CompilerException>(e);
            return SQ_ERROR;
        } catch (const RuntimeException& e) {
            // Kept on the machine so that the operation that started the script can rethrow it
            // through ThrowStoredError.
            machine.lastRuntimeError_ = std::make_shared<RuntimeException>(e);
            // The engine's error handling that follows sees the same message.
            return api.throwerror(e.GetMessage());
        }
    } catch (const NativeAPIException& e) {
        // A failing engine call inside the function becomes a script error that names the call.
        return api.throwerror("Error in callback: " + e.GetCallName() + ":" + e.GetMessage());
    } catch (const RkException& e) {
        // Nothing may unwind through the engine: it becomes a script error.
        return api.throwerror("Error in callback: " + e.GetDebugText());
    } catch (const std::exception& e) {
        return api.throwerror(std::string("Error in callback: ") + e.what());
    }
}

void CompileErrorHandler(HSQUIRRELVM handle, const SQChar* message, const SQChar* sourceName, SQInteger line,
                         SQInteger column)
{
    // Stored so that CompileBuffer or DoFile can throw it as a CompilerException; a handle of no
    // known machine is ignored.
    if (VirtualMachine* machine = Machines().Find(handle)) {
        machine->lastCompileError_ = std::make_shared<CompilerException>(message, sourceName, line, column);
    }
}

// --- VirtualMachine ---

VirtualMachine::VirtualMachine(int initialStackSize) : handle_(sq_open(initialStackSize))
{
    // Entered first, so every callback from the engine for this handle can find the machine.
    Machines().Enter(handle_, this);
    sq_setcompilererrorhandler(handle_, CompileErrorHandler);
    // The runtime error handler: it records the message from the handler's second stack slot, or
    // "unknown" when that is not a string, with the call stack from level 1, above the handler
    // itself.
    NewClosure(
        [](VirtualMachine& machine) {
            const NativeAPI api = machine.GetNativeAPI();
            const std::string message = api.gettype(2) == OT_STRING ? api.getstring(2) : "unknown";
            machine.lastRuntimeError_ = std::make_shared<RuntimeException>(message, machine.CaptureCallStack(1));
            return 0;
        },
        "");
    // sq_seterrorhandler takes the closure that NewClosure left on top of the stack.
    sq_seterrorhandler(handle_);
}

VirtualMachine::~VirtualMachine()
{
    // Leaves the registry before the engine closes, so lookups of this handle answer null from
    // then on.
    Machines().Leave(handle_);
    sq_close(handle_);
}

VirtualMachine* VirtualMachine::Find(HSQUIRRELVM handle)
{
    return Machines().Find(handle);
}

VirtualMachine& VirtualMachine::FromHandle(HSQUIRRELVM handle)
{
    VirtualMachine* machine = Find(handle);
    if (machine == nullptr) {
        throw InternalException(kUnregisteredMachine);
    }
    return *machine;
}

void VirtualMachine::RegisterStandardLibraries()
{
    const NativeAPI api = GetNativeAPI();
    // The libraries register into the root table pushed next; the restorer pops that table
    // afterwards.
    StackRestorer restorer(api);
    api.pushroottable();
    api.register_bloblib();
    api.register_iolib();
    api.register_systemlib();
    api.register_mathlib();
    api.register_stringlib();
}

void VirtualMachine::ClearStoredErrors()
{
    lastCompileError_.reset();
    lastRuntimeError_.reset();
}

void VirtualMachine::ThrowStoredError()
{
    // A compile error wins over a runtime error; each is cleared as it is thrown, so a later
    // failure does not rethrow it.
    if (lastCompileError_) {
        const CompilerException error = *lastCompileError_;
        lastCompileError_.reset();
        throw error;
    }
    if (lastRuntimeError_) {
        const RuntimeException error = *lastRuntimeError_;
        lastRuntimeError_.reset();
        throw error;
    }
}

void VirtualMachine::DoFile(const std::string& path, bool keepResult)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    api.pushroottable();
    // Cleared just before the run, so only this file's errors can be rethrown below.
    ClearStoredErrors();
    try {
        // The path is converted for the system before the engine opens it; on failure a stored
        // compile or runtime error is thrown, and only when none is stored a
        // FileExecutionException naming the path.
        api.dofile(RkOs::ToSystemPath(path), keepResult, true);
    } catch (const NativeAPIException&) {
        ThrowStoredError();
        throw FileExecutionException(path);
    }
    if (keepResult) {
        // sqstd_dofile leaves the result above the root table pushed here; removing the table
        // leaves just the result, which the restorer keeps.
        api.remove(-2);
        restorer.LeaveResult();
    }
}

void VirtualMachine::CompileBuffer(const std::string& script, const std::string& sourceName)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    ClearStoredErrors();
    try {
        // With raiseError the engine calls the compile-error handler, whose stored error
        // ThrowStoredError rethrows; when nothing was stored, the NativeAPIException goes on.
        api.compilebuffer(script, sourceName, true);
    } catch (const NativeAPIException&) {
        ThrowStoredError();
        throw;
    }
    // The compiled closure stays on the stack for the caller.
    restorer.LeaveResult();
}

void VirtualMachine::RunString(const std::string& script, bool keepResult, const std::string& sourceName)
{
    // The compiled buffer is the function, and the root table is its only argument, the this of
    // the call.
    Call([&] { CompileBuffer(script, sourceName); },
         [this] {
             GetNativeAPI().pushroottable();
             return 1;
         },
         keepResult);
}

void VirtualMachine::Call(const Pusher& pushFunction, const ArgumentPusher& pushArguments, bool keepResult)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    pushFunction();
    // pushArguments answers how many values it pushed, this included; that count goes to sq_call.
    const int count = pushArguments();
    ClearStoredErrors();
    try {
        api.call(count, keepResult, true);
    } catch (const NativeAPIException&) {
        ThrowStoredError();
        throw;
    }
    if (keepResult) {
        // sq_call leaves the closure below the result; removing it leaves only the result.
        api.remove(-2);
        restorer.LeaveResult();
    }
}

void VirtualMachine::NewSlot(const Pusher& pushContainer, const Pusher& pushKey, const Pusher& pushValue, bool isStatic)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    pushContainer();
    // Checked before the key and the value are pushed, so a wrong container throws with only
    // itself pushed.
    if (!HasSlots(api.gettype(-1))) {
        throw ObjectHasNotSlotException(api.gettype(-1));
    }
    pushKey();
    pushValue();
    // Container at -3, key at -2, value at -1; sq_newslot pops the key and the value, and the
    // restorer pops the container.
    api.newslot(-3, isStatic);
}

void VirtualMachine::NewRootSlot(const std::string& name, const Pusher& pushValue)
{
    const NativeAPI api = GetNativeAPI();
    NewSlot([&] { api.pushroottable(); }, [&] { api.pushstring(name); }, pushValue, false);
}

void VirtualMachine::NewSlot(const std::string& name, const Pusher& pushValue)
{
    const NativeAPI api = GetNativeAPI();
    // These overloads push the value already on top of the stack again as the container, so a
    // class or table the caller is building gets the slot.
    NewSlot([&] { api.push(-1); }, [&] { api.pushstring(name); }, pushValue, false);
}

void VirtualMachine::NewStaticSlot(const std::string& name, const Pusher& pushValue)
{
    const NativeAPI api = GetNativeAPI();
    NewSlot([&] { api.push(-1); }, [&] { api.pushstring(name); }, pushValue, true);
}

void VirtualMachine::NewSlot(const std::string& name, const std::string& value)
{
    NewSlot(name, [&] { GetNativeAPI().pushstring(value); });
}

void VirtualMachine::NewSlot(const std::string& name, int value)
{
    NewSlot(name, [&] { GetNativeAPI().pushinteger(value); });
}

void VirtualMachine::NewSlot(const std::string& name, bool value)
{
    NewSlot(name, [&] { GetNativeAPI().pushbool(value); });
}

void VirtualMachine::NewNullSlot(const std::string& name)
{
    NewSlot(name, [&] { GetNativeAPI().pushnull(); });
}

void VirtualMachine::Set(const Pusher& pushContainer, const Pusher& pushKey, const Pusher& pushValue)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    pushContainer();
    pushKey();
    pushValue();
    // The container's type is not checked here; a failing sq_set throws through Check.
    api.set(-3);
}

void VirtualMachine::Set(const std::string& name, const Pusher& pushValue)
{
    const NativeAPI api = GetNativeAPI();
    Set([&] { api.push(-1); }, [&] { api.pushstring(name); }, pushValue);
}

void VirtualMachine::Set(const std::string& name, const std::string& value)
{
    Set(name, [&] { GetNativeAPI().pushstring(value); });
}

void VirtualMachine::Set(const std::string& name, int value)
{
    Set(name, [&] { GetNativeAPI().pushinteger(value); });
}

void VirtualMachine::Set(const std::string& name, bool value)
{
    Set(name, [&] { GetNativeAPI().pushbool(value); });
}

void VirtualMachine::Get(const Pusher& pushContainer, const Pusher& pushKey)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    pushContainer();
    pushKey();
    // sq_get replaces the key with the value; removing the container leaves only the value for the
    // restorer to keep.
    api.get(-2);
    api.remove(-2);
    restorer.LeaveResult();
}

void VirtualMachine::GetRootPath(const std::vector<std::string>& names)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    api.pushroottable();
    // Each step reads the named field of the previous value and drops that value; for a and then b
    // the result is root.a.b alone.
    for (const std::string& name : names) {
        GetField(name);
        api.remove(-2);
    }
    restorer.LeaveResult();
}

void VirtualMachine::GetField(SQInteger index, const std::string& key)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    api.pushstring(key);
    try {
        // The key was pushed above the container, so a negative index moves one further down (-1
        // becomes -2); a positive index counts from the bottom and stays.
        api.get(index < 0 ? index - 1 : index);
    } catch (const NativeAPIException&) {
        throw GetOperationException("string : " + key);
    }
    restorer.LeaveResult();
}

void VirtualMachine::GetField(SQInteger index, int key)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    api.pushinteger(key);
    try {
        api.get(index < 0 ? index - 1 : index);
    } catch (const NativeAPIException&) {
        throw GetOperationException("integer : " + std::to_string(key));
    }
    restorer.LeaveResult();
}

bool VirtualMachine::IsInstanceOf(const Pusher& pushInstance, const Pusher& pushClass)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    pushInstance();
    pushClass();
    // The engine wants the instance on top, the class below it.
    api.push(-2);
    return api.instanceof();
}

void VirtualMachine::NewClosure(const NativeFunction& function, const std::string& name)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    // The userdata holds just a pointer; the function is copied to the heap and freed by
    // ReleaseNativeFunction when the engine frees the userdata.
    auto** block = static_cast<NativeFunction**>(api.newuserdata(sizeof(NativeFunction*)));
    *block = new NativeFunction(function);
    api.setreleasehook(-1, ReleaseNativeFunction);
    // The userdata becomes the closure's one free variable, which NativeEntry reads back and pops
    // on each call.
    api.newclosure(NativeEntry, 1);
    // An empty name leaves the closure unnamed, as for the error handler the constructor makes.
    if (!name.empty()) {
        api.setnativeclosurename(-1, name);
    }
    restorer.LeaveResult();
}

void VirtualMachine::ArrayAppend(const Pusher& pushValue)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    pushValue();
    // The array sits at -2 under the value; sq_arrayappend pops the value and the restorer pops
    // the array.
    api.arrayappend(-2);
}

void VirtualMachine::ForEachArrayElement(const Pusher& pushArray, const std::function<void(int)>& callback)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    pushArray();
    // The size is read once, so elements the callback appends are not visited.
    const SQInteger size = api.getsize(-1);
    for (SQInteger i = 0; i < size; ++i) {
        // Each element's value is left on top for the callback to read at -1, and popped before
        // the next index.
        StackRestorer element(api);
        GetField(static_cast<int>(i));
        callback(static_cast<int>(i));
    }
}

void VirtualMachine::PushOnlyLast(const Pusher& push)
{
    const NativeAPI api = GetNativeAPI();
    StackRestorer restorer(api);
    push();
    // Whatever push leaves, only its topmost value remains: if it pushed three values, the two
    // below are removed.
    while (api.gettop() > restorer.Top() + 1) {
        api.remove(-2);
    }
    restorer.LeaveResult();
}

void VirtualMachine::PushObject(const Object& object)
{
    GetNativeAPI().pushobject(object.GetHandle());
}

Object VirtualMachine::GetObject(SQInteger index, bool holdReference)
{
    // Without holdReference the Object adds no reference, so it relies on the value being held
    // elsewhere.
    return Object(GetNativeAPI().getstackobj(index), *this, holdReference);
}

SQObjectType VirtualMachine::GetType(SQInteger index) const
{
    return GetNativeAPI().gettype(index);
}

std::string VirtualMachine::GetString(SQInteger index) const
{
    return GetNativeAPI().getstring(index);
}

int VirtualMachine::GetInteger(SQInteger index) const
{
    return GetNativeAPI().getinteger(index);
}

float VirtualMachine::GetFloat(SQInteger index) const
{
    return GetNativeAPI().getfloat(index);
}

bool VirtualMachine::GetBool(SQInteger index) const
{
    return GetNativeAPI().getbool(index);
}

SQUserPointer VirtualMachine::GetUserPointer(SQInteger index) const
{
    return GetNativeAPI().getuserpointer(index);
}

std::vector<CallStackFrame> VirtualMachine::CaptureCallStack(SQInteger firstLevel) const
{
    const NativeAPI api = GetNativeAPI();
    std::vector<CallStackFrame> frames;
    SQStackInfos infos{};
    // Levels are walked upward from firstLevel until sq_stackinfos fails past the outermost frame.
    for (SQInteger level = firstLevel; api.stackinfos(level, infos); ++level) {
        CallStackFrame frame{infos.funcname ? infos.funcname : "unknown", infos.source ? infos.source : "unknown",
                             static_cast<int>(infos.line), {}};
        for (SQUnsignedInteger index = 0;; ++index) {
            // sq_getlocal pushes the local's value and answers its name; null means no more locals
            // at this level.
            const SQChar* name = api.getlocal(static_cast<SQUnsignedInteger>(level), index);
            if (name == nullptr) {
                break;
            }
            const SQObjectType type = api.gettype(-1);
            frame.locals.push_back(CallStackLocal{name, type, ValueText(api, type)});
            // Popped after reading, so each local in turn is read at -1.
            api.poptop();
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace RkSquirrel
