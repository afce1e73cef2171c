#pragma once
// The list of the project variables a user may write into the texts that
// run things, with their descriptions. Modeless: it stays open beside the
// dialog that shows it, and closing it only hides it.

#include "control_rows.h"
#include "rk_dialog.h"
#include "rk_list_view.h"
#include "rk_menu.h"

namespace NemvoDeveloper {

class ProjectVariablesDialog : public RkDialogModeless {
public:
    ProjectVariablesDialog();

    DWORD GetStyle() const override { return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; }
    DWORD GetExtendedStyle() const override { return WS_EX_TOOLWINDOW; }
    bool Created() override;

    // Whether "@@file@@" is listed; set before the dialog is shown.
    void SetFileVariableShown(bool shown) { fileVariableShown_ = shown; }

private:
    void FillList();
    void ShowPopupMenu();

    bool fileVariableShown_ = false;
    RkMenu popupMenu_;
    RkReportListView list_;
    ControlRows rows_;
};

}  // namespace NemvoDeveloper
