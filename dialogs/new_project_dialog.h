#pragma once
// Asks where a new project goes: the project file's name and its folder.
// OK makes sure the folder exists, creating it with its missing parents.

#include "control_rows.h"
#include "rk_control.h"
#include "rk_dialog.h"

#include <string>

namespace NemvoDeveloper {

class NewProjectDialog : public RkDialog {
public:
    NewProjectDialog();

    DWORD GetStyle() const override { return WS_CAPTION | WS_THICKFRAME; }
    DWORD GetExtendedStyle() const override { return WS_EX_TOOLWINDOW; }
    bool Created() override;

    // After OK: the project file's path; its folder exists.
    const std::string& GetPath() const { return path_; }

private:
    void BrowseFolder();
    void Accept();

    std::string path_;
    RkEdit fileName_;
    RkEdit folder_;
    RkButton cancel_;
    ControlRows rows_;
};

}  // namespace NemvoDeveloper
