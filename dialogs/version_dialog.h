#pragma once
// The version information: the program's name, version and build time, and
// the product versions of the compilers the settings name.

#include "control_rows.h"
#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_icon.h"
#include "settings.h"

#include <string>

namespace NemvoDeveloper {

class VersionDialog : public RkDialog {
public:
    explicit VersionDialog(const Settings& settings);

    DWORD GetStyle() const override { return WS_CAPTION | WS_SYSMENU; }
    DWORD GetExtendedStyle() const override { return WS_EX_TOOLWINDOW; }
    bool Created() override;

private:
    RkIcon icon_;
    RkButton close_;
    ControlRows rows_;
};

// The product version in a file's version resource (its first language),
// or "" when the file has none or cannot be read.
std::string ProductVersionOf(const std::string& path);

}  // namespace NemvoDeveloper
