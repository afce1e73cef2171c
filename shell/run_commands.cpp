#include "run_commands.h"

#include "command_ids.h"
#include "exception.h"
#include "output_edit.h"
#include "rk_path.h"
#include "rk_ui_thread.h"
#include "standard_input_dialog.h"

#include <memory>
#include <mutex>

namespace NemvoDeveloper {

namespace {

constexpr const char* kStartErrorCaption = "実行ファイルの起動エラー";

bool IsProgram(Project::TargetKind kind)
{
    return kind == Project::TargetKind::Windows || kind == Project::TargetKind::Console;
}

}  // namespace

RunCommands::RunCommands(CommandSite& site, RkPanel& owner, HBITMAP image, std::mutex& startLock)
    : site_(site),
      startLock_(startLock),
      menus_(owner, image, [this](const Settings::ExternalProgram& program) { ChooseProgram(program); })
{
}

void RunCommands::Register(ExternalProgramMenus::Place normal, ExternalProgramMenus::Place openFile)
{
    using namespace CommandId;
    site_.OnCommand(kRun, [this] { RunTarget(); });
    site_.OnCommand(kKillExternalProgram, [this] { KillExternalProgram(); });
    menus_.SetNormalPlace(std::move(normal));
    menus_.SetOpenFilePlace(std::move(openFile));
    ProcessRunner& external = RunnerOf(ScriptHost::kExternalProgramOutput);
    external.SetOnBegin([this] { RkRunOnUiThread([this] { SetExternalProgramRunning(true); }); });
    external.SetOnFinally([this] { RkRunOnUiThread([this] { SetExternalProgramRunning(false); }); });
}

ProcessRunner& RunCommands::RunnerOf(int tab)
{
    return site_.GetOutput(tab).GetRunner();
}

// ---------------------------------------------------------------- the target

void RunCommands::RunTarget()
{
    Developer& core = site_.GetDeveloper();
    const Project::Structure& structure = core.GetCurrentStructure();
    if (!IsProgram(structure.TargetKind)) {
        return;
    }
    const std::lock_guard lock(startLock_);
    ProcessRunner& runner = RunnerOf(ScriptHost::kTargetOutput);
    // A second execute stops the target.
    if (runner.TerminateChild(0)) {
        return;
    }
    // The worker of the last run may still drain the pipe of an ended
    // target (something it started can hold it open): its jobs stay.
    if (structure.TargetUseOutputEdit && runner.IsRunning()) {
        return;
    }
    site_.ShowOutput(ScriptHost::kTargetOutput);
    RkProcess::CreateInfo info =
        core.MakeTargetCreateInfo([this](const std::string& prompt) { return site_.GetScriptHost().AskUserInput(prompt); });
    if (structure.TargetUseOutputEdit) {
        StartJob(ScriptHost::kTargetOutput, std::move(info), structure.TargetUseInputDialog, structure.TargetName);
    } else {
        StartDirectly(info);
    }
}

// ---------------------------------------------------------------- external programs

void RunCommands::RunExternalProgram(const Settings::ExternalProgram& program, const std::string& file)
{
    // Items in nested menus stay enabled while a program with output runs;
    // such a choice must not take the job list from under the worker.
    if (program.UseOutputEdit && RunnerOf(ScriptHost::kExternalProgramOutput).IsRunning()) {
        return;
    }
    RkProcess::CreateInfo info = site_.GetDeveloper().MakeExternalProgramCreateInfo(
        program, [this](const std::string& prompt) { return site_.GetScriptHost().AskUserInput(prompt); }, file);
    if (!program.UseOutputEdit) {
        StartDirectly(info);
        return;
    }
    const std::lock_guard lock(startLock_);
    site_.ShowOutput(ScriptHost::kExternalProgramOutput);
    StartJob(ScriptHost::kExternalProgramOutput, std::move(info), program.UseInputDialog, program.Name);
}

void RunCommands::KillExternalProgram()
{
    RunnerOf(ScriptHost::kExternalProgramOutput).TerminateChild(0);
}

void RunCommands::ChooseProgram(const Settings::ExternalProgram& program)
{
    RunExternalProgram(program, program.ForOpenFile ? SelectedFilePath() : std::string());
}

std::string RunCommands::SelectedFilePath()
{
    const auto* file = dynamic_cast<const Project::File*>(site_.GetSelectedElement());
    if (file == nullptr) {
        return {};
    }
    return Canonicalize(site_.GetDeveloper().GetProjectFolderPath() + "\\" + file->GetStoredText());
}

// The worker of the external runner calls this first and last.
void RunCommands::SetExternalProgramRunning(bool running)
{
    externalProgramRunning_ = running;
    menus_.SetOutputProgramRunning(running);
    site_.SetCommandEnabled(CommandId::kKillExternalProgram, running);
}

// ---------------------------------------------------------------- starting

void RunCommands::StartJob(int tab, RkProcess::CreateInfo info, bool usesInput, const std::string& name)
{
    OutputEdit& edit = site_.GetOutput(tab);
    ProcessRunner& runner = edit.GetRunner();
    runner.SetBeforeRun([&edit] {
        RkRunOnUiThread([&edit] { edit.Clear(); });
        return true;
    });
    runner.GetJobs().clear();
    ProcessRunner::Job job(std::move(info));
    job.usesInput = usesInput;
    // Hidden until the child runs; it goes with the job.
    auto dialog = std::make_shared<StandardInputDialog>(name + "への標準入力");
    dialog->ShowDialog(&site_.GetWindow());
    dialog->CenterOn(site_.GetOutputPane());
    job.writeInput = [dialog](ProcessRunner::InputSender send) {
        RkRunOnUiThread([&] {
            dialog->SetInputSender(std::move(send));
            dialog->Show();
        });
    };
    job.inputFinished = [dialog] {
        RkRunOnUiThread([&] {
            // The user may have closed it already.
            if (dialog->GetHandle() != nullptr) {
                dialog->Close();
            }
        });
    };
    runner.GetJobs().push_back(std::move(job));
    runner.Start();
}

void RunCommands::StartDirectly(const RkProcess::CreateInfo& info)
{
    try {
        RkProcess process;
        process.Create(info);
    } catch (const RkWindowsSystemCallException& error) {
        site_.ShowError(ProcessCreateException(info, error.GetErrorCode()).GetMessageText(), kStartErrorCaption);
    }
}

}  // namespace NemvoDeveloper
