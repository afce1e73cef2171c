/*
 * Runs the current structure's target and the user's external programs, either as a plain process
 * or through an output tab's channel. For an output run, MakeRun builds the run on the
 * user-interface thread: the tab is cleared before the run, and a hidden input dialog goes with
 * the job, shown when the child takes input and closed when input is done. The external-program
 * channel's busy calls keep the menus and the kill command in step.
 */
#include "run_commands.h"

#include "command_ids.h"
#include "exception.h"
#include "rk_path.h"
#include "rk_ui_thread.h"
#include "standard_input_dialog.h"

#include <memory>

namespace NemvoDeveloper {

namespace {

constexpr const char* kStartErrorCaption = "実行ファイルの起動エラー";

bool IsProgram(Project::TargetKind kind)
{
    return kind == Project::TargetKind::Windows || kind == Project::TargetKind::Console;
}

}  // namespace

// The menus call ChooseProgram when the user picks a program.
RunCommands::RunCommands(CommandSite& site, RkPanel& owner, HBITMAP image)
    : site_(site),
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
    // Given once here; the channel calls it at the start and at the end of every run of the
    // external-program tab.
    site_.GetOutput(ScriptHost::kExternalProgramOutput).SetOnBusy([this](bool busy) {
        SetExternalProgramRunning(busy);
    });
}

// ---------------------------------------------------------------- the target

void RunCommands::RunTarget()
{
    Developer& core = site_.GetDeveloper();
    const Project::Structure& structure = core.GetCurrentStructure();
    // Only Windows and console targets are started.
    if (!IsProgram(structure.TargetKind)) {
        return;
    }
    // A second execute stops the target.
    if (site_.GetOutput(ScriptHost::kTargetOutput).TerminateChild(0)) {
        return;
    }
    // For an output run this is called inside the channel's prepare step, so the tab shows and
    // input prompts appear only once the channel has taken the start.
    const auto makeInfo = [this, &core] {
        site_.ShowOutput(ScriptHost::kTargetOutput);
        return core.MakeTargetCreateInfo(
            [this](const std::string& prompt) { return site_.GetScriptHost().AskUserInput(prompt); });
    };
    if (structure.TargetUseOutputEdit) {
        // While the worker of the last run still drains the pipe of an
        // ended target (something it started can hold it open), the
        // channel refuses.
        StartOutputRun(ScriptHost::kTargetOutput, makeInfo, structure.TargetUseInputDialog, structure.TargetName);
    } else {
        // Started without an output channel; nothing waits for the process.
        StartDirectly(makeInfo());
    }
}

// ---------------------------------------------------------------- external programs

void RunCommands::RunExternalProgram(const Settings::ExternalProgram& program, const std::string& file)
{
    // Captures by reference; it is used only while this call lasts, since the channel calls
    // prepare at once.
    const auto makeInfo = [&] {
        return site_.GetDeveloper().MakeExternalProgramCreateInfo(
            program, [this](const std::string& prompt) { return site_.GetScriptHost().AskUserInput(prompt); }, file);
    };
    if (!program.UseOutputEdit) {
        StartDirectly(makeInfo());
        return;
    }
    // Items in nested menus stay enabled while a program with output runs;
    // such a choice is refused by the channel.
    StartOutputRun(
        ScriptHost::kExternalProgramOutput,
        [&] {
            // The info is made before the tab shows, so a prompt that fails and throws leaves the
            // current tab in place.
            RkProcess::CreateInfo info = makeInfo();
            site_.ShowOutput(ScriptHost::kExternalProgramOutput);
            return info;
        },
        program.UseInputDialog, program.Name);
}

void RunCommands::KillExternalProgram()
{
    site_.GetOutput(ScriptHost::kExternalProgramOutput).TerminateChild(0);
}

void RunCommands::ChooseProgram(const Settings::ExternalProgram& program)
{
    // Only programs for an open file get the path, empty when the selection is not a file.
    RunExternalProgram(program, program.ForOpenFile ? SelectedFilePath() : std::string());
}

std::string RunCommands::SelectedFilePath()
{
    const auto* file = dynamic_cast<const Project::File*>(site_.GetSelectedElement());
    if (file == nullptr) {
        return {};
    }
    // The stored text is joined to the project folder and canonicalized.
    return Canonicalize(site_.GetDeveloper().GetProjectFolderPath() + "\\" + file->GetStoredText());
}

// The worker of the external runner calls this first and last.
void RunCommands::SetExternalProgramRunning(bool running)
{
    // The flag, the output menus and the kill command change together.
    externalProgramRunning_ = running;
    menus_.SetOutputProgramRunning(running);
    site_.SetCommandEnabled(CommandId::kKillExternalProgram, running);
}

// ---------------------------------------------------------------- starting

void RunCommands::StartOutputRun(int tab, const std::function<RkProcess::CreateInfo()>& makeInfo, bool usesInput,
                                 const std::string& name)
{
    // When the channel is not idle it refuses, and neither makeInfo nor the dialog is created.
    OutputChannel& channel = site_.GetOutput(tab);
    channel.Start([&] { return MakeRun(channel.GetView(), makeInfo(), usesInput, name); });
}

ProcessRunner::Run RunCommands::MakeRun(OutputView& view, RkProcess::CreateInfo info, bool usesInput,
                                        const std::string& name)
{
    ProcessRunner::Run run;
    // The tab is emptied on the user-interface thread before the child starts.
    run.beforeRun = [&view] {
        RkRunOnUiThread([&view] { view.Clear(); });
        return true;
    };
    ProcessRunner::Job job(std::move(info));
    job.usesInput = usesInput;
    // Hidden until the child runs; it goes with the job.
    auto dialog = std::make_shared<StandardInputDialog>(name + "への標準入力");
    dialog->ShowDialog(&site_.GetWindow());
    dialog->CenterOn(site_.GetOutputPane());
    // The sender passes to the dialog on the user-interface thread before it shows, so input typed
    // there reaches this run's child.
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
    run.jobs.push_back(std::move(job));
    return run;
}

void RunCommands::StartDirectly(const RkProcess::CreateInfo& info)
{
    // The process object is local and nothing waits for it; a failed creation becomes a
    // ProcessCreateException message shown under the start-error caption.
    try {
        RkProcess process;
        process.Create(info);
    } catch (const RkWindowsSystemCallException& error) {
        site_.ShowError(ProcessCreateException(info, error.GetErrorCode()).GetMessageText(), kStartErrorCaption);
    }
}

}  // namespace NemvoDeveloper
