#pragma once
// The application's script machine. When enabled it offers the user's
// script a snapshot of the environment (settings, project, current structure,
// output boxes) through script classes and the root table Developer, lets it
// print, run shell commands and translate project variables, and reads back
// what the script left: build hooks, extra make commands and the
// external-program menus.

#include "external_program_menu.h"
#include "make_command_entry.h"
#include "rk_squirrel_virtual_machine.h"
#include "script_host.h"
#include "settings.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace NemvoDeveloper {

class SquirrelVM : public RkSquirrel::VirtualMachine, public MakeCommandSource {
public:
    // Not enabled: only the engine, nothing installed; nothing is run in it.
    // It answers as a structure without a script: hooks give their defaults,
    // there are no make command entries and the menus are empty.
    SquirrelVM(ScriptHost& frame, bool enabled);
    ~SquirrelVM() override;

    // The machine of an engine handle; InternalException when there is none.
    static SquirrelVM& FromHandle(HSQUIRRELVM handle);

    bool IsEnabled() const { return enabled_; }
    // Where print text goes; null drops it.
    void SetPrintOutputEdit(OutputSink* box) { printOutput_ = box; }
    OutputSink* GetPrintOutputEdit() const { return printOutput_; }

    // Calls the hook in Developer.current_structure.build_functions; a null
    // slot or a result that is no Bool gives the default.
    bool RunBuildFunction(const std::string& name, const RkSquirrel::ArgumentPusher& pushArguments,
                          bool defaultValue);
    bool First();
    bool Last(bool result);
    bool BeforeCompile(const std::string& objectPath);
    bool AfterCompile(const std::string& objectPath, std::uint32_t exitCode);
    bool BeforeBuild();
    bool AfterBuild(std::uint32_t exitCode);
    bool BeforeClean();
    bool AfterClean(std::uint32_t exitCode);

    std::vector<MakeCommandEntry> GetMakeCommandEntries() override;

    // The menu under Developer.<name>.items. A sub-menu that contains itself
    // or menus nested deeper than kMaxMenuDepth are a script error.
    ExternalProgramMenu GetSubMenuCommandMakerOf(const std::string& name);
    ExternalProgramMenu GetNormalMenuCommandMaker();
    ExternalProgramMenu GetOpenFileMenuCommandMaker();

    static constexpr int kMaxMenuDepth = 16;

    ScriptHost& GetFrame() { return frame_; }

private:
    void InstallInterface();
    // The entries of the array on top of the stack; openSubMenus are the
    // SubMenu instances it is nested in.
    ExternalProgramMenu ReadMenuEntries(std::unordered_set<const void*>& openSubMenus);

    ScriptHost& frame_;
    bool enabled_;
    OutputSink* printOutput_ = nullptr;
};

}  // namespace NemvoDeveloper
