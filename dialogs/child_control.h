#pragma once
// What the dialogs' builders share: creating a control in one step.

#include "rk_handled.h"
#include "rk_window.h"

#include <string_view>

namespace NemvoDeveloper {

// Creates the control as a child of the parent with the command id (0:
// none) and the caption, and shows it.
inline void CreateChild(RkWindow& parent, RkWindow& control, int id = 0, std::string_view caption = {})
{
    control.Create(RkWindow::CreateParameter(&parent, id));
    if (!caption.empty()) {
        control.SetText(caption);
    }
    control.Show();
}

}  // namespace NemvoDeveloper
