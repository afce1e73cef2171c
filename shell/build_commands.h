#pragma once
// The build commands of the main window: compile the selected source file,
// make, rebuild and clean. Each runs the build steps on the compile-result
// tab's channel; the window's part is to show the tab and the errors, to
// call the project script on its own thread and to disable the four
// commands while a build runs. A double-click on a compiler message in any
// output tab opens the editor there; the build's messages do the rest.

#include "build_messages.h"
#include "build_steps.h"
#include "command_site.h"
#include "output_channel.h"

#include <functional>
#include <optional>
#include <string>

namespace NemvoDeveloper {

class BuildCommands : private BuildSite {
public:
    explicit BuildCommands(CommandSite& site) : site_(site) {}

    // Registers the commands, what the compile-result channel does when a
    // run begins and ends, and the jump handler of the output tabs.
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
    // Keeps the run for the channel, which starts it once the steps are done.
    void StartRun(BuildRun run) override;

    void Build(BuildKind kind);
    // The object path of the selected source file, or none.
    std::optional<std::string> SelectedObjectPath();
    void SetBuildCommandsEnabled(bool enabled);
    OutputChannel& GetChannel();

    CommandSite& site_;
    BuildMessages messages_{site_};
    // What the steps prepared, until the channel takes it.
    std::optional<BuildRun> preparedRun_;
    // From the start of a build's run until its end.
    bool building_ = false;
    BuildSteps steps_{*this};
};

}  // namespace NemvoDeveloper
