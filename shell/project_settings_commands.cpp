/*
 * Registers two commands on the command site. One loads the default project from its file, edits
 * it in the project dialog and saves it back without the tree. The other edits the open project in
 * the same dialog, copies the path, properties and structures back, selects the dialog's current
 * structure and marks the project modified. Project-file errors show as error boxes through the
 * guard.
 */
#include "project_settings_commands.h"

#include "command_ids.h"
#include "exception.h"
#include "project_dialog.h"
#include "project_file_guard.h"
#include "rk_path.h"

#include <algorithm>

namespace NemvoDeveloper {

namespace {

ProjectDialog::Icons DialogIcons(const SharedImages& images)
{
    return {images.GetSmallIcon(ND_ICON_PROJECT_SETTINGS), images.GetSmallIcon(ND_ICON_DEFAULT_PROJECT)};
}

// Finds the held structure by pointer; when none matches, as with null, the result is the list's
// size.
size_t PositionOf(const Project::StructureList& structures, const Project::Structure* structure)
{
    const auto found = std::find_if(structures.begin(), structures.end(),
                                    [structure](const auto& held) { return held.get() == structure; });
    return static_cast<size_t>(found - structures.begin());
}

}  // namespace

void ProjectSettingsCommands::Register()
{
    site_.OnCommand(CommandId::kEditDefaultProject, [this] { EditDefaultProject(); });
    site_.OnCommand(CommandId::kProjectSettings, [this] { EditProjectSettings(); });
}

bool ProjectSettingsCommands::GuardProjectFile(const std::function<void()>& action)
{
    return NemvoDeveloper::GuardProjectFile(
        action, [this](const std::string& text, const std::string& caption) { site_.ShowError(text, caption); });
}

void ProjectSettingsCommands::EditDefaultProject()
{
    Project defaultProject;
    defaultProject.SetPath(GetDefaultProjectPath());
    // Gone since the start, it would read as a project without structures.
    const bool loaded = GuardProjectFile([&] {
        if (!FileExists(defaultProject.GetPath())) {
            throw FileNotExistException(defaultProject.GetPath());
        }
        defaultProject.LoadNameAndStructures();
    });
    if (!loaded) {
        return;
    }
    ProjectDialog dialog(defaultProject, defaultProject.GetStructures().front().get(), true,
                         DialogIcons(images_));
    // Saved only when the dialog returns 1; a save error shows as a box.
    if (dialog.ShowDialog(&site_.GetWindow()) == 1) {
        GuardProjectFile([&] { dialog.GetProject().SaveWithoutTree(); });
    }
}

void ProjectSettingsCommands::EditProjectSettings()
{
    Developer& core = site_.GetDeveloper();
    Project& project = core.GetProject();
    const Project::Structure* current = core.HasCurrentStructure() ? &core.GetCurrentStructure() : nullptr;
    ProjectDialog dialog(project, current, false, DialogIcons(images_));
    if (dialog.ShowDialog(&site_.GetWindow()) != 1) {
        return;
    }
    Project& edited = dialog.GetProject();
    project.SetPath(edited.GetPath());
    project.GetProperties() = edited.GetProperties();
    // PositionOf looks the dialog's current structure up by pointer in the list as assigned here,
    // so the structures are assigned before the index is set.
    project.GetStructures() = edited.GetStructures();
    core.SetCurrentStructureIndex(PositionOf(project.GetStructures(), dialog.GetCurrentStructure()));
    // The tree's root element shows the project name, which the properties just copied may have
    // changed.
    project.GetRootElement()->SetText(project.GetName());
    site_.ShowEditedProject();
    site_.MarkModified();
}

}  // namespace NemvoDeveloper
