#pragma once
// Edits one external program of the settings in place: its name, kind,
// program path, arguments, working folder and how it is run. OK stores every
// field; Cancel and closing leave the record untouched. Nothing is checked:
// an empty name or path is stored as it is.

#include "field_rows.h"
#include "project_variables_dialog.h"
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
    // Keeps the height and a least width while the user drags an edge.
    WMResult KeepSize(int edge, RECT& rect) const;
    void PlaceVariablesDialog();

    Settings::ExternalProgram& program_;
    FieldRows<Settings::ExternalProgram> rows_;
    int height_ = 0;
    ProjectVariablesDialog variablesDialog_;
};

}  // namespace NemvoDeveloper
