#pragma once
// The build of NemvoBuild.exe: reads the settings and the project named on
// the command line (and never writes either), chooses the structure and
// runs the same build steps as the window's build commands. The make tool's
// output and the result line go to the standard output as they arrive; the
// texts the window shows in boxes go to the standard error.

#include "build_options.h"
#include "build_steps.h"
#include "developer.h"
#include "output_line_breaks.h"
#include "process_runner.h"
#include "script_host.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace NemvoDeveloper {

// The console program's standard streams.
class Console {
public:
    virtual ~Console() = default;
    // Both write the bytes as they are, at once.
    virtual void WriteOutput(std::string_view bytes) = 0;
    virtual void WriteError(std::string_view bytes) = 0;
    // A script's question ("@@user_input@@"): one line of the standard
    // input without its line break, empty at the end of the input.
    virtual std::string AskLine(const std::string& prompt) = 0;
};

// What a script and the build write on the standard output. The make
// tool's output passes unchanged; other texts get every line break as CR
// LF, as the window's box shows them.
class ConsoleOutput : public OutputSink {
public:
    explicit ConsoleOutput(Console& console) : console_(console) {}
    void AppendText(const std::string& text) override;
    // A console keeps what it has shown.
    void Clear() override {}
    void WriteToolOutput(std::string_view bytes);
    // Writes a CR held back from the end of the last text.
    void Flush();

private:
    void FlushHeld();

    Console& console_;
    std::mutex lock_;
    OutputLineBreaks lineBreaks_;
};

class ConsoleBuild : private BuildSite, private ScriptHost {
public:
    enum ExitCode {
        kSuccess = 0,     // "Success End."
        kBuildFailed = 1,  // "Error End."
        kNotBuilt = 2,     // nothing could be built
    };

    ConsoleBuild(Console& console, std::string defaultSettingsPath);

    // Builds as the command line (the program's name first) asks and
    // returns the exit code.
    int Run(const std::string& commandLine);
    // From any thread: stops the make tool, or the run before it starts;
    // the run ends with an error result line.
    void Stop();

private:
    // ScriptHost: the three output boxes are all the standard output.
    Developer& GetDeveloper() override { return core_; }
    OutputSink& GetOutputEdit(int) override { return output_; }
    std::string AskUserInput(const std::string& prompt) override { return console_.AskLine(prompt); }

    // BuildSite: the script is called on the runner's worker, while the
    // main thread waits.
    ScriptHost& GetScriptHost() override { return *this; }
    void ShowError(const std::string& text, const std::string& caption) override;
    bool CallScript(const std::function<bool()>& call) override { return call(); }
    void ShowCompileResult() override {}
    void StartRun(BuildRun run) override;

    int Build(const BuildOptions& options);
    bool ReadSettings(const std::string& path);
    bool LoadProject(const std::string& path);
    bool ChooseStructure(const std::optional<std::string>& name);
    // The object of the project's source file that the text names.
    std::optional<std::string> ObjectPathOf(const std::string& file);

    Console& console_;
    std::string defaultSettingsPath_;
    ConsoleOutput output_{console_};
    Developer core_;
    ProcessRunner runner_;
    BuildSteps steps_{*this};
    std::atomic<bool> stopping_ = false;
};

}  // namespace NemvoDeveloper
