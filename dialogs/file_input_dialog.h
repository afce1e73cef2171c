#pragma once
// Asks for the path of a new file to add to the project: typed, or chosen
// with a save dialog. A path naming an existing folder is refused; where the
// file lies is the caller's business.

#include "control_rows.h"
#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_file_dialog.h"

#include <string>

namespace NemvoDeveloper {

class FileInputDialog : public RkDialog {
public:
    explicit FileInputDialog(std::string path);

    DWORD GetStyle() const override { return WS_CAPTION | WS_THICKFRAME; }
    DWORD GetExtendedStyle() const override { return WS_EX_TOOLWINDOW; }
    bool Created() override;

    // The accepted path (the initial one until then).
    const std::string& GetPath() const { return path_; }

private:
    void Browse();
    void Accept();

    std::string path_;
    RkEdit edit_;
    RkButton cancel_;
    ControlRows rows_;
};

// The filters of the dialogs that choose source files: C++, C, headers,
// resource scripts, and all files, which is selected.
void AddSourceFileFilters(RkFileDialog& dialog);

}  // namespace NemvoDeveloper
