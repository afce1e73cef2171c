#pragma once
// Running the built target (F9) and the user's external programs, and
// stopping them. A program with output runs through its tab's runner (the
// target in "実行ファイル出力", external programs in "外部プログラム出力")
// with the standard-input dialog beside it; any other is started and left
// alone.

#include "command_site.h"
#include "external_program_menus.h"
#include "process_runner.h"
#include "settings.h"

#include <mutex>
#include <string>

namespace NemvoDeveloper {

class RunCommands {
public:
    // The menus of external programs belong to the owner and show the image;
    // the start lock is shared by every command that starts a run.
    RunCommands(CommandSite& site, RkPanel& owner, HBITMAP image, std::mutex& startLock);

    // The commands execute (2020) and kill (2025), the places of the
    // external-program menus and the external runner's states.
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
    ProcessRunner& RunnerOf(int tab);
    // One job in the tab's runner, with a standard-input dialog of its own.
    void StartJob(int tab, RkProcess::CreateInfo info, bool usesInput, const std::string& name);
    void StartDirectly(const RkProcess::CreateInfo& info);
    void SetExternalProgramRunning(bool running);

    CommandSite& site_;
    std::mutex& startLock_;
    ExternalProgramMenus menus_;
    bool externalProgramRunning_ = false;
};

}  // namespace NemvoDeveloper
