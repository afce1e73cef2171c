#pragma once
// The page of the warning level, the warnings not shown and warnings as
// errors.

#include "project_dialog.h"

namespace NemvoDeveloper {

class ProjectDialog::WarningsPanel : public ProjectDialog::PanelBase {
public:
    using PanelBase::PanelBase;

    void Load(const Project::Structure& structure) override;
    void Save(Project::Structure& structure) const override;

protected:
    void CreateControls() override;

private:
    void LayOut();

    RkStatic levelLabel_;
    RkScrollingDropDownList level_;
    RkStatic noWarningLabel_;
    RkSortedListBox noWarnings_;
    RkNumberEdit numberEdit_;
    RkButton addNumber_;
    RkButton deleteNumber_;
    RkCheckBox errorIfWarning_;
};

}  // namespace NemvoDeveloper
