/*
 * Carries out one build for whichever side drives it. Start clears the earlier result and, under
 * the script guard, runs the project script afresh, builds the run's jobs, writes the Makefile and
 * hands the run to the site. Each job starts the make tool with the Makefile and one target. Every
 * script hook a job or the run calls goes through CallHook, so it runs where the site allows. When
 * the run is over, EndRun asks the script's last hook, writes the result line and records the
 * result. The script machine stays in script_ until the next build replaces it.
 */
#include "build_steps.h"

#include "developer.h"
#include "exception.h"
#include "rk_path.h"
#include "script_guard.h"

#include <cstdio>

namespace NemvoDeveloper {

namespace {

// The make tool starts without a window of its own.
constexpr int kHidden = 0;

}  // namespace

std::string BuildResultLine(bool success, double seconds)
{
    // snprintf cuts the text to fit the 64 bytes; for success after 1.5 seconds it writes
    // "\r\nSuccess End. (1.50 sec)".
    char line[64];
    std::snprintf(line, sizeof line, "\r\n%s End. (%.2f sec)", success ? "Success" : "Error", seconds);
    return line;
}

bool BuildSteps::Start(BuildKind kind, const std::string& objectPath)
{
    // Cleared first so that a start that fails, or a run still going, shows no result rather than
    // the previous build's.
    result_.reset();
    // A script error thrown by the steps is shown through ShowScriptError rather than thrown out
    // of Start.
    return GuardScript([&] { return StartGuarded(kind, objectPath); },
                       [this](const std::string& text) { ShowScriptError(text); });
}

bool BuildSteps::StartGuarded(BuildKind kind, const std::string& objectPath)
{
    // Cleared before the script runs, because the script's print output goes to this same output.
    CompileResult().Clear();
    RebuildProjectScript();
    // The run opens with the script's First hook, and its end calls EndRun with whether the run
    // was stopped; it is built here but started only after the Makefile is written.
    BuildRun run{MakeJobs(kind, objectPath), [this] { return CallHook(&SquirrelVM::First); },
                 [this](bool stopped) { EndRun(stopped); }};
    site_.ShowCompileResult();
    // A Makefile failure returns before StartRun, so the run built above is dropped without
    // starting.
    try {
        site_.GetScriptHost().GetDeveloper().CreateMakefile(script_.get());
    } catch (const MakeFileCreateException& error) {
        site_.ShowError(error.GetMessageText(), "メイクファイル作成エラー");
        return false;
    }
    // Timed from just before the start, so the result line's seconds cover the jobs and hooks but
    // not the Makefile.
    startTime_ = std::chrono::steady_clock::now();
    site_.StartRun(std::move(run));
    return true;
}

void BuildSteps::RebuildProjectScript()
{
    Developer& core = site_.GetScriptHost().GetDeveloper();
    const std::string path = core.GetCurrentStructure().ExtensionScriptPath;
    script_.reset();
    // The second argument is whether the structure names a script at all; when IsEnabled answers
    // false, no file is run.
    script_ = std::make_unique<SquirrelVM>(site_.GetScriptHost(), !path.empty());
    if (script_->IsEnabled()) {
        script_->SetPrintOutputEdit(&CompileResult());
        // A relative script path is taken from the project folder: "ext.nut" becomes the folder, a
        // backslash and "ext.nut".
        script_->DoFile(IsRelative(path) ? core.GetProjectFolderPath() + "\\" + path : path, false);
    }
}

std::vector<ProcessRunner::Job> BuildSteps::MakeJobs(BuildKind kind, const std::string& objectPath)
{
    std::vector<ProcessRunner::Job> jobs;
    switch (kind) {
    case BuildKind::kCompile:
        // A compile job passes the make tool "/a " and the object path, and both of its hooks
        // receive that path as well.
        jobs.push_back(MakeJob(
            "/a " + objectPath, [objectPath](SquirrelVM& script) { return script.BeforeCompile(objectPath); },
            [objectPath](SquirrelVM& script, std::uint32_t code) { return script.AfterCompile(objectPath, code); }));
        break;
    case BuildKind::kMake:
        jobs.push_back(MakeJob("build", &SquirrelVM::BeforeBuild, &SquirrelVM::AfterBuild));
        break;
    case BuildKind::kRebuild:
        jobs.push_back(MakeJob("clean", &SquirrelVM::BeforeClean, &SquirrelVM::AfterClean));
        // Only the clean of a rebuild gets the extra line break, so its build's output starts on a
        // new line.
        AddLineBreakAfter(jobs.back());
        jobs.push_back(MakeJob("build", &SquirrelVM::BeforeBuild, &SquirrelVM::AfterBuild));
        break;
    case BuildKind::kClean:
        jobs.push_back(MakeJob("clean", &SquirrelVM::BeforeClean, &SquirrelVM::AfterClean));
        break;
    }
    return jobs;
}

ProcessRunner::Job BuildSteps::MakeJob(const std::string& target, Hook before, AfterHook after)
{
    Developer& core = site_.GetScriptHost().GetDeveloper();
    RkProcess::CreateInfo info(core.GetCurrentCompiler().MakeCommandPath);
    // For target "build" the make tool gets /f, the quoted Makefile path and then build.
    info.arguments = "/f \"" + core.GetMakefilePath() + "\" " + target;
    info.currentDirectory = core.GetProjectFolderPath();
    info.showState = kHidden;
    info.useStdHandles = true;
    ProcessRunner::Job job(std::move(info));
    // The hooks are moved into the lambdas and run through CallHook, so each job's hooks get the
    // same error handling and thread as the run's own hooks.
    job.beforeJob = [this, before = std::move(before)] { return CallHook(before); };
    job.afterJob = [this, after = std::move(after)](std::uint32_t code) {
        return CallHook([&](SquirrelVM& script) { return after(script, code); });
    };
    return job;
}

// The build's output after a clean starts on a line of its own, whatever
// the clean's hook answered.
void BuildSteps::AddLineBreakAfter(ProcessRunner::Job& job)
{
    job.afterJob = [this, hook = std::move(job.afterJob)](std::uint32_t code) {
        // The clean's answer is kept and returned unchanged, so a false from the script counts
        // just as it would without the line break.
        const bool goOn = hook(code);
        CompileResult().AppendText("\n");
        return goOn;
    };
}

bool BuildSteps::CallHook(const Hook& hook)
{
    // The guard sits inside the site's call, so a script error is caught where the script ran,
    // before the answer goes back to the caller.
    return site_.CallScript([&] {
        return GuardScript([&] { return hook(*script_); }, [this](const std::string& text) { ShowScriptError(text); });
    });
}

void BuildSteps::EndRun(bool stopped)
{
    // A stopped run skips Last entirely and counts as an error; otherwise the script's Last
    // decides success.
    const bool success = !stopped && CallHook([](SquirrelVM& script) { return script.Last(false); });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime_;
    CompileResult().AppendText(BuildResultLine(success, elapsed.count()));
    // Set only here, so GetResult stays empty for a run that never reaches EndRun.
    result_ = success;
}

void BuildSteps::ShowScriptError(const std::string& text)
{
    site_.ShowError(text, kScriptErrorCaption);
}

OutputSink& BuildSteps::CompileResult()
{
    return site_.GetScriptHost().GetOutputEdit(ScriptHost::kCompileResult);
}

}  // namespace NemvoDeveloper
