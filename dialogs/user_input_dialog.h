#pragma once
// Asks the user for a free text, for "@@user_input@@" in a command line.

#include "control_rows.h"
#include "rk_control.h"
#include "rk_dialog.h"

#include <string>

namespace NemvoDeveloper {

class UserInputDialog : public RkDialog {
public:
    explicit UserInputDialog(std::string caption);

    DWORD GetStyle() const override { return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; }
    DWORD GetExtendedStyle() const override { return WS_EX_TOOLWINDOW; }
    bool Created() override;

    // The text accepted with OK; empty when the dialog was closed otherwise.
    const std::string& GetText() const { return text_; }

private:
    std::string caption_;
    std::string text_;
    RkEdit edit_;
    ControlRows rows_;
};

}  // namespace NemvoDeveloper
