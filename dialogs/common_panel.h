#pragma once
// The page of what all structures share: the project's own window icon,
// with a preview of it.

#include "project_dialog.h"

namespace NemvoDeveloper {

class ProjectDialog::CommonPanel : public ProjectDialog::PanelBase {
public:
    using PanelBase::PanelBase;

    void LoadProjectIcon(const Project& project);
    // The path is stored relative to the project folder, except for the
    // default project: its icon must be found from any new project's folder.
    void SaveProjectIcon(Project& project, bool keepAbsolute) const;

protected:
    void CreateControls() override;

private:
    void ChangeIcon();
    void RefreshIconPreview();
    // False when there is nothing to draw.
    bool PaintPreview() const;

    // As stored, or as the picker answered it.
    std::string iconPath_;
    int iconIndex_ = 0;
    // Both or neither.
    std::optional<std::pair<RkIcon, RkIcon>> preview_;
    RkStatic note_;
    RkCheckBox useIcon_;
    RkButton changeIcon_;
};

}  // namespace NemvoDeveloper
