#pragma once
// The answer of a message handler that took its message.

#include "rk_window.h"

inline RkWindow::WMResult RkHandled(LRESULT value = 0)
{
    return {RkWindow::WMResult::Handled, value};
}
