#pragma once
// The page of include paths and preprocessor definitions.

#include "project_dialog.h"

namespace NemvoDeveloper {

class ProjectDialog::Compile2Panel : public ProjectDialog::PanelBase {
public:
    using PanelBase::PanelBase;

    void Load(const Project::Structure& structure) override;
    void Save(Project::Structure& structure) const override;

protected:
    void CreateControls() override;

private:
    void LayOut(int width);
    void RegisterDefineHandlers();
    // The folder the user picks, starting at the entry's; none when the
    // choice is cancelled.
    std::optional<std::string> ChooseIncludeFolder(const std::string& entry);

    RkStatic includeLabel_;
    RkTwoScrollListBox includes_;
    RkButton addInclude_;
    RkButton changeInclude_;
    RkButton deleteInclude_;
    RkMultiLineButton toggleInclude_;
    RkStatic defineLabel_;
    RkTwoScrollListBox defines_;
    RkEdit defineEdit_;
    RkButton addDefine_;
    RkButton changeDefine_;
    RkButton deleteDefine_;
};

}  // namespace NemvoDeveloper
