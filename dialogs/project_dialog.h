#pragma once
// The project settings: the project's name and window icon and every field
// of every structure, on seven pages. The dialog edits a private copy of
// the project; the caller takes the copy's values over after OK, so Cancel
// and the close box leave the project as it was.

#include "field_rows.h"
#include "project.h"
#include "project_pages.h"
#include "project_variables_dialog.h"
#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_icon.h"
#include "rk_tab.h"

#include <vector>

namespace NemvoDeveloper {

class ProjectDialog : public RkDialog, private PageSite {
public:
    // The title-bar icons: the project's settings and the default project's.
    struct Icons {
        RkIcon project;
        RkIcon defaultProject;
    };

    // Copies the project; the current structure becomes the copy of the
    // given one (the first when it is not in the list). Throws
    // InternalException when the project has no structures.
    ProjectDialog(Project& project, const Project::Structure* current, bool defaultProjectMode, Icons icons);
    ~ProjectDialog() override;

    bool Created() override;

    // After OK: the edited copy and the structure shown at OK, an element of
    // the copy's structures.
    Project& GetProject() { return project_; }
    Project::Structure* GetCurrentStructure() const { return current_; }

private:
    std::string GetProjectFolder() const override { return project_.GetDirectoryPath(); }
    const Project::ElementList& GetProjectFiles() const override { return project_.GetFiles(); }
    // The default project keeps the path as chosen: its icon must be found
    // from the folder of every new project made from it.
    std::string MakeStoredPath(const std::string& path) const override
    {
        return defaultProjectMode_ ? path : project_.MakeRelativePath(path);
    }
    std::string GetAbsolutePath(const std::string& stored) const override { return project_.GetAbsolutePath(stored); }
    void ShowVariables() const override { variablesDialog_.Show(); }

    void AddPages();
    void EditStructures();
    void Accept();
    void LoadStructure(Project::Structure& structure);
    void SaveStructure(Project::Structure& structure);
    void RefreshStructureSelector();

    Project project_;
    Project::Structure* current_ = nullptr;
    bool defaultProjectMode_;
    Icons icons_;
    RkComboBoxTable<Project::Structure*> structureSelector_;
    RkTab tab_;
    // The dialog's and then its pages', in the order of the tabs.
    ControlIds ids_;
    FieldRows<Project::Properties> rows_;
    // Owned by the tab.
    std::vector<FieldPanel<Project::Structure>*> structurePages_;
    FieldPanel<Project::Properties>* commonPage_ = nullptr;
    ProjectVariablesDialog variablesDialog_;
};

}  // namespace NemvoDeveloper
