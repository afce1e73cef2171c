#pragma once
// Feeds the standard input of a running program: each line typed and ended
// with Enter is sent to the program and added to the lines sent so far.
// Modeless; its owner creates it hidden, gives it the program's input once
// the program runs, and shows it. Sending never waits for the program to
// read: the window answers whatever the program does.

#include "control_rows.h"
#include "process_runner.h"
#include "rk_control.h"
#include "rk_dialog.h"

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

    void SetInputSender(ProcessRunner::InputSender send) { send_ = std::move(send); }

private:
    void SendLine();

    std::string caption_;
    ProcessRunner::InputSender send_;
    RkOutputEdit sent_;
    RkEdit line_;
    ControlRows rows_;
};

}  // namespace NemvoDeveloper
