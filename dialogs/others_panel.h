/*
 * Declares a project dialog page for the no-logo switch, the two extra option strings and the
 * extension script path. Load and Save move those four fields between a structure and the page's
 * controls.
 */
#pragma once
// The page of banners, extra options and the structure's extension script.

#include "project_dialog.h"

namespace NemvoDeveloper {

class ProjectDialog::OthersPanel : public ProjectDialog::PanelBase {
public:
    using PanelBase::PanelBase;

    void Load(const Project::Structure& structure) override;
    void Save(Project::Structure& structure) const override;

protected:
    void CreateControls() override;

private:
    void LayOut(int width);
    void BrowseScript();

    RkCheckBox noLogo_;
    RkStatic compilerOptionLabel_;
    RkEdit compilerOption_;
    RkStatic resourceOptionLabel_;
    RkEdit resourceOption_;
    RkStatic scriptLabel_;
    RkEdit script_;
    RkButton browseScript_;
};

}  // namespace NemvoDeveloper
