/*
 * Builds the script interface of SquirrelVM and implements its native functions. InstallInterface
 * declares the root classes Settings, Project, OutputEdit and MainTab and the Developer table, and
 * runs embedded scripts in between. Developer's slots create instances by calling these classes
 * with a host pointer. Each native constructor stores that pointer in the instance and fills the
 * instance's members from the host object. Native functions find their SquirrelVM again from the
 * engine handle. Printing goes to the output box the script chose with
 * set_output_edit_of_print_output.
 */
#include "squirrel_vm.h"

#include "developer.h"
#include "exception.h"
#include "project_variables.h"
#include "rk_process.h"
#include "script_fields.h"
#include "squirrel_vm_scripts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace NemvoDeveloper {

using RkSquirrel::NativeAPI;
using RkSquirrel::VirtualMachine;

namespace {

// Shown when a native function is called with the handle of no known
// script machine.
constexpr RkSourcePosition kUnregisteredMachine{"squirrel_vm", 147};
// Shown when the current structure is not one of the project's.
constexpr RkSourcePosition kCurrentStructureNotInProject{"squirrel_vm", 752};

// A native function written for the SquirrelVM, in the form the engine
// wrapper calls.
RkSquirrel::NativeFunction Native(std::function<int(SquirrelVM&)> function)
{
    // The engine wrapper passes only its own machine, so the SquirrelVM is looked up by handle on
    // every call. A handle with no registered SquirrelVM throws InternalException.
    return [function = std::move(function)](VirtualMachine& machine) {
        return function(SquirrelVM::FromHandle(machine.GetHandle()));
    };
}

void PushNative(SquirrelVM& vm, std::function<int(SquirrelVM&)> function, int count, const char* typemask)
{
    vm.NewClosure(Native(std::move(function)), "");
    // The count includes the implicit this. For example, count 2 with mask "xs" means an instance
    // as this plus one string argument.
    vm.GetNativeAPI().setparamscheck(count, typemask);
}

// Makes an instance of a bound class: calls the class found along the path
// with the root table as this and the host object as a user pointer.
void PushInstance(SquirrelVM& vm, const std::vector<std::string>& classPath, void* host)
{
    const NativeAPI api = vm.GetNativeAPI();
    // The argument pusher returns 2, the number of values it pushed: the root table as this, and
    // the host pointer, which the native constructor takes as its last argument. The new instance
    // is wanted as the result, because callers store it in a slot or an array.
    vm.Call([&] { vm.GetRootPath(classPath); },
            [&] {
                api.pushroottable();
                api.pushuserpointer(host);
                return 2;
            },
            true);
}

// In a native constructor: stores the host pointer (the last argument) as the
// instance's, pops it and returns it; this is then on top of the stack.
template <typename T>
T* TakeHostPointer(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    // On entry, index 1 is the new instance and index 2 is the user pointer pushed by
    // PushInstance. After poptop the instance is on top, so the constructor can assign its members
    // with Set.
    void* host = api.getuserpointer(2);
    // The host pointer becomes the instance's user pointer, which getinstanceup later reads back,
    // as BoxOf does.
    api.setinstanceup(1, host);
    api.poptop();
    return static_cast<T*>(host);
}

template <typename E>
void PushEnumerationTable(SquirrelVM& vm)
{
    vm.GetNativeAPI().newtable();
    for (const StoredName<E>& entry : StoredNames<E>::Table()) {
        // Each stored name becomes a slot holding the enumerator's integer. This is the same
        // number ScriptFieldPusher pushes for an enumeration field, so scripts can compare the two
        // directly.
        vm.NewSlot(entry.name, static_cast<int>(entry.value));
    }
}

// A class on top of the stack: a type tag when it wraps host objects, then
// what declare adds (statics, constructor, members, nested classes).
void PushClass(SquirrelVM& vm, SQUserPointer typeTag, const std::function<void()>& declare)
{
    const NativeAPI api = vm.GetNativeAPI();
    // A class without a base class.
    api.newclass(false);
    if (typeTag != nullptr) {
        // The tag lets getinstanceup check an instance's class. ExternalProgram passes null
        // because it wraps no host object.
        api.settypetag(-1, typeTag);
    }
    declare();
}

void DeclareHostConstructor(SquirrelVM& vm, std::function<int(SquirrelVM&)> constructor)
{
    // Mask "xp" demands an instance as this and a user pointer as the only argument. A script call
    // with ordinary arguments therefore fails the parameter check.
    vm.NewSlot("constructor", [&] { PushNative(vm, std::move(constructor), 2, "xp"); });
}

void DeclareMembers(SquirrelVM& vm, std::initializer_list<const char*> members)
{
    for (const char* member : members) {
        vm.NewNullSlot(member);
    }
}

// Members without initial value, set by the native constructor.
template <typename Record>
void DeclareMembers(SquirrelVM& vm, const FieldTable<Record>& fields)
{
    for (const RecordField<Record>& field : fields) {
        // Fields without a script name get no member, just as PushFieldsAsSlots skips them.
        if (field.scriptName != nullptr) {
            vm.NewNullSlot(field.scriptName);
        }
    }
}

// --- Settings ---

void PushCompilerTable(SquirrelVM& vm, const Settings::Compiler& compiler)
{
    vm.GetNativeAPI().newtable();
    // The table is new, so its slots must be declared with kNew. Instances use kAssign instead,
    // because their members already exist on the class.
    PushFieldsAsSlots(vm, compiler, Settings::Compiler::Fields(), SlotMode::kNew);
}

int ConstructSettings(SquirrelVM& vm)
{
    // Runs with the new instance on top. Each Set below assigns a member that PushSettingsClass
    // declared as null.
    Settings& settings = *TakeHostPointer<Settings>(vm);
    vm.Set("compiler_x86", [&] { PushCompilerTable(vm, settings.GetCompiler(Platform::X86)); });
    vm.Set("compiler_x64", [&] { PushCompilerTable(vm, settings.GetCompiler(Platform::X64)); });
    vm.Set("editor_path", settings.EditorPath);
    vm.Set("editor_argument", settings.EditorArgument);
    vm.Set("external_programs", [&] {
        vm.GetNativeAPI().newarray(0);
        for (Settings::ExternalProgram& program : settings.ExternalPrograms) {
            // Each element is a Settings.ExternalProgramNative instance wrapping a program held in
            // the settings' own list.
            vm.ArrayAppend([&] { PushInstance(vm, {"Settings", "ExternalProgramNative"}, &program); });
        }
    });
    return 0;
}

int ConstructExternalProgram(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    // This is the script-side constructor, and its string argument is at index 2. Popping it
    // leaves the instance on top for Set.
    const std::string name = api.getstring(2);
    api.poptop();
    vm.Set("name", name);
    return 0;
}

int ConstructExternalProgramNative(SquirrelVM& vm)
{
    const Settings::ExternalProgram& program = *TakeHostPointer<Settings::ExternalProgram>(vm);
    PushFieldsAsSlots(vm, program, Settings::ExternalProgram::Fields(), SlotMode::kAssign);
    return 0;
}

void PushExternalProgramClass(SquirrelVM& vm)
{
    PushClass(vm, nullptr, [&] {
        vm.NewSlot("constructor", [&] { PushNative(vm, ConstructExternalProgram, 2, "xs"); });
        // Members are declared with the values of a default-constructed ExternalProgram.
        // ExternalProgram("x") therefore gives default values with only the name set.
        PushFieldsAsSlots(vm, Settings::ExternalProgram(), Settings::ExternalProgram::Fields(), SlotMode::kNew);
    });
}

void PushSettingsClass(SquirrelVM& vm)
{
    PushClass(vm, RkSquirrel::TypeTag<Settings>(), [&] {
        DeclareHostConstructor(vm, ConstructSettings);
        DeclareMembers(vm, {"compiler_x86", "compiler_x64", "editor_path", "editor_argument", "external_programs"});
        PushExternalProgramClass(vm);
        // The class is kept as an object and popped, so it can be pushed twice: once as
        // ExternalProgram itself and once as the base of ExternalProgramNative.
        const RkSquirrel::Object externalProgram = vm.GetObject();
        vm.GetNativeAPI().poptop();
        vm.NewStaticSlot("ExternalProgram", [&] { vm.PushObject(externalProgram); });
        vm.NewStaticSlot("ExternalProgramNative", [&] {
            const NativeAPI api = vm.GetNativeAPI();
            vm.PushObject(externalProgram);
            // The class just pushed becomes the base. ExternalProgramNative shares its members and
            // differs only in type tag and constructor.
            api.newclass(true);
            api.settypetag(-1, RkSquirrel::TypeTag<Settings::ExternalProgram>());
            DeclareHostConstructor(vm, ConstructExternalProgramNative);
        });
    });
}

// --- Project ---

int ConstructStructure(SquirrelVM& vm)
{
    const Project::Structure& s = *TakeHostPointer<Project::Structure>(vm);
    const NativeAPI api = vm.GetNativeAPI();
    // kAssign works here because the Structure class declared these members from the same field
    // table.
    PushFieldsAsSlots(vm, s, Project::Structure::Fields(), SlotMode::kAssign);
    // Every Structure instance gets its own empty array and its own table of eight null hook slots
    // for the script to fill.
    vm.Set("additional_make_commands", [&] { api.newarray(0); });
    vm.Set("build_functions", [&] {
        api.newtable();
        DeclareMembers(vm, {"first", "last", "before_compile", "after_compile", "before_build", "after_build",
                            "before_clean", "after_clean"});
    });
    return 0;
}

int ConstructProject(SquirrelVM& vm)
{
    Project& project = *TakeHostPointer<Project>(vm);
    vm.Set("path", project.GetPath());
    // The project's properties are assigned onto the Project instance itself, not into a nested
    // table.
    PushFieldsAsSlots(vm, project.GetProperties(), Project::Properties::Fields(), SlotMode::kAssign);
    vm.Set("structures", [&] {
        vm.GetNativeAPI().newarray(0);
        for (const std::shared_ptr<Project::Structure>& structure : project.GetStructures()) {
            // Built through the static slot Project.Structure, so each element wraps the project's
            // own Structure object.
            vm.ArrayAppend([&] { PushInstance(vm, {"Project", "Structure"}, structure.get()); });
        }
    });
    return 0;
}

void PushProjectClass(SquirrelVM& vm)
{
    PushClass(vm, RkSquirrel::TypeTag<Project>(), [&] {
        // The enumeration tables are static class members, so a script reads them as
        // Project.TargetKind and so on, without an instance.
        vm.NewStaticSlot("TargetKind", [&] { PushEnumerationTable<Project::TargetKind>(vm); });
        vm.NewStaticSlot("OptimizeKind", [&] { PushEnumerationTable<Project::OptimizeKind>(vm); });
        vm.NewStaticSlot("RuntimeLibrary", [&] { PushEnumerationTable<Project::RuntimeLibrary>(vm); });
        DeclareHostConstructor(vm, ConstructProject);
        DeclareMembers(vm, {"path", "name", "use_icon", "icon_file_path", "icon_file_index", "structures"});
        vm.NewStaticSlot("Structure", [&] {
            PushClass(vm, RkSquirrel::TypeTag<Project::Structure>(), [&] {
                DeclareHostConstructor(vm, ConstructStructure);
                DeclareMembers(vm, Project::Structure::Fields());
                DeclareMembers(vm, {"additional_make_commands", "build_functions"});
            });
        });
    });
}

// --- output boxes ---

constexpr const char* kNotAnOutputEdit = "Argument is not Instance of OutputEdit class";

// The output box of the OutputEdit instance at index. An instance made
// without the native constructor (OutputEdit.instance()) has none: that is
// a script error, as an instance of another class is.
OutputSink& BoxOf(SquirrelVM& vm, SQInteger index)
{
    void* box = vm.GetNativeAPI().getinstanceup(index, RkSquirrel::TypeTag<OutputSink>());
    if (box == nullptr) {
        throw RkSquirrel::RuntimeException(kNotAnOutputEdit, vm.CaptureCallStack(1));
    }
    return *static_cast<OutputSink*>(box);
}

void PushOutputEditClass(SquirrelVM& vm)
{
    PushClass(vm, RkSquirrel::TypeTag<OutputSink>(), [&] {
        DeclareHostConstructor(vm, [](SquirrelVM& machine) {
            TakeHostPointer<OutputSink>(machine);
            return 0;
        });
        vm.NewSlot("clear", [&] {
            PushNative(
                vm,
                [](SquirrelVM& machine) {
                    // Index 1 is this, the OutputEdit instance the method was called on.
                    BoxOf(machine, 1).Clear();
                    return 0;
                },
                1, "x");
        });
        vm.NewSlot("add_text", [&] {
            PushNative(
                vm,
                [](SquirrelVM& machine) {
                    // The parameter mask "xs" has already checked that argument 2 is a string.
                    BoxOf(machine, 1).AppendText(machine.GetString(2));
                    return 0;
                },
                2, "xs");
        });
    });
}

void PushMainTabClass(SquirrelVM& vm)
{
    PushClass(vm, RkSquirrel::TypeTag<ScriptHost>(), [&] {
        DeclareHostConstructor(vm, [](SquirrelVM& machine) {
            ScriptHost& host = *TakeHostPointer<ScriptHost>(machine);
            // Maps each member name to the host's output box. For example, execute_edit wraps
            // GetOutputEdit(kTargetOutput).
            const std::pair<const char*, int> boxes[] = {{"compiler_edit", ScriptHost::kCompileResult},
                                                         {"execute_edit", ScriptHost::kTargetOutput},
                                                         {"external_program_edit", ScriptHost::kExternalProgramOutput}};
            for (const auto& box : boxes) {
                OutputSink* sink = &host.GetOutputEdit(box.second);
                // Set runs the pusher before the next iteration, so each member wraps its own box.
                machine.Set(box.first, [&] { PushInstance(machine, {"OutputEdit"}, sink); });
            }
            return 0;
        });
        DeclareMembers(vm, {"compiler_edit", "execute_edit", "external_program_edit"});
    });
}

// --- Developer functions ---

#ifdef _WIN32
RkProcess::CreateInfo ShellCommand(const std::string& command)
{
    RkProcess::CreateInfo info("cmd.exe");
    // /C makes cmd.exe run the command and then exit.
    info.arguments = "/C " + command;
    return info;
}
#else
RkProcess::CreateInfo ShellCommand(const std::string& command)
{
    RkProcess::CreateInfo info("/bin/sh");
    info.arguments = "-c " + RkShellQuoted(command);
    return info;
}
#endif

// Prints one chunk through the root table's print, looked up anew each time
// so that a script that replaces print receives the chunks itself.
void PrintThroughRoot(SquirrelVM& vm, const std::string& text)
{
    const NativeAPI api = vm.GetNativeAPI();
    vm.Call([&] { vm.GetRootPath({"print"}); },
            [&] {
                api.pushroottable();
                api.pushstring(text);
                return 2;
            },
            false);
}

// Starts the command hidden with its output and error in one pipe; returns
// the pipe's read end. The parent's copies of the write ends are closed on
// return, so the read ends when the command (and all it started) has ended.
RkHandle StartShellCommand(SquirrelVM& vm, const std::string& command, RkProcess& process)
{
    RkProcess::CreateInfo info = ShellCommand(command);
    const auto inheritance = RkLockHandleInheritance();
    RkPipe pipe(true, 0);
    // The duplicate gives standard output and standard error two separate handles to the same
    // pipe. The read end is made non-inheritable, so the child receives only the write ends.
    const RkHandle errorEnd = pipe.GetWriteHandle().Duplicate(true);
    pipe.GetReadHandle().ChangeInheritance(false);
    info.showState = 0;
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.stdOutput = pipe.GetWriteHandle();
    info.stdError = errorEnd;
    try {
        process.Create(info);
    } catch (const RkWindowsSystemCallException&) {
        // A failed start becomes a script runtime error at the script's calling position.
        throw RkSquirrel::RuntimeException("CreateProcess Error", vm.CaptureCallStack(1));
    }
    return std::move(pipe.GetReadHandle());
}

// Developer.system(command): runs the command hidden, prints its output and
// error chunk by chunk as it arrives and waits for it to end. The result is
// the value system was called on.
int RunSystemCommand(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    const std::string command = api.getstring(2);
    // Popping the command leaves this on top, which becomes the result through return 1.
    api.poptop();

    RkProcess process;
    {
        // readEnd is closed at the end of this block, before Wait. The loop ends when Read reports
        // that the pipe has ended.
        const RkHandle readEnd = StartShellCommand(vm, command, process);
        char buffer[1025];
        size_t read = 0;
        // At most 1024 bytes are read, leaving room for the terminator. A 10-byte read, for
        // example, puts the terminator at buffer[10].
        while (readEnd.Read(buffer, 1024, read)) {
            buffer[read] = '\0';
            PrintThroughRoot(vm, buffer);
        }
    }
    // Waits for the shell to exit after its output has ended, so system returns only after the
    // command is done.
    process.Wait();
    return 1;
}

int TranslateProjectVariables(SquirrelVM& vm)
{
    ProjectVariables variables(vm.GetFrame().GetDeveloper());
    // When translation needs input from the user, it goes through the frame's input dialog with a
    // fixed caption.
    variables.SetUserInputCallback([&vm] { return vm.GetFrame().AskUserInput("スクリプトへの入力"); });
    // The translated string is pushed and returned as the single result.
    vm.GetNativeAPI().pushstring(variables.Translate(vm.GetString(2)));
    return 1;
}

int SetOutputEditOfPrintOutput(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    // Passing null turns print output off, and Print then drops the text.
    if (api.gettype(2) == OT_NULL) {
        vm.SetPrintOutputEdit(nullptr);
        return 0;
    }
    // Argument 2 must be an instance of the root OutputEdit class. Any other instance fails with
    // the same message BoxOf uses, and BoxOf still rejects an OutputEdit that has no box.
    if (!vm.IsInstanceOf([&] { api.push(2); }, [&] { vm.GetRootPath({"OutputEdit"}); })) {
        throw RkSquirrel::RuntimeException(kNotAnOutputEdit, vm.CaptureCallStack(1));
    }
    vm.SetPrintOutputEdit(&BoxOf(vm, 2));
    return 0;
}

size_t PositionOfCurrentStructure(Developer& developer)
{
    const Project::StructureList& structures = developer.GetProject().GetStructures();
    const Project::Structure* current = &developer.GetCurrentStructure();
    for (size_t i = 0; i < structures.size(); ++i) {
        // Matched by address, so the index points at the very Structure object the developer is
        // working on.
        if (structures[i].get() == current) {
            return i;
        }
    }
    // A current structure that is not in the project's list is an internal error, not a script
    // error.
    throw InternalException(kCurrentStructureNotInProject);
}

void PushDeveloperTable(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    ScriptHost& frame = vm.GetFrame();
    Developer& developer = frame.GetDeveloper();
    // Computed before anything is pushed, so a missing current structure throws with the stack
    // unchanged.
    const size_t current = PositionOfCurrentStructure(developer);
    api.newtable();
    // Mask ".s" accepts any this plus a string. Mask "to|x" takes a table as this plus null or an
    // instance.
    vm.NewSlot("system", [&] { PushNative(vm, RunSystemCommand, 2, ".s"); });
    vm.NewSlot("project_variables_translate", [&] { PushNative(vm, TranslateProjectVariables, 2, "ts"); });
    vm.NewSlot("set_output_edit_of_print_output", [&] { PushNative(vm, SetOutputEditOfPrintOutput, 2, "to|x"); });
    vm.NewSlot("Platform", [&] { PushEnumerationTable<Platform>(vm); });
    vm.NewSlot("settings", [&] { PushInstance(vm, {"Settings"}, &developer.GetSettings()); });
    vm.NewSlot("project", [&] { PushInstance(vm, {"Project"}, &developer.GetProject()); });
    vm.NewSlot("current_structure", [&] {
        // The same instance as in project.structures: below the copy of the
        // table and the key pushed for this slot, the table is at -3.
        vm.PushOnlyLast([&] {
            // PushOnlyLast keeps only the final value, element current of project.structures. So
            // current_structure and project.structures[current] are the same instance.
            vm.GetField(-3, "project");
            vm.GetField("structures");
            vm.GetField(static_cast<int>(current));
        });
    });
    vm.NewSlot("main_tab", [&] { PushInstance(vm, {"MainTab"}, &frame); });
    // These paths are copied when the table is built and do not follow later changes.
    vm.NewSlot("project_path", developer.GetProjectFilePath());
    vm.NewSlot("project_directory_path", developer.GetProjectFolderPath());
    vm.NewSlot("output_directory_path", developer.GetOutputFolderPath());
    vm.NewSlot("makefile_path", developer.GetMakefilePath());
    vm.NewSlot("target_file_path", developer.GetTargetPath());
}

void Print(HSQUIRRELVM handle, const SQChar* format, ...)
{
    // The engine calls this directly, so a missing machine is not thrown as in FromHandle. The
    // text is simply dropped when there is no machine or no box.
    auto* machine = dynamic_cast<SquirrelVM*>(VirtualMachine::Find(handle));
    OutputSink* output = machine ? machine->GetPrintOutputEdit() : nullptr;
    if (output == nullptr) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    va_copy(measure, arguments);
    // The first pass formats into no buffer just to measure; a copy of the argument list is used
    // because formatting consumes it. For "hello" the length is 5, so the string gets 6 bytes and
    // pop_back then removes the terminator. A negative length yields empty text.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    text.pop_back();
    output->AppendText(text);
}

}  // namespace

SquirrelVM::SquirrelVM(ScriptHost& frame, bool enabled) : VirtualMachine(1024), frame_(frame), enabled_(enabled)
{
    if (enabled_) {
        // A disabled machine never gets these root slots, so no Developer table, no classes and no
        // embedded scripts exist in it.
        InstallInterface();
    }
}

SquirrelVM::~SquirrelVM() = default;

SquirrelVM& SquirrelVM::FromHandle(HSQUIRRELVM handle)
{
    auto* machine = dynamic_cast<SquirrelVM*>(VirtualMachine::Find(handle));
    if (machine == nullptr) {
        throw InternalException(kUnregisteredMachine);
    }
    return *machine;
}

void SquirrelVM::InstallInterface()
{
    // Developer is installed after Settings, Project, OutputEdit and MainTab because its slots
    // create instances of these root classes. Building it also needs a current structure that
    // belongs to the project.
    RegisterStandardLibraries();
    NewRootSlot("Settings", [this] { PushSettingsClass(*this); });
    NewRootSlot("Project", [this] { PushProjectClass(*this); });
    RunString(kMakeCommandEntryScript, false, "squirrel_vm(499)");
    NewRootSlot("OutputEdit", [this] { PushOutputEditClass(*this); });
    NewRootSlot("MainTab", [this] { PushMainTabClass(*this); });
    RunString(kSubMenuScript, false, "squirrel_vm(609)");
    NewRootSlot("Developer", [this] { PushDeveloperTable(*this); });
    RunString(kExternalProgramMenuScript, false, "squirrel_vm(800)");
    // The engine's normal print output and its error output both go to Print.
    sq_setprintfunc(GetHandle(), Print, Print);
}

}  // namespace NemvoDeveloper
