// The start descriptions of the programs the IDE runs: the built target and
// the user's external programs.

#include "developer.h"

#include "project_variables.h"

namespace NemvoDeveloper {

namespace {

// The target runs below normal priority, so that a busy target leaves the
// IDE responsive.
constexpr std::uint32_t kBelowNormalPriority = 0x4000;
// A program whose output goes to a tab needs no window of its own.
constexpr int kHidden = 0;

// One context per run: "@@user_input@@" asks with the name of what is about
// to run.
ProjectVariables MakeVariables(Developer& developer, const Developer::UserInputAsker& ask, const std::string& name)
{
    ProjectVariables variables(developer);
    variables.SetUserInputCallback([&ask, prompt = name + "への入力"] { return ask(prompt); });
    return variables;
}

// An empty folder keeps the default: this program's own working folder.
void SetWorkingFolder(RkProcess::CreateInfo& info, ProjectVariables& variables, const std::string& folder)
{
    if (!folder.empty()) {
        info.currentDirectory = variables.Translate(folder);
    }
}

}  // namespace

RkProcess::CreateInfo Developer::MakeTargetCreateInfo(const UserInputAsker& ask)
{
    const Project::Structure& structure = GetCurrentStructure();
    ProjectVariables variables = MakeVariables(*this, ask, structure.TargetName);
    RkProcess::CreateInfo info(GetTargetPath());
    info.arguments = variables.Translate(structure.TargetArgument);
    SetWorkingFolder(info, variables, structure.TargetCurrentDirectory);
    info.priority = kBelowNormalPriority;
    return info;
}

RkProcess::CreateInfo Developer::MakeExternalProgramCreateInfo(const Settings::ExternalProgram& program,
                                                               const UserInputAsker& ask, const std::string& file)
{
    // The output folder's variables need a current structure: the first
    // one unless one was chosen.
    HasCurrentStructure();
    ProjectVariables variables = MakeVariables(*this, ask, program.Name);
    if (program.ForOpenFile) {
        variables.SetFile(file);
    }
    RkProcess::CreateInfo info(variables.Translate(program.Path));
    info.arguments = variables.Translate(program.Argument);
    SetWorkingFolder(info, variables, program.CurrentDirectory);
    if (program.UseOutputEdit) {
        info.showState = kHidden;
    }
    return info;
}

}  // namespace NemvoDeveloper
