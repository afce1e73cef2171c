#pragma once
// The project settings: the project's name and window icon and every field
// of every structure, on seven pages. The dialog edits a private copy of
// the project; the caller takes the copy's values over after OK, so Cancel
// and the close box leave the project as it was.

#include "project.h"
#include "project_variables_dialog.h"
#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_icon.h"
#include "rk_panel.h"
#include "rk_tab.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace NemvoDeveloper {

class ProjectDialog : public RkDialog {
public:
    // The title-bar icons: the project's settings and the default project's.
    struct Icons {
        RkIcon project;
        RkIcon defaultProject;
    };

    class PanelBase;
    class ApplicationPanel;
    class Compile1Panel;
    class Compile2Panel;
    class WarningsPanel;
    class LinkPanel;
    class OthersPanel;
    class CommonPanel;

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
    const Icons& GetIcons() const { return icons_; }
    void ShowVariables() const { variablesDialog_.Show(); }

private:
    void CreateControls();
    void LayOut(int width, int height);
    void RegisterHandlers();
    void EditStructures();
    void Accept();
    void LoadStructure(const Project::Structure& structure);
    void SaveStructure(Project::Structure& structure);
    void RefreshStructureSelector();

    Project project_;
    Project::Structure* current_ = nullptr;
    bool defaultProjectMode_;
    Icons icons_;
    RkStatic nameLabel_;
    RkEdit nameEdit_;
    RkStatic structureLabel_;
    RkComboBoxTable<Project::Structure*> structureSelector_;
    RkButton editStructuresButton_;
    RkTab tab_;
    RkButton okButton_;
    RkButton cancelButton_;
    std::array<PanelBase*, 7> pages_{};
    CommonPanel* commonPage_ = nullptr;
    ProjectVariablesDialog variablesDialog_;
};

// A page of the dialog: a panel that passes what it does not handle on to
// the tab and the dialog. Structure pages move the fields of one structure
// to and from their controls.
class ProjectDialog::PanelBase : public RkPanel {
public:
    explicit PanelBase(ProjectDialog& dialog) : RkPanel(true), dialog_(&dialog) {}

    virtual void Load(const Project::Structure&) {}
    virtual void Save(Project::Structure&) const {}

protected:
    bool CreatedInternal() final;
    // Creates, captions and fills the page's controls and registers their
    // handlers and the page's layout.
    virtual void CreateControls() = 0;

    ProjectDialog& GetDialog() const { return *dialog_; }
    // The project folder, the base of relative paths.
    std::string GetProjectFolder() const;

    // String lists: the list shows the strings in order; an entry is
    // replaced at its own position and stays selected.
    static void LoadList(const RkListBox& list, const std::vector<std::string>& strings);
    static std::vector<std::string> ReadList(const RkListBox& list);
    static void ReplaceEntry(const RkListBox& list, int index, const std::string& text);
    static void DeleteSelectedEntry(const RkListBox& list);

    // The buttons beside a list of paths: add and change through a chooser
    // that starts at the entry ("" for add; none: cancelled), delete the
    // selected entry, switch it between its relative and absolute form.
    struct PathListButtons {
        int add;
        int change;
        int remove;
        int toggle;
    };
    using PathChooser = std::function<std::optional<std::string>(const std::string& entry)>;
    void RegisterPathListHandlers(const RkListBox& list, PathListButtons buttons, PathChooser choose);

private:
    ProjectDialog* dialog_;
};

}  // namespace NemvoDeveloper
