#pragma once
// Feeds the standard input of a running program: each line typed and ended
// with Enter is written to the program and added to the lines sent so far.
// Modeless; its owner creates it hidden, gives it the write end of the
// program's input once the program runs, and shows it.

#include "control_rows.h"
#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_handle.h"

#include <string>

namespace NemvoDeveloper {

class StandardInputDialog : public RkDialogModeless {
public:
    explicit StandardInputDialog(std::string caption);
    // A window still open (one never shown) goes with the object.
    ~StandardInputDialog() override;

    DWORD GetStyle() const override { return WS_CAPTION | WS_THICKFRAME; }
    DWORD GetExtendedStyle() const override { return WS_EX_TOOLWINDOW; }
    bool Created() override;

    // Borrowed: the owner keeps it open while the dialog may write.
    void SetInputHandle(RkHandleView input) { input_ = input; }

private:
    void SendLine();

    std::string caption_;
    RkHandleView input_;
    RkOutputEdit sent_;
    RkEdit line_;
    ControlRows rows_;
};

}  // namespace NemvoDeveloper
