/*
 * Wires the four build commands to BuildSteps and serves as the BuildSite the steps call back
 * into. A compile first takes the selected object path, then every command asks the compile-result
 * channel to start. Inside that start the messages are reset and the steps run, and a run they
 * hand to StartRun is parked and given back to the channel. The channel's busy callback disables
 * the four commands and, when the run ends, lets BuildMessages count and log.
 */
#include "build_commands.h"

#include "command_ids.h"
#include "editor_command.h"
#include "exception.h"
#include "rk_ui_thread.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace NemvoDeveloper {

using namespace CommandId;

namespace {

// The four commands that a running build disables together and that IsHeldByBuild reports.
constexpr int kBuildCommands[] = {kCompile, kMake, kRebuild, kClean};

}  // namespace

void BuildCommands::Register()
{
    site_.OnCommand(kCompile, [this] { Build(BuildKind::kCompile); });
    site_.OnCommand(kMake, [this] { Build(BuildKind::kMake); });
    site_.OnCommand(kRebuild, [this] { Build(BuildKind::kRebuild); });
    site_.OnCommand(kClean, [this] { Build(BuildKind::kClean); });
    // Busy comes when a run starts and not busy when it ends; only the end counts the messages and
    // writes the log.
    GetChannel().SetOnBusy([this](bool busy) {
        SetBuildCommandsEnabled(!busy);
        if (!busy) {
            messages_.BuildEnded();
        }
    });
    site_.SetJumpHandler([this](const std::string& file, int line) { OpenInEditor(file, line); });
    messages_.Register();
}

OutputChannel& BuildCommands::GetChannel()
{
    return site_.GetOutput(ScriptHost::kCompileResult);
}

bool BuildCommands::IsHeldByBuild(int command) const
{
    // Outside a build nothing is held, even one of these four commands.
    return building_ && std::ranges::find(kBuildCommands, command) != std::end(kBuildCommands);
}

void BuildCommands::SetBuildCommandsEnabled(bool enabled)
{
    // building_ mirrors the disabled state, so IsHeldByBuild agrees with what SetCommandEnabled
    // was told.
    building_ = !enabled;
    for (const int command : kBuildCommands) {
        site_.SetCommandEnabled(command, enabled);
    }
}

void BuildCommands::Build(BuildKind kind)
{
    std::string objectPath;
    // Only a compile needs a selection; without a selected source file the command does nothing
    // and starts no run.
    if (kind == BuildKind::kCompile) {
        std::optional<std::string> selected = SelectedObjectPath();
        if (!selected) {
            return;
        }
        objectPath = std::move(*selected);
    }
    // Opening a project enables the commands again; a run must still end
    // before the channel takes another.
    GetChannel().Start([&] {
        // Clearing first keeps a leftover run from a previous start from being handed over again.
        // The exchange passes on what StartRun stored during the steps and leaves the member
        // empty. It yields none when the steps prepared no run.
        preparedRun_.reset();
        messages_.BuildStarting();
        steps_.Start(kind, objectPath);
        return std::exchange(preparedRun_, std::nullopt);
    });
}

std::optional<std::string> BuildCommands::SelectedObjectPath()
{
    const auto* source = dynamic_cast<const Project::SourceFile*>(site_.GetSelectedElement());
    if (source == nullptr) {
        return std::nullopt;
    }
    return source->GetObjectPath(site_.GetDeveloper().GetCurrentStructure().OutputDirectoryName);
}

ScriptHost& BuildCommands::GetScriptHost()
{
    return site_.GetScriptHost();
}

void BuildCommands::ShowError(const std::string& text, const std::string& caption)
{
    site_.ShowError(text, caption);
}

bool BuildCommands::CallScript(const std::function<bool()>& call)
{
    bool result = false;
    // result stays false unless the call runs and returns true.
    RkRunOnUiThread([&] { result = call(); });
    return result;
}

void BuildCommands::ShowCompileResult()
{
    site_.ShowOutput(ScriptHost::kCompileResult);
}

void BuildCommands::StartRun(BuildRun run)
{
    preparedRun_ = std::move(run);
}

void BuildCommands::OpenInEditor(const std::string& file, int line)
{
    Developer& core = site_.GetDeveloper();
    const Settings& settings = core.GetSettings();
    // Without an editor path in the settings the jump does nothing and shows no error.
    if (settings.EditorPath.empty()) {
        return;
    }
    const RkProcess::CreateInfo info =
        MakeEditorCreateInfo(settings.EditorPath, settings.EditorArgument, file, line, core.GetProjectFolderPath());
    try {
        RkProcess editor;
        editor.Create(info);
    } catch (const RkWindowsSystemCallException& error) {
        site_.ShowError(ProcessCreateException(info, error.GetErrorCode()).GetMessageText(), "実行ファイルの起動エラー");
    }
}

}  // namespace NemvoDeveloper
