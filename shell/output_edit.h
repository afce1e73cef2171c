#pragma once
// The read-only box of one output tab: it collects the output of one kind of
// child program and owns the runner that produces it.

#include "process_runner.h"
#include "rk_panel.h"
#include "rk_control.h"
#include "script_host.h"

namespace NemvoDeveloper {

class OutputEdit : public RkOutputEdit, public OutputSink {
public:
    // Appends at the end, with every line break written as CR LF.
    void AppendText(const std::string& text) override;
    void Clear() override;

    ProcessRunner& GetRunner() { return runner_; }

protected:
    bool CreatedInternal() override;

private:
    ProcessRunner runner_;
};

// A tab page holding one output box on a white background.
class OutputEditPanel : public RkPanel {
public:
    OutputEditPanel() : RkPanel(false) {}
    OutputEdit& GetOutputEdit() { return edit_; }

protected:
    bool CreatedInternal() override;

private:
    OutputEdit edit_;
};

}  // namespace NemvoDeveloper
