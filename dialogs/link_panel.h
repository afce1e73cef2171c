#pragma once
// The page of the libraries to link.

#include "project_dialog.h"

namespace NemvoDeveloper {

class ProjectDialog::LinkPanel : public ProjectDialog::PanelBase {
public:
    using PanelBase::PanelBase;

    void Load(const Project::Structure& structure) override;
    void Save(Project::Structure& structure) const override;

protected:
    void CreateControls() override;

private:
    void LayOut(int width);
    // The library file the user picks, starting at the entry; none
    // when the choice is cancelled.
    std::optional<std::string> ChooseLibrary(const std::string& entry);

    RkStatic libraryLabel_;
    RkTwoScrollListBox libraries_;
    RkButton addLibrary_;
    RkButton changeLibrary_;
    RkButton deleteLibrary_;
    RkMultiLineButton toggleLibrary_;
};

}  // namespace NemvoDeveloper
