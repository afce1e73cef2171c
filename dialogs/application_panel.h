#pragma once
// The page of what is built and how it runs: platform, target kind, output
// folder and file, and the target's arguments, working folder and output.

#include "project_dialog.h"

namespace NemvoDeveloper {

class ProjectDialog::ApplicationPanel : public ProjectDialog::PanelBase {
public:
    using PanelBase::PanelBase;

    void Load(const Project::Structure& structure) override;
    void Save(Project::Structure& structure) const override;

protected:
    void CreateControls() override;

private:
    void LayOut(int width);
    // The input dialog only serves a target whose output goes to the tab.
    void EnableInputDialogCheck() const;

    RkStatic platformLabel_;
    RkComboBoxTable<Platform> platform_;
    RkStatic targetKindLabel_;
    RkComboBoxTable<Project::TargetKind> targetKind_;
    RkStatic outputDirectoryLabel_;
    RkEdit outputDirectory_;
    RkStatic targetNameLabel_;
    RkEdit targetName_;
    RkStatic argumentLabel_;
    RkEdit argument_;
    RkStatic currentDirectoryLabel_;
    RkEdit currentDirectory_;
    RkCheckBox useOutputEdit_;
    RkCheckBox useInputDialog_;
    RkButton variablesButton_;
    RkStatic variablesNote_;
};

}  // namespace NemvoDeveloper
