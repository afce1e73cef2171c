#pragma once
// The build commands of the main window: compile the selected source file,
// make, rebuild and clean. Each runs the build steps on the compile-result
// tab and its runner; the window's part is to show the tab and the errors,
// to call the project script on its own thread and to disable the four
// commands while a build runs. A double-click on a compiler message in any
// output tab opens the editor there.

#include "build_steps.h"
#include "command_site.h"
#include "process_runner.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace NemvoDeveloper {

class BuildCommands : private BuildSite {
public:
    // The start lock is shared by every command that starts a run.
    BuildCommands(CommandSite& site, std::mutex& startLock) : site_(site), startLock_(startLock) {}

    // Registers the commands, the runner's begin and finally and the jump
    // handler of the three output boxes.
    void Register();

    // Starts the user's editor at the file (relative to the project folder)
    // and the line; nothing without an editor in the settings.
    void OpenInEditor(const std::string& file, int line);

    // Whether the command is one of the four that a running build keeps
    // disabled.
    bool IsHeldByBuild(int command) const;

private:
    // BuildSite
    ScriptHost& GetScriptHost() override;
    void ShowError(const std::string& text, const std::string& caption) override;
    // On the user-interface thread, which owns the script machines and the
    // boxes a script may show.
    bool CallScript(const std::function<bool()>& call) override;
    void ShowCompileResult() override;
    void StartRun(BuildRun run) override;

    void Build(BuildKind kind);
    // The object path of the selected source file, or none.
    std::optional<std::string> SelectedObjectPath();
    void SetBuildCommandsEnabled(bool enabled);
    ProcessRunner& GetRunner();

    CommandSite& site_;
    std::mutex& startLock_;
    // From the start of a build's run until its end.
    bool building_ = false;
    BuildSteps steps_{*this};
};

}  // namespace NemvoDeveloper
