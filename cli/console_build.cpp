/*
 * Runs one console build: Run parses the command line, and Build reads the settings, loads the
 * project, picks the structure and, for a compile, finds the object file, giving up with kNotBuilt
 * at the first step that fails. The build steps hand their work to the ProcessRunner, and the main
 * thread waits for it to end. Tool output and script text both reach the console through
 * ConsoleOutput, whose lock keeps the worker and the main thread from interleaving. Stop may come
 * from another thread at any time.
 */
#include "console_build.h"

#include "element_arrangement.h"
#include "exception.h"
#include "project_file_guard.h"
#include "rk_path.h"
#include "rk_string.h"

namespace NemvoDeveloper {

namespace {

constexpr const char* kStartErrorCaption = "実行ファイルの起動エラー";

}  // namespace

// ---------------------------------------------------------------- output

void ConsoleOutput::AppendText(const std::string& text)
{
    // AppendText may hold back a trailing CR in lineBreaks_ instead of writing it, so the lock
    // covers the conversion as well as the write.
    const std::lock_guard lock(lock_);
    console_.WriteOutput(lineBreaks_.Convert(text));
}

void ConsoleOutput::WriteToolOutput(std::string_view bytes)
{
    const std::lock_guard lock(lock_);
    // A CR held back from converted text goes out before the tool's bytes, so it keeps its place
    // in the stream.
    FlushHeld();
    console_.WriteOutput(bytes);
}

void ConsoleOutput::Flush()
{
    const std::lock_guard lock(lock_);
    FlushHeld();
}

void ConsoleOutput::FlushHeld()
{
    if (lineBreaks_.IsHoldingCr()) {
        console_.WriteOutput("\r");
        lineBreaks_.Reset();
    }
}

// ---------------------------------------------------------------- build

ConsoleBuild::ConsoleBuild(Console& console, std::string defaultSettingsPath)
    : console_(console), defaultSettingsPath_(std::move(defaultSettingsPath))
{
    runner_.SetOnOutput([this](const std::string& text) { output_.WriteToolOutput(text); });
    runner_.SetOnCreateError(
        [this](const ProcessCreateException& error) { ShowError(error.GetMessageText(), kStartErrorCaption); });
    runner_.SetOnError([this](const std::string& text) { ShowError(text, kStartErrorCaption); });
}

int ConsoleBuild::Run(const std::string& commandLine)
{
    // Stays kNotBuilt when parsing or any later step throws.
    int exitCode = kNotBuilt;
    try {
        exitCode = Build(ParseBuildOptions(commandLine, defaultSettingsPath_));
    } catch (const BuildOptionsError& error) {
        ShowError(error.what() + std::string("\r\n") + kBuildUsage, "コマンドラインエラー");
    } catch (const std::exception& error) {
        ShowError(DescribeError(error), "エラー");
    }
    // Reached on every path, so a CR held back from the last text is not lost at exit.
    output_.Flush();
    return exitCode;
}

void ConsoleBuild::Stop()
{
    // Set before runner_.Stop: either a run already started is stopped here, or StartRun sees the
    // flag after its Start.
    stopping_ = true;
    runner_.Stop();
}

void ConsoleBuild::StartRun(BuildRun run)
{
    runner_.Start(std::move(run));
    // A stop that came before the run had started would be forgotten by it.
    if (stopping_) {
        runner_.Stop();
    }
}

void ConsoleBuild::ShowError(const std::string& text, const std::string& caption)
{
    console_.WriteError(caption + "\r\n" + text + "\r\n");
}

int ConsoleBuild::Build(const BuildOptions& options)
{
    // Short-circuit order: the project is loaded only once the settings are read, and the
    // structure is chosen only from a loaded project.
    if (!ReadSettings(options.settingsPath) || !LoadProject(options.projectPath) || !ChooseStructure(options.structure)) {
        return kNotBuilt;
    }
    std::string objectPath;
    if (options.kind == BuildKind::kCompile) {
        std::optional<std::string> found = ObjectPathOf(options.compileFile);
        if (!found) {
            return kNotBuilt;
        }
        objectPath = std::move(*found);
    }
    if (!steps_.Start(options.kind, objectPath)) {
        return kNotBuilt;
    }
    // Blocks until the runner's work, including the scripts it calls, has ended.
    runner_.Wait();
    const std::optional<bool> result = steps_.GetResult();
    if (!result) {
        return kNotBuilt;
    }
    // No result gives 2, true gives 0 and false gives 1.
    return *result ? kSuccess : kBuildFailed;
}

// A missing settings file would read as empty settings, which build
// nothing: the window would ask for them first.
bool ConsoleBuild::ReadSettings(const std::string& path)
{
    if (!FileExists(path) || IsDirectory(path)) {
        ShowError(FileNotExistException(path).GetMessageText(), "設定ファイル存在エラー");
        return false;
    }
    core_.GetSettings() = Settings(path);
    core_.GetSettings().Read();
    return true;
}

bool ConsoleBuild::LoadProject(const std::string& path)
{
    return GuardProjectFile([&] { core_.ReplaceProject(LoadProjectFile(path).project); },
                            [this](const std::string& text, const std::string& caption) { ShowError(text, caption); });
}

bool ConsoleBuild::ChooseStructure(const std::optional<std::string>& name)
{
    const Project::StructureList& structures = core_.GetProject().GetStructures();
    if (!name) {
        core_.GetCurrentStructure();
        return true;
    }
    std::string names;
    for (size_t index = 0; index < structures.size(); ++index) {
        // The first structure with exactly that name wins; the names passed before it are gathered
        // only for the error text.
        if (structures[index]->Name == *name) {
            core_.SetCurrentStructureIndex(index);
            return true;
        }
        names += (index == 0 ? "" : "、") + structures[index]->Name;
    }
    ShowError("プロジェクトにその名前の構成がありません。\r\n構成 : " + *name + "\r\nプロジェクトの構成 : " + names,
              "構成エラー");
    return false;
}

std::optional<std::string> ConsoleBuild::ObjectPathOf(const std::string& file)
{
    // Forward slashes become backslashes before Canonicalize, so src/a.cpp and src\a.cpp look for
    // the same file.
    const std::string wanted = Canonicalize(RkReplaceSeparators(file, '/', '\\'));
    for (const std::shared_ptr<Project::Element>& element : core_.GetProject().GetFiles()) {
        if (!SameText(element->GetStoredText(), wanted)) {
            continue;
        }
        // The first element whose text matches decides: an element of another kind ends the search
        // with an error instead of looking further.
        if (const auto* source = dynamic_cast<const Project::SourceFile*>(element.get())) {
            return source->GetObjectPath(core_.GetCurrentStructure().OutputDirectoryName);
        }
        ShowError("コンパイルできるのはソースファイルとリソーススクリプトだけです。\r\nファイル : " + file,
                  "コンパイルファイルエラー");
        return std::nullopt;
    }
    ShowError("プロジェクトにそのファイルがありません。\r\nファイル : " + file, "コンパイルファイルエラー");
    return std::nullopt;
}

}  // namespace NemvoDeveloper
