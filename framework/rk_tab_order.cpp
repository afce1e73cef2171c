#include "rk_tab_order.h"

#include <algorithm>
#include <vector>

namespace {

bool IsShownAndEnabled(HWND window)
{
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

bool IsControlParent(HWND window)
{
    return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0;
}

bool IsTabStop(HWND window)
{
    return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP) != 0;
}

// Every shown, enabled window that Tab can pass, in visiting order: the
// tab stops and the control parents the walk goes through.
void CollectWindows(HWND parent, std::vector<HWND>& windows)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!IsShownAndEnabled(child)) {
            continue;
        }
        windows.push_back(child);
        if (IsControlParent(child)) {
            CollectWindows(child, windows);
        }
    }
}

// The window of the walk that stands for the given one: a control's own
// parts (the edit of a combo box) count as the control.
HWND StandIn(HWND root, HWND window)
{
    while (window != nullptr && window != root) {
        const HWND parent = ::GetParent(window);
        if (parent == root || (parent != nullptr && IsControlParent(parent))) {
            return window;
        }
        window = parent;
    }
    return nullptr;
}

}  // namespace

HWND RkNextTabStop(HWND root, HWND from, bool backwards)
{
    std::vector<HWND> windows;
    CollectWindows(root, windows);
    if (backwards) {
        std::reverse(windows.begin(), windows.end());
    }
    const auto start = std::find(windows.begin(), windows.end(), StandIn(root, from));
    // From the window on, around to it again; from the start when it is not
    // in the walk.
    const auto after = start == windows.end() ? windows.begin() : start + 1;
    std::vector<HWND> order(after, windows.end());
    order.insert(order.end(), windows.begin(), after);
    const auto found = std::find_if(order.begin(), order.end(), [](HWND window) { return IsTabStop(window); });
    return found == order.end() ? nullptr : *found;
}
