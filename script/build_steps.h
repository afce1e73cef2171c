#pragma once
// The steps of one build, the same whether the window or the console drives
// them: run the current structure's project script afresh (its print output
// going to the compile-result output), put one make job per make target
// into a run with the script's hooks around each job and around the whole
// run, write the Makefile, start the run and end it with the result line.
//
// What differs between a window and a console sits behind BuildSite: where
// errors are shown, on which thread the script may be called, and how the
// compile-result runner takes a run.

#include "process_runner.h"
#include "script_host.h"
#include "squirrel_vm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace NemvoDeveloper {

enum class BuildKind { kCompile, kMake, kRebuild, kClean };

// The jobs of one build with the hooks that belong to the whole run.
using BuildRun = ProcessRunner::Run;

// What a build needs of whoever drives it.
class BuildSite {
public:
    virtual ~BuildSite() = default;
    // The core, the compile-result output and the user's input, as the
    // project script sees them.
    virtual ScriptHost& GetScriptHost() = 0;
    // A failure with the caption of its box: a script error, a Makefile
    // that cannot be written.
    virtual void ShowError(const std::string& text, const std::string& caption) = 0;
    // Runs a call of the project script that comes from the runner's worker
    // where the script may be used, and returns its answer once it is done.
    virtual bool CallScript(const std::function<bool()>& call) = 0;
    // The compile-result output is about to get the build's output.
    virtual void ShowCompileResult() = 0;
    // Hands the run to the compile-result runner, which is idle, and starts it.
    virtual void StartRun(BuildRun run) = 0;
};

// "\r\n" + "Success" or "Error" + " End. (" + seconds with two decimals + " sec)".
std::string BuildResultLine(bool success, double seconds);

class BuildSteps {
public:
    explicit BuildSteps(BuildSite& site) : site_(site) {}
    BuildSteps(const BuildSteps&) = delete;
    BuildSteps& operator=(const BuildSteps&) = delete;

    // Runs the steps up to the start of the run; objectPath is the object
    // of the file to compile (kCompile only). A script error or a Makefile
    // that cannot be written is shown and nothing starts. False when
    // nothing started. The steps must outlive the run.
    bool Start(BuildKind kind, const std::string& objectPath = {});

    // The last run's result line, once it has been written: true for
    // "Success", false for "Error". None before, and for a run that ended
    // without one (its make tool could not be started).
    std::optional<bool> GetResult() const { return result_; }

private:
    using Hook = std::function<bool(SquirrelVM&)>;
    using AfterHook = std::function<bool(SquirrelVM&, std::uint32_t exitCode)>;

    bool StartGuarded(BuildKind kind, const std::string& objectPath);
    // Throws the script's error.
    void RebuildProjectScript();
    std::vector<ProcessRunner::Job> MakeJobs(BuildKind kind, const std::string& objectPath);
    ProcessRunner::Job MakeJob(const std::string& target, Hook before, AfterHook after);
    void AddLineBreakAfter(ProcessRunner::Job& job);
    // A script error in a hook is shown and counts as false.
    bool CallHook(const Hook& hook);
    void EndRun(bool stopped);
    void ShowScriptError(const std::string& text);
    OutputSink& CompileResult();

    BuildSite& site_;
    std::unique_ptr<SquirrelVM> script_;
    std::chrono::steady_clock::time_point startTime_;
    std::optional<bool> result_;
};

}  // namespace NemvoDeveloper
