#pragma once
// The page of optimisation, runtime library, exceptions and the
// precompiled header.

#include "project_dialog.h"

namespace NemvoDeveloper {

class ProjectDialog::Compile1Panel : public ProjectDialog::PanelBase {
public:
    using PanelBase::PanelBase;

    void Load(const Project::Structure& structure) override;
    void Save(Project::Structure& structure) const override;

protected:
    void CreateControls() override;

private:
    void LayOut(int width);
    // The project's sources and headers, offered as choices.
    void FillFileChoices();
    // The header's controls only count while a precompiled header is used.
    void EnableHeaderControls() const;

    RkStatic optimizeLabel_;
    RkComboBoxTable<Project::OptimizeKind> optimize_;
    RkStatic runtimeLabel_;
    RkComboBoxTable<Project::RuntimeLibrary> runtime_;
    RkCheckBox useException_;
    RkCheckBox usePrecompiledHeader_;
    RkStatic sourceLabel_;
    RkEditableComboBox source_;
    RkStatic headerLabel_;
    RkEditableComboBox header_;
    RkCheckBox forceInclude_;
};

}  // namespace NemvoDeveloper
