#pragma once
// Edits one external program of the settings in place: its name, kind,
// program path, arguments, working folder and how it is run. OK stores every
// field; Cancel and closing leave the record untouched. Nothing is checked:
// an empty name or path is stored as it is.

#include "browse_button.h"
#include "project_variables_dialog.h"
#include "rk_control.h"
#include "rk_dialog.h"
#include "settings.h"

namespace NemvoDeveloper {

class ExternalProgramDialog : public RkDialog {
public:
    explicit ExternalProgramDialog(Settings::ExternalProgram& program);

    DWORD GetStyle() const override { return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; }
    DWORD GetExtendedStyle() const override { return WS_EX_TOOLWINDOW; }
    bool Created() override;

private:
    void CreateControls();
    void Fill();
    void Store();
    void LayOut(int width, int height);
    // The input dialog only makes sense for output shown in the tab.
    void UpdateInputDialogCheck();
    // Keeps the height and a least width while the user drags an edge.
    WMResult KeepSize(int edge, RECT& rect) const;
    void PlaceVariablesDialog();

    Settings::ExternalProgram& program_;
    RkStatic nameLabel_;
    RkEdit name_;
    RkStatic kindLabel_;
    RkDropDownList kind_;
    RkStatic pathLabel_;
    RkEdit path_;
    BrowseButton browse_;
    RkStatic argumentLabel_;
    RkEdit argument_;
    RkStatic folderLabel_;
    RkEdit folder_;
    RkCheckBox useOutputEdit_;
    RkCheckBox useInputDialog_;
    RkButton showVariables_;
    RkButton ok_;
    RkButton cancel_;
    int height_ = 0;
    ProjectVariablesDialog variablesDialog_;
};

}  // namespace NemvoDeveloper
