#pragma once
// The build commands of the main window: compile the selected source file,
// make, rebuild and clean. Each empties the compile-result tab, runs the
// structure's extension script afresh, writes the Makefile and runs the
// make tool on the compile-result tab's runner, which ends with a result
// line. While a build runs the four commands are disabled. A double-click
// on a compiler message in any output tab opens the editor there.

#include "process_runner.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace NemvoDeveloper {

class MainFrame;
class SquirrelVM;

class BuildCommands {
public:
    explicit BuildCommands(MainFrame& frame) : frame_(frame) {}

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
    enum class Kind { kCompile, kMake, kRebuild, kClean };
    using Hook = std::function<bool(SquirrelVM&)>;
    using AfterHook = std::function<bool(SquirrelVM&, std::uint32_t exitCode)>;

    void Build(Kind kind);
    // The object path of the selected source file, or none.
    std::optional<std::string> SelectedObjectPath();
    // Throws the script's error.
    void RebuildProjectScript();
    void AddJobs(Kind kind, const std::string& objectPath);
    void AddJob(const std::string& target, Hook before, AfterHook after);
    void AddLineBreakAfter(ProcessRunner::Job& job);
    void StartRunner();
    // Calls a hook of the project script on the user-interface thread, which
    // owns the script machines and the boxes a script may show; a script
    // error is shown and counts as false.
    bool CallHook(const Hook& hook);
    void PrintResult(bool stopped);
    void SetBuildCommandsEnabled(bool enabled);
    ProcessRunner& GetRunner();

    MainFrame& frame_;
    std::chrono::steady_clock::time_point startTime_;
    // From the start of a build's run until its end.
    bool building_ = false;
};

}  // namespace NemvoDeveloper
