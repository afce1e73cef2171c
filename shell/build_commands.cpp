#include "build_commands.h"

#include "command_ids.h"
#include "editor_command.h"
#include "exception.h"
#include "main_frame.h"
#include "rk_path.h"
#include "rk_ui_thread.h"
#include "squirrel_vm.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace NemvoDeveloper {

using namespace CommandId;

namespace {

constexpr int kBuildCommands[] = {kCompile, kMake, kRebuild, kClean};

std::string ResultLine(bool success, double seconds)
{
    char line[64];
    std::snprintf(line, sizeof line, "\r\n%s End. (%.2f sec)", success ? "Success" : "Error", seconds);
    return line;
}

}  // namespace

void BuildCommands::Register()
{
    frame_.OnCommand(kCompile, [this] { Build(Kind::kCompile); });
    frame_.OnCommand(kMake, [this] { Build(Kind::kMake); });
    frame_.OnCommand(kRebuild, [this] { Build(Kind::kRebuild); });
    frame_.OnCommand(kClean, [this] { Build(Kind::kClean); });
    ProcessRunner& runner = GetRunner();
    runner.SetOnBegin([this] { RkRunOnUiThread([this] { SetBuildCommandsEnabled(false); }); });
    // The result line shows before the commands come back.
    runner.SetOnFinally([this] {
        RkRunOnUiThread([this] {
            frame_.GetTab().GetOutputEdit(ScriptHost::kCompileResult).ShowPendingText();
            SetBuildCommandsEnabled(true);
        });
    });
    for (const int index : {ScriptHost::kCompileResult, ScriptHost::kTargetOutput, ScriptHost::kExternalProgramOutput}) {
        frame_.GetTab().GetOutputEdit(index).SetJumpHandler(
            [this](const std::string& file, int line) { OpenInEditor(file, line); });
    }
}

ProcessRunner& BuildCommands::GetRunner()
{
    return frame_.GetTab().GetOutputEdit(ScriptHost::kCompileResult).GetRunner();
}

bool BuildCommands::IsHeldByBuild(int command) const
{
    return building_ && std::ranges::find(kBuildCommands, command) != std::end(kBuildCommands);
}

void BuildCommands::SetBuildCommandsEnabled(bool enabled)
{
    building_ = !enabled;
    for (const int command : kBuildCommands) {
        frame_.SetCommandEnabled(command, enabled);
    }
}

void BuildCommands::Build(Kind kind)
{
    std::string objectPath;
    if (kind == Kind::kCompile) {
        std::optional<std::string> selected = SelectedObjectPath();
        if (!selected) {
            return;
        }
        objectPath = std::move(*selected);
    }
    // Opening a project enables the commands again; a run must still end
    // before its runner starts anew.
    if (GetRunner().IsRunning()) {
        return;
    }
    frame_.GuardScript([&] {
        frame_.GetTab().GetOutputEdit(ScriptHost::kCompileResult).Clear();
        RebuildProjectScript();
        GetRunner().GetJobs().clear();
        AddJobs(kind, objectPath);
        StartRunner();
        return true;
    });
}

std::optional<std::string> BuildCommands::SelectedObjectPath()
{
    const ElementItem selected = frame_.GetTree().GetSelectedItem();
    const auto* source = selected.IsNull() ? nullptr : dynamic_cast<const Project::SourceFile*>(selected.GetValue());
    if (source == nullptr) {
        return std::nullopt;
    }
    return source->GetObjectPath(frame_.GetDeveloper().GetCurrentStructure().OutputDirectoryName);
}

void BuildCommands::RebuildProjectScript()
{
    Developer& core = frame_.GetDeveloper();
    const std::string path = core.GetCurrentStructure().ExtensionScriptPath;
    frame_.SetProjectScript(nullptr);
    frame_.SetProjectScript(std::make_unique<SquirrelVM>(frame_, !path.empty()));
    SquirrelVM& script = *frame_.GetProjectScript();
    if (script.IsEnabled()) {
        script.SetPrintOutputEdit(&frame_.GetTab().GetOutputEdit(ScriptHost::kCompileResult));
        script.DoFile(IsRelative(path) ? core.GetProjectFolderPath() + "\\" + path : path, false);
    }
}

void BuildCommands::AddJobs(Kind kind, const std::string& objectPath)
{
    switch (kind) {
    case Kind::kCompile:
        AddJob(
            "/a " + objectPath, [objectPath](SquirrelVM& script) { return script.BeforeCompile(objectPath); },
            [objectPath](SquirrelVM& script, std::uint32_t code) { return script.AfterCompile(objectPath, code); });
        break;
    case Kind::kMake:
        AddJob("build", &SquirrelVM::BeforeBuild, &SquirrelVM::AfterBuild);
        break;
    case Kind::kRebuild:
        AddJob("clean", &SquirrelVM::BeforeClean, &SquirrelVM::AfterClean);
        AddLineBreakAfter(GetRunner().GetJobs().back());
        AddJob("build", &SquirrelVM::BeforeBuild, &SquirrelVM::AfterBuild);
        break;
    case Kind::kClean:
        AddJob("clean", &SquirrelVM::BeforeClean, &SquirrelVM::AfterClean);
        break;
    }
}

void BuildCommands::AddJob(const std::string& target, Hook before, AfterHook after)
{
    Developer& core = frame_.GetDeveloper();
    RkProcess::CreateInfo info(core.GetCurrentCompiler().MakeCommandPath);
    info.arguments = "/f \"" + core.GetMakefilePath() + "\" " + target;
    info.currentDirectory = core.GetProjectFolderPath();
    info.showState = SW_HIDE;
    info.useStdHandles = true;
    ProcessRunner::Job& job = GetRunner().GetJobs().emplace_back(std::move(info));
    job.beforeJob = [this, before = std::move(before)] { return CallHook(before); };
    job.afterJob = [this, after = std::move(after)](std::uint32_t code) {
        return CallHook([&](SquirrelVM& script) { return after(script, code); });
    };
}

// The build's output after a clean starts on a line of its own, whatever
// the clean's hook answered.
void BuildCommands::AddLineBreakAfter(ProcessRunner::Job& job)
{
    job.afterJob = [this, hook = std::move(job.afterJob)](std::uint32_t code) {
        const bool goOn = hook(code);
        frame_.GetTab().GetOutputEdit(ScriptHost::kCompileResult).AppendText("\n");
        return goOn;
    };
}

void BuildCommands::StartRunner()
{
    ProcessRunner& runner = GetRunner();
    std::optional<std::string> makefileError;
    {
        const std::lock_guard lock(frame_.GetStartLock());
        frame_.GetTab().Select(ScriptHost::kCompileResult);
        try {
            frame_.GetDeveloper().CreateMakefile(frame_.GetProjectScript());
        } catch (const MakeFileCreateException& error) {
            makefileError = error.GetMessageText();
        }
        if (!makefileError) {
            runner.SetBeforeRun([this] { return CallHook(&SquirrelVM::First); });
            runner.SetOnEnd([this](bool stopped) { PrintResult(stopped); });
            startTime_ = std::chrono::steady_clock::now();
            runner.Start();
        }
    }
    // Shown once the lock is free: the box runs a message loop of its own.
    if (makefileError) {
        frame_.ShowError(*makefileError, "メイクファイル作成エラー");
    }
}

bool BuildCommands::CallHook(const Hook& hook)
{
    bool result = false;
    RkRunOnUiThread([&] { result = frame_.GuardScript([&] { return hook(*frame_.GetProjectScript()); }); });
    return result;
}

void BuildCommands::PrintResult(bool stopped)
{
    const bool success = !stopped && CallHook([](SquirrelVM& script) { return script.Last(false); });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime_;
    frame_.GetTab().GetOutputEdit(ScriptHost::kCompileResult).AppendText(ResultLine(success, elapsed.count()));
}

void BuildCommands::OpenInEditor(const std::string& file, int line)
{
    Developer& core = frame_.GetDeveloper();
    const Settings& settings = core.GetSettings();
    if (settings.EditorPath.empty()) {
        return;
    }
    const RkProcess::CreateInfo info =
        MakeEditorCreateInfo(settings.EditorPath, settings.EditorArgument, file, line, core.GetProjectFolderPath());
    try {
        RkProcess editor;
        editor.Create(info);
    } catch (const RkWindowsSystemCallException& error) {
        frame_.ShowError(ProcessCreateException(info, error.GetErrorCode()).GetMessageText(), "実行ファイルの起動エラー");
    }
}

}  // namespace NemvoDeveloper
