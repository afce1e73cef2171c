// What the application reads back from a script after its file has run:
// build hooks, extra make commands and the external-program menus. Nothing
// is cached; every call reads the machine's current state.

#include "squirrel_vm.h"

#include "script_fields.h"

namespace NemvoDeveloper {

using RkSquirrel::NativeAPI;

namespace {

// The table that holds the build hooks; a hook is one of its fields looked up by name, and the
// same table is pushed as the hook's this.
const std::vector<std::string> kBuildFunctionsPath = {"Developer", "current_structure", "build_functions"};

// For example "after_build" gives Developer, current_structure, build_functions, after_build.
std::vector<std::string> BuildFunctionPath(const std::string& name)
{
    std::vector<std::string> path = kBuildFunctionsPath;
    path.push_back(name);
    return path;
}

// Reads the string slot of the value on top of the stack.
std::string StringField(SquirrelVM& vm, const std::string& name)
{
    // GetField pushes the named field of the value on top; popping it afterwards leaves the stack
    // as it was on entry.
    vm.GetField(name);
    const std::string value = vm.GetString();
    vm.GetNativeAPI().poptop();
    return value;
}

}  // namespace

// A disabled machine or a null hook yields defaultValue without calling anything, while a hook
// that is neither null nor callable throws. The StackRestorer puts the stack back on every exit,
// including a throw from the call.
bool SquirrelVM::RunBuildFunction(const std::string& name, const RkSquirrel::ArgumentPusher& pushArguments,
                                  bool defaultValue)
{
    if (!enabled_) {
        return defaultValue;
    }
    const NativeAPI api = GetNativeAPI();
    const RkSquirrel::StackRestorer restorer(api);
    GetRootPath(BuildFunctionPath(name));
    const SQObjectType type = GetType();
    if (type == OT_NULL) {
        return defaultValue;
    }
    if (!RkSquirrel::IsCallable(type)) {
        throw RkSquirrel::ObjectTypeException(type, OT_CLOSURE);
    }
    // The first function pushes a copy of the hook found on top. The second pushes the
    // build_functions table before the caller's arguments as Squirrel's implicit first argument,
    // so the count it returns is theirs plus one.
    Call([&] { api.push(-1); },
         [&] {
             GetRootPath(kBuildFunctionsPath);
             return pushArguments() + 1;
         },
         true);
    // Only a bool return decides the outcome; null, numbers or strings all fall back to
    // defaultValue.
    return GetType() == OT_BOOL ? GetBool() : defaultValue;
}

bool SquirrelVM::First()
{
    return RunBuildFunction("first", [] { return 0; }, true);
}

bool SquirrelVM::Last(bool result)
{
    return RunBuildFunction(
        "last",
        [&] {
            GetNativeAPI().pushbool(result);
            return 1;
        },
        true);
}

bool SquirrelVM::BeforeCompile(const std::string& objectPath)
{
    return RunBuildFunction(
        "before_compile",
        [&] {
            GetNativeAPI().pushstring(objectPath);
            return 1;
        },
        true);
}

bool SquirrelVM::AfterCompile(const std::string& objectPath, std::uint32_t exitCode)
{
    // Without a bool from the hook the exit code decides: exit code 0 gives true, exit code 2
    // gives false.
    return RunBuildFunction(
        "after_compile",
        [&] {
            GetNativeAPI().pushstring(objectPath);
            GetNativeAPI().pushinteger(static_cast<SQInteger>(exitCode));
            return 2;
        },
        exitCode == 0);
}

bool SquirrelVM::BeforeBuild()
{
    return RunBuildFunction("before_build", [] { return 0; }, true);
}

bool SquirrelVM::AfterBuild(std::uint32_t exitCode)
{
    return RunBuildFunction(
        "after_build",
        [&] {
            GetNativeAPI().pushinteger(static_cast<SQInteger>(exitCode));
            return 1;
        },
        exitCode == 0);
}

bool SquirrelVM::BeforeClean()
{
    return RunBuildFunction("before_clean", [] { return 0; }, true);
}

bool SquirrelVM::AfterClean(std::uint32_t exitCode)
{
    return RunBuildFunction(
        "after_clean",
        [&] {
            GetNativeAPI().pushinteger(static_cast<SQInteger>(exitCode));
            return 1;
        },
        exitCode == 0);
}

// A disabled machine gives an empty list. Each array element fills a default-constructed entry in
// place, field by field, in array order.
std::vector<MakeCommandEntry> SquirrelVM::GetMakeCommandEntries()
{
    std::vector<MakeCommandEntry> entries;
    if (!enabled_) {
        return entries;
    }
    ForEachArrayElement([this] { GetRootPath({"Developer", "current_structure", "additional_make_commands"}); },
                        [&](int) {
                            ReadFieldsFromSlots(*this, entries.emplace_back(), MakeCommandEntry::Fields());
                        });
    return entries;
}

// The set of open sub-menus starts empty for every top-level read, so the checks in
// ReadMenuEntries count only nesting below this menu.
ExternalProgramMenu SquirrelVM::GetSubMenuCommandMakerOf(const std::string& name)
{
    if (!enabled_) {
        return {};
    }
    const RkSquirrel::StackRestorer restorer(GetNativeAPI());
    GetRootPath({"Developer", name, "items"});
    std::unordered_set<const void*> openSubMenus;
    return ReadMenuEntries(openSubMenus);
}

ExternalProgramMenu SquirrelVM::GetNormalMenuCommandMaker()
{
    return GetSubMenuCommandMakerOf("external_program_menu_normal");
}

ExternalProgramMenu SquirrelVM::GetOpenFileMenuCommandMaker()
{
    return GetSubMenuCommandMakerOf("external_program_menu_open_file");
}

// Null is a separator, a SubMenu instance a sub-menu, anything else an
// external program.
ExternalProgramMenu SquirrelVM::ReadMenuEntries(std::unordered_set<const void*>& openSubMenus)
{
    const NativeAPI api = GetNativeAPI();
    ExternalProgramMenu entries;
    ForEachArrayElement([&] { api.push(-1); }, [&](int) {
        if (GetType() == OT_NULL) {
            entries.push_back(ExternalProgramMenuEntry::Separator());
        } else if (GetType() == OT_INSTANCE &&
                   IsInstanceOf([&] { api.push(-1); }, [&] { GetRootPath({"SubMenu"}); })) {
            // The instance pointer identifies a SubMenu by identity, not by contents, so two equal
            // but distinct instances both count as different menus.
            const void* subMenu = api.getstackobj(-1)._unVal.pInstance;
            // A SubMenu already on the path from the top would make the recursion endless.
            if (openSubMenus.contains(subMenu)) {
                throw RkSquirrel::RuntimeException("SubMenu contains itself", {});
            }
            // Checked before inserting, so the set holds at most kMaxMenuDepth entries. With a
            // limit of 4, the fifth nested SubMenu throws.
            if (static_cast<int>(openSubMenus.size()) >= kMaxMenuDepth) {
                throw RkSquirrel::RuntimeException("SubMenu nesting is too deep", {});
            }
            std::string label = StringField(*this, "name");
            // Pushes the items array above the instance; the recursive call reads the array on top
            // of the stack.
            GetField("items");
            openSubMenus.insert(subMenu);
            ExternalProgramMenu children = ReadMenuEntries(openSubMenus);
            // Removed after returning, so the same SubMenu may appear in sibling branches; only
            // its own ancestors count as a cycle.
            openSubMenus.erase(subMenu);
            // Pops the items array that GetField pushed, leaving the element for
            // ForEachArrayElement.
            api.poptop();
            entries.push_back(ExternalProgramMenuEntry::SubMenu(std::move(label), std::move(children)));
        } else {
            Settings::ExternalProgram program;
            ReadFieldsFromSlots(*this, program, Settings::ExternalProgram::Fields());
            entries.push_back(ExternalProgramMenuEntry::Program(std::move(program)));
        }
    });
    return entries;
}

}  // namespace NemvoDeveloper
