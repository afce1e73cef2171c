#pragma once
// The application's script machine. When enabled it offers the user's
// script a snapshot of the environment (settings, project, current structure,
// output boxes) through script classes and the root table Developer, lets it
// print, run shell commands and translate project variables, and reads back
// what the script left: build hooks, extra make commands and the
// external-program menus.

#include "make_command_entry.h"
#include "rk_squirrel_virtual_machine.h"
#include "rk_sub_menu_command_maker_element.h"
#include "script_host.h"
#include "settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NemvoDeveloper {

using MenuElement = RkSubMenuCommandMakerElements::Element;
using MenuElementList = std::vector<std::shared_ptr<MenuElement>>;

// A menu item for one external program that a script supplied.
class ExternalProgramItem : public RkSubMenuCommandMakerElements::Item {
public:
    explicit ExternalProgramItem(Settings::ExternalProgram program) : program_(std::move(program)) {}

    std::string GetName() const override { return program_.Name; }
    // Stores the address of the program record in the menu item, where the
    // command handler of the external-program menus finds it.
    void OnInserted(const RkMenuItem& item) override;

    const Settings::ExternalProgram& GetProgram() const { return program_; }

private:
    Settings::ExternalProgram program_;
};

class SquirrelVM : public RkSquirrel::VirtualMachine, public MakeCommandSource {
public:
    // Not enabled: only the engine, nothing installed; nothing is run in it.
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

    // The menu tree under Developer.<name>.items, from which the window
    // framework's RkSubMenuCommandMaker builds the menu.
    MenuElementList GetSubMenuCommandMakerOf(const std::string& name);
    MenuElementList GetNormalMenuCommandMaker();
    MenuElementList GetOpenFileMenuCommandMaker();

    ScriptHost& GetFrame() { return frame_; }

private:
    void InstallInterface();
    // The elements of the array on top of the stack.
    MenuElementList ReadElements();

    ScriptHost& frame_;
    bool enabled_;
    OutputSink* printOutput_ = nullptr;
};

}  // namespace NemvoDeveloper
