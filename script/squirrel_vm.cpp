#include "squirrel_vm.h"

#include "developer.h"
#include "exception.h"
#include "project_variables.h"
#include "rk_process.h"
#include "squirrel_vm_scripts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace NemvoDeveloper {

using RkSquirrel::NativeAPI;
using RkSquirrel::VirtualMachine;

namespace {

constexpr const char* kModule = "squirrel_vm";

// A native function written for the SquirrelVM, in the form the engine
// wrapper calls.
RkSquirrel::NativeFunction Native(std::function<int(SquirrelVM&)> function)
{
    return [function = std::move(function)](VirtualMachine& machine) {
        return function(SquirrelVM::FromHandle(machine.GetHandle()));
    };
}

void PushNative(SquirrelVM& vm, std::function<int(SquirrelVM&)> function, int count, const char* typemask)
{
    vm.NewClosure(Native(std::move(function)), "");
    vm.GetNativeAPI().setparamscheck(count, typemask);
}

// Makes an instance of a bound class: calls the class found along the path
// with the root table as this and the host object as a user pointer.
void PushInstance(SquirrelVM& vm, const std::vector<std::string>& classPath, void* host)
{
    const NativeAPI api = vm.GetNativeAPI();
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
    void* host = api.getuserpointer(2);
    api.setinstanceup(1, host);
    api.poptop();
    return static_cast<T*>(host);
}

void PushStringArray(SquirrelVM& vm, const std::vector<std::string>& items)
{
    vm.GetNativeAPI().newarray(0);
    for (const std::string& item : items) {
        vm.ArrayAppend([&] { vm.GetNativeAPI().pushstring(item); });
    }
}

void PushIntArray(SquirrelVM& vm, const std::vector<int>& items)
{
    vm.GetNativeAPI().newarray(0);
    for (const int item : items) {
        vm.ArrayAppend([&] { vm.GetNativeAPI().pushinteger(item); });
    }
}

template <typename E>
void PushEnumerationTable(SquirrelVM& vm)
{
    vm.GetNativeAPI().newtable();
    for (const auto& [value, name] : StoredNames<E>::Table()) {
        vm.NewSlot(name, static_cast<int>(value));
    }
}

// A class on top of the stack: a type tag when it wraps host objects, then
// what declare adds (statics, constructor, members, nested classes).
void PushClass(SquirrelVM& vm, SQUserPointer typeTag, const std::function<void()>& declare)
{
    const NativeAPI api = vm.GetNativeAPI();
    api.newclass(false);
    if (typeTag != nullptr) {
        api.settypetag(-1, typeTag);
    }
    declare();
}

void DeclareHostConstructor(SquirrelVM& vm, std::function<int(SquirrelVM&)> constructor)
{
    vm.NewSlot("constructor", [&] { PushNative(vm, std::move(constructor), 2, "xp"); });
}

void DeclareMembers(SquirrelVM& vm, std::initializer_list<const char*> members)
{
    for (const char* member : members) {
        vm.NewNullSlot(member);
    }
}

// --- Settings ---

void PushCompilerTable(SquirrelVM& vm, const Settings::Compiler& compiler)
{
    vm.GetNativeAPI().newtable();
    vm.NewSlot("make_command_path", compiler.MakeCommandPath);
    vm.NewSlot("compiler_path", compiler.CompilerPath);
    vm.NewSlot("resource_compiler_path", compiler.ResourceCompilerPath);
    vm.NewSlot("environment_variable_include", compiler.EnvironmentVariableInclude);
    vm.NewSlot("environment_variable_lib", compiler.EnvironmentVariableLib);
    vm.NewSlot("environment_variable_libpath", compiler.EnvironmentVariableLibpath);
}

int ConstructSettings(SquirrelVM& vm)
{
    Settings& settings = *TakeHostPointer<Settings>(vm);
    vm.Set("compiler_x86", [&] { PushCompilerTable(vm, settings.GetCompiler(Platform::X86)); });
    vm.Set("compiler_x64", [&] { PushCompilerTable(vm, settings.GetCompiler(Platform::X64)); });
    vm.Set("editor_path", settings.EditorPath);
    vm.Set("editor_argument", settings.EditorArgument);
    vm.Set("external_programs", [&] {
        vm.GetNativeAPI().newarray(0);
        for (Settings::ExternalProgram& program : settings.ExternalPrograms) {
            vm.ArrayAppend([&] { PushInstance(vm, {"Settings", "ExternalProgramNative"}, &program); });
        }
    });
    return 0;
}

int ConstructExternalProgram(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    const std::string name = api.getstring(2);
    api.poptop();
    vm.Set("name", name);
    return 0;
}

int ConstructExternalProgramNative(SquirrelVM& vm)
{
    const Settings::ExternalProgram& program = *TakeHostPointer<Settings::ExternalProgram>(vm);
    vm.Set("name", program.Name);
    vm.Set("for_open_file", program.ForOpenFile);
    vm.Set("path", program.Path);
    vm.Set("argument", program.Argument);
    vm.Set("current_directory", program.CurrentDirectory);
    vm.Set("use_output_edit", program.UseOutputEdit);
    vm.Set("use_input_dialog", program.UseInputDialog);
    return 0;
}

void PushExternalProgramClass(SquirrelVM& vm)
{
    PushClass(vm, nullptr, [&] {
        vm.NewSlot("constructor", [&] { PushNative(vm, ConstructExternalProgram, 2, "xs"); });
        vm.NewSlot("name", "");
        vm.NewSlot("for_open_file", false);
        vm.NewSlot("path", "");
        vm.NewSlot("argument", "");
        vm.NewSlot("current_directory", "");
        vm.NewSlot("use_output_edit", false);
        vm.NewSlot("use_input_dialog", false);
    });
}

void PushSettingsClass(SquirrelVM& vm)
{
    PushClass(vm, RkSquirrel::TypeTag<Settings>(), [&] {
        DeclareHostConstructor(vm, ConstructSettings);
        DeclareMembers(vm, {"compiler_x86", "compiler_x64", "editor_path", "editor_argument", "external_programs"});
        PushExternalProgramClass(vm);
        const RkSquirrel::Object externalProgram = vm.GetObject();
        vm.GetNativeAPI().poptop();
        vm.NewStaticSlot("ExternalProgram", [&] { vm.PushObject(externalProgram); });
        vm.NewStaticSlot("ExternalProgramNative", [&] {
            const NativeAPI api = vm.GetNativeAPI();
            vm.PushObject(externalProgram);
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
    vm.Set("name", s.Name);
    vm.Set("target_kind", static_cast<int>(s.TargetKind));
    vm.Set("output_directory_name", s.OutputDirectoryName);
    vm.Set("target_name", s.TargetName);
    vm.Set("target_argument", s.TargetArgument);
    vm.Set("target_current_directory", s.TargetCurrentDirectory);
    vm.Set("target_use_output_edit", s.TargetUseOutputEdit);
    vm.Set("target_use_input_dialog", s.TargetUseInputDialog);
    vm.Set("optimize_kind", static_cast<int>(s.OptimizeKind));
    vm.Set("runtime_library", static_cast<int>(s.RuntimeLibrary));
    vm.Set("use_exception", s.UseException);
    vm.Set("use_precompile_header", s.UsePrecompiledHeader);
    vm.Set("precompiled_header_source", s.PrecompiledHeaderSource);
    vm.Set("precompiled_header_header", s.PrecompiledHeaderHeader);
    vm.Set("precompiled_header_force_include", s.PrecompiledHeaderForceInclude);
    vm.Set("include_paths", [&] { PushStringArray(vm, s.IncludePath); });
    vm.Set("defines", [&] { PushStringArray(vm, s.Define); });
    vm.Set("warning_level", s.WarningLevel);
    vm.Set("no_warnings", [&] { PushIntArray(vm, s.NoWarning); });
    vm.Set("error_if_warning", s.ErrorIfWarning);
    vm.Set("library_paths", [&] { PushStringArray(vm, s.LibraryPath); });
    vm.Set("no_logo", s.NoLogo);
    vm.Set("compiler_other_option", s.CompilerOtherOption);
    vm.Set("resource_compiler_option", s.ResourceCompilerOption);
    vm.Set("extension_script_path", s.ExtensionScriptPath);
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
    vm.Set("name", project.GetName());
    vm.Set("use_icon", project.GetUseIcon());
    vm.Set("icon_file_path", project.GetIconFilePath());
    vm.Set("icon_file_index", project.GetIconFileIndex());
    vm.Set("structures", [&] {
        vm.GetNativeAPI().newarray(0);
        for (const std::shared_ptr<Project::Structure>& structure : project.GetStructures()) {
            vm.ArrayAppend([&] { PushInstance(vm, {"Project", "Structure"}, structure.get()); });
        }
    });
    return 0;
}

void PushProjectClass(SquirrelVM& vm)
{
    PushClass(vm, RkSquirrel::TypeTag<Project>(), [&] {
        vm.NewStaticSlot("TargetKind", [&] { PushEnumerationTable<Project::TargetKind>(vm); });
        vm.NewStaticSlot("OptimizeKind", [&] { PushEnumerationTable<Project::OptimizeKind>(vm); });
        vm.NewStaticSlot("RuntimeLibrary", [&] { PushEnumerationTable<Project::RuntimeLibrary>(vm); });
        DeclareHostConstructor(vm, ConstructProject);
        DeclareMembers(vm, {"path", "name", "use_icon", "icon_file_path", "icon_file_index", "structures"});
        vm.NewStaticSlot("Structure", [&] {
            PushClass(vm, RkSquirrel::TypeTag<Project::Structure>(), [&] {
                DeclareHostConstructor(vm, ConstructStructure);
                DeclareMembers(
                    vm, {"name", "target_kind", "output_directory_name", "target_name", "target_argument",
                         "target_current_directory", "target_use_output_edit", "target_use_input_dialog",
                         "optimize_kind", "runtime_library", "use_exception", "use_precompile_header",
                         "precompiled_header_source", "precompiled_header_header", "precompiled_header_force_include",
                         "include_paths", "defines", "warning_level", "no_warnings", "error_if_warning",
                         "library_paths", "no_logo", "compiler_other_option", "resource_compiler_option",
                         "extension_script_path", "additional_make_commands", "build_functions"});
            });
        });
    });
}

// --- output boxes ---

OutputSink& BoxOfThis(SquirrelVM& vm)
{
    return *static_cast<OutputSink*>(vm.GetNativeAPI().getinstanceup(1, RkSquirrel::TypeTag<OutputSink>()));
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
                    BoxOfThis(machine).Clear();
                    return 0;
                },
                1, "x");
        });
        vm.NewSlot("add_text", [&] {
            PushNative(
                vm,
                [](SquirrelVM& machine) {
                    BoxOfThis(machine).AppendText(machine.GetString(2));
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
            const std::pair<const char*, int> boxes[] = {{"compiler_edit", ScriptHost::kCompileResult},
                                                         {"execute_edit", ScriptHost::kTargetOutput},
                                                         {"external_program_edit", ScriptHost::kExternalProgramOutput}};
            for (const auto& box : boxes) {
                OutputSink* sink = &host.GetOutputEdit(box.second);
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

// Closes a handle when the scope ends, however it ends.
class ClosingHandle {
public:
    explicit ClosingHandle(RkHandle handle) : handle_(handle) {}
    ClosingHandle(const ClosingHandle&) = delete;
    ClosingHandle& operator=(const ClosingHandle&) = delete;
    ~ClosingHandle() { handle_.Close(); }
    const RkHandle& Get() const { return handle_; }

private:
    RkHandle handle_;
};

// Starts the command hidden with its output and error in one pipe; returns
// the pipe's read end.
RkHandle StartShellCommand(SquirrelVM& vm, const std::string& command, RkProcess& process)
{
    RkProcess::CreateInfo info = ShellCommand(command);
    const auto inheritance = RkLockHandleInheritance();
    RkPipe pipe(true, 0);
    ClosingHandle writeEnd(pipe.GetWriteHandle());
    ClosingHandle errorEnd(pipe.GetWriteHandle().Duplicate(true));
    pipe.GetReadHandle().ChangeInheritance(false);
    info.showState = 0;
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.stdOutput = writeEnd.Get();
    info.stdError = errorEnd.Get();
    try {
        process.Create(info);
    } catch (const RkWindowsSystemCallException&) {
        pipe.GetReadHandle().Close();
        throw RkSquirrel::RuntimeException("CreateProcess Error", vm.CaptureCallStack(1));
    }
    return pipe.GetReadHandle();
}

// Developer.system(command): runs the command hidden, prints its output and
// error chunk by chunk as it arrives and waits for it to end. The result is
// the value system was called on.
int RunSystemCommand(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    const std::string command = api.getstring(2);
    api.poptop();

    RkProcess process;
    {
        const ClosingHandle readEnd(StartShellCommand(vm, command, process));
        char buffer[1025];
        size_t read = 0;
        while (readEnd.Get().Read(buffer, 1024, read)) {
            buffer[read] = '\0';
            PrintThroughRoot(vm, buffer);
        }
    }
    process.Wait();
    return 1;
}

int TranslateProjectVariables(SquirrelVM& vm)
{
    ProjectVariables variables(vm.GetFrame().GetDeveloper());
    variables.SetUserInputCallback([&vm] { return vm.GetFrame().AskUserInput("スクリプトへの入力"); });
    vm.GetNativeAPI().pushstring(variables.Translate(vm.GetString(2)));
    return 1;
}

int SetOutputEditOfPrintOutput(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    if (api.gettype(2) == OT_NULL) {
        vm.SetPrintOutputEdit(nullptr);
        return 0;
    }
    if (!vm.IsInstanceOf([&] { api.push(2); }, [&] { vm.GetRootPath({"OutputEdit"}); })) {
        throw RkSquirrel::RuntimeException("Argument is not Instance of OutputEdit class", vm.CaptureCallStack(1));
    }
    vm.SetPrintOutputEdit(static_cast<OutputSink*>(api.getinstanceup(2, RkSquirrel::TypeTag<OutputSink>())));
    return 0;
}

size_t PositionOfCurrentStructure(Developer& developer)
{
    const Project::StructureList& structures = developer.GetProject().GetStructures();
    const Project::Structure* current = &developer.GetCurrentStructure();
    for (size_t i = 0; i < structures.size(); ++i) {
        if (structures[i].get() == current) {
            return i;
        }
    }
    throw InternalException(kModule, 752);
}

void PushDeveloperTable(SquirrelVM& vm)
{
    const NativeAPI api = vm.GetNativeAPI();
    ScriptHost& frame = vm.GetFrame();
    Developer& developer = frame.GetDeveloper();
    const size_t current = PositionOfCurrentStructure(developer);
    api.newtable();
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
            vm.GetField(-3, "project");
            vm.GetField("structures");
            vm.GetField(static_cast<int>(current));
        });
    });
    vm.NewSlot("main_tab", [&] { PushInstance(vm, {"MainTab"}, &frame); });
    vm.NewSlot("project_path", developer.GetProjectFilePath());
    vm.NewSlot("project_directory_path", developer.GetProjectFolderPath());
    vm.NewSlot("output_directory_path", developer.GetOutputFolderPath());
    vm.NewSlot("makefile_path", developer.GetMakefilePath());
    vm.NewSlot("target_file_path", developer.GetTargetPath());
}

void Print(HSQUIRRELVM handle, const SQChar* format, ...)
{
    auto* machine = dynamic_cast<SquirrelVM*>(VirtualMachine::Find(handle));
    OutputSink* output = machine ? machine->GetPrintOutputEdit() : nullptr;
    if (output == nullptr) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    va_copy(measure, arguments);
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
        InstallInterface();
    }
}

SquirrelVM::~SquirrelVM() = default;

SquirrelVM& SquirrelVM::FromHandle(HSQUIRRELVM handle)
{
    auto* machine = dynamic_cast<SquirrelVM*>(VirtualMachine::Find(handle));
    if (machine == nullptr) {
        throw InternalException(kModule, 147);
    }
    return *machine;
}

void SquirrelVM::InstallInterface()
{
    RegisterStandardLibraries();
    NewRootSlot("Settings", [this] { PushSettingsClass(*this); });
    NewRootSlot("Project", [this] { PushProjectClass(*this); });
    RunString(kMakeCommandEntryScript, false, "squirrel_vm(499)");
    NewRootSlot("OutputEdit", [this] { PushOutputEditClass(*this); });
    NewRootSlot("MainTab", [this] { PushMainTabClass(*this); });
    RunString(kSubMenuScript, false, "squirrel_vm(609)");
    NewRootSlot("Developer", [this] { PushDeveloperTable(*this); });
    RunString(kExternalProgramMenuScript, false, "squirrel_vm(800)");
    sq_setprintfunc(GetHandle(), Print, Print);
}

}  // namespace NemvoDeveloper
