#pragma once
// The application core: the settings, the open project and the current
// structure, the paths the build derives from them, and the Makefile.

#include "make_command_entry.h"
#include "makefile.h"
#include "project.h"
#include "rk_process.h"
#include "settings.h"

#include <functional>
#include <memory>
#include <string>

namespace NemvoDeveloper {

class Developer {
public:
    explicit Developer(Settings settings = Settings())
        : settings_(std::move(settings)), project_(std::make_unique<Project>())
    {
    }

    Settings& GetSettings() { return settings_; }
    const Settings& GetSettings() const { return settings_; }
    Project& GetProject() { return *project_; }
    const Project& GetProject() const { return *project_; }
    // Takes over a project loaded elsewhere; no structure is current then.
    void ReplaceProject(std::unique_ptr<Project> project);

    // Chooses the project's first structure when none is chosen yet; throws
    // InternalException when the project has none.
    Project::Structure& GetCurrentStructure();
    bool HasCurrentStructure();
    void SetCurrentStructure(Project::Structure* structure) { currentStructure_ = structure; }
    void SetCurrentStructureIndex(size_t index);
    Settings::Compiler& GetCurrentCompiler();

    std::string GetProjectFilePath() const;
    std::string GetProjectFolderPath() const;
    // These read the current structure as chosen: choose one first.
    std::string GetOutputFolderPath() const;
    std::string GetOutputFilePath(const std::string& name) const;
    std::string GetMakefilePath() const;
    std::string GetTargetPath() const;

    // The stored texts of the accepted file elements, each in double quotes,
    // joined by blanks.
    std::string GetQuotedFileList(const std::function<bool(const Project::File&)>& accept) const;

    // Writes the Makefile of the current structure into its output folder;
    // script is the loaded extension script, or null. Throws
    // MakeFileCreateException when a folder or the file cannot be written,
    // and, before anything is made, when a file there is not a Makefile
    // this program wrote (that file stays as it was).
    void CreateMakefile(MakeCommandSource* script);

    // Asks the user for the value of "@@user_input@@"; gets the prompt.
    using UserInputAsker = std::function<std::string(const std::string& prompt)>;
    // How the current structure's target starts: its arguments and working
    // folder translated in one context, so the user is asked at most once.
    RkProcess::CreateInfo MakeTargetCreateInfo(const UserInputAsker& ask);
    // How an external program starts; "@@file@@" stands for file in a
    // program for open files only. Path, arguments and working folder are
    // translated in this order in one context.
    RkProcess::CreateInfo MakeExternalProgramCreateInfo(const Settings::ExternalProgram& program,
                                                        const UserInputAsker& ask, const std::string& file);

private:
    Settings settings_;
    std::unique_ptr<Project> project_;
    Project::Structure* currentStructure_ = nullptr;
};

}  // namespace NemvoDeveloper
