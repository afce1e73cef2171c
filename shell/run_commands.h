#pragma once
// Running the built target (F9) and the user's external programs, and
// stopping them. A program with output runs through its tab's channel (the
// target in "実行ファイル出力", external programs in "外部プログラム出力")
// with the standard-input dialog beside it; any other is started and left
// alone.

#include "command_site.h"
#include "external_program_menus.h"
#include "output_channel.h"
#include "settings.h"

#include <string>

namespace NemvoDeveloper {

class RunCommands {
public:
    // The menus of external programs belong to the owner and show the image.
    RunCommands(CommandSite& site, RkPanel& owner, HBITMAP image);

    // The commands execute (2020) and kill (2025), the places of the
    // external-program menus and what the external channel does when a run
    // begins and ends.
    void Register(ExternalProgramMenus::Place normal, ExternalProgramMenus::Place openFile);

    void RunTarget();
    // file is what "@@file@@" stands for (may be empty).
    void RunExternalProgram(const Settings::ExternalProgram& program, const std::string& file);
    void KillExternalProgram();

    // From an enabled settings script.
    void RebuildExternalProgramMenus(SquirrelVM& script) { menus_.Rebuild(script); }
    // After a script error: both menus with only "(なし)".
    void ShowNoExternalPrograms() { menus_.ShowNone(); }

    // From the start of an external program with output until its run has
    // ended.
    bool IsExternalProgramRunning() const { return externalProgramRunning_; }

private:
    void ChooseProgram(const Settings::ExternalProgram& program);
    // The selected tree file as a full path; empty without one.
    std::string SelectedFilePath();
    // Starts the run of one program on the tab's channel, unless it is
    // busy; makeInfo describes the program and may ask the user.
    void StartOutputRun(int tab, const std::function<RkProcess::CreateInfo()>& makeInfo, bool usesInput,
                        const std::string& name);
    // One job, with a standard-input dialog of its own, after the tab's box
    // is cleared.
    ProcessRunner::Run MakeRun(OutputView& view, RkProcess::CreateInfo info, bool usesInput, const std::string& name);
    void StartDirectly(const RkProcess::CreateInfo& info);
    void SetExternalProgramRunning(bool running);

    CommandSite& site_;
    ExternalProgramMenus menus_;
    bool externalProgramRunning_ = false;
};

}  // namespace NemvoDeveloper
