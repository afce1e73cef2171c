/*
 * Implements the panel window. Its class is registered once per process, and on creation three
 * dispatchers are hooked to WM_COMMAND, WM_NOTIFY and WM_MENUCOMMAND, each offering the message to
 * its handler table keyed by control id or menu handle. Messages that no handler answers either go
 * to the parent or are swallowed as handled, depending on forwardUnhandled_. The typed On...
 * methods unpack message parameters for their handlers, and two sizing handlers pin one dimension
 * of the window.
 */
#include "rk_panel.h"

#include "rk_dispatch.h"
#include "rk_menu.h"
#include "rk_system_call.h"

namespace {

// Errors of the window object's parts are reported under one module name.
constexpr const char* kRkModule = "rk_window";

void RegisterPanelClass()
{
    // The static's initialiser runs once. If registration throws, the static stays uninitialised
    // and the next call tries again.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = RkWindowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        // The platform accepts a system colour index plus one in place of a class brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        // Must match GetClassName in the header, so that panels are created with this class.
        windowClass.lpszClassName = L"RKPANEL";
        if (::RegisterClassW(&windowClass) == 0) {
            RK_THROW_LAST_ERROR("::RegisterClass");
        }
        return true;
    }();
    (void)registered;
}

// The low and high 16 bits of a message parameter as signed coordinates.
int SignedLow(LPARAM value)
{
    // The cast through short keeps the sign: 0xFFF6 becomes -10, a point left of or above the
    // client area, where a plain LOWORD would give 65526.
    return static_cast<short>(LOWORD(value));
}

int SignedHigh(LPARAM value)
{
    return static_cast<short>(HIWORD(value));
}

}  // namespace

RkPanel::RkPanel(bool forwardUnhandled) : forwardUnhandled_(forwardUnhandled)
{
    // Every constructor registers the class, so it exists before any panel window is created.
    RegisterPanelClass();
}

void RkPanel::AddCommandHandler(int id, CommandHandler handler)
{
    commandHandlers_.Add(id, std::move(handler));
}

void RkPanel::ClearCommandHandlers(int id)
{
    commandHandlers_.Clear(id);
}

void RkPanel::AddNotifyHandler(UINT_PTR id, NotifyHandler handler)
{
    notifyHandlers_.Add(id, std::move(handler));
}

void RkPanel::ClearNotifyHandlers(UINT_PTR id)
{
    notifyHandlers_.Clear(id);
}

void RkPanel::AddMenuHandler(HMENU menu, MenuHandler handler)
{
    menuHandlers_.Add(menu, std::move(handler));
}

void RkPanel::ClearMenuHandlers(HMENU menu)
{
    menuHandlers_.Clear(menu);
}

void RkPanel::RemoveMenuHandlers(HMENU menu)
{
    menuHandlers_.Remove(menu);
}

bool RkPanel::CreatedInternal()
{
    // These lambdas capture this, so they call into the panel for as long as its window receives
    // these messages.
    AddMessageHandler(WM_COMMAND, [this](WPARAM wparam, LPARAM lparam) { return DispatchCommand(wparam, lparam); });
    AddMessageHandler(WM_NOTIFY, [this](WPARAM wparam, LPARAM lparam) { return DispatchNotify(wparam, lparam); });
    AddMessageHandler(WM_MENUCOMMAND,
                      [this](WPARAM wparam, LPARAM lparam) { return DispatchMenuCommand(wparam, lparam); });
    return true;
}

RkWindow::WMResult RkPanel::Unhandled() const
{
    // PassToParent lets the parent see the message; Handled with 0 swallows it.
    return forwardUnhandled_ ? WMResult{WMResult::PassToParent, 0} : WMResult{WMResult::Handled, 0};
}

RkWindow::WMResult RkPanel::DispatchCommand(WPARAM wparam, LPARAM lparam)
{
    // WM_COMMAND packs the control id in the low word and the notification code in the high word;
    // lparam is the control's handle.
    return commandHandlers_.Offer(LOWORD(wparam), static_cast<int>(HIWORD(wparam)), reinterpret_cast<HWND>(lparam))
        .value_or(Unhandled());
}

RkWindow::WMResult RkPanel::DispatchNotify(WPARAM wparam, LPARAM lparam)
{
    // Keyed by wparam, the id of the control that sent the notification.
    return notifyHandlers_.Offer(wparam, reinterpret_cast<NMHDR*>(lparam)).value_or(Unhandled());
}

RkWindow::WMResult RkPanel::DispatchMenuCommand(WPARAM wparam, LPARAM lparam)
{
    HMENU menu = reinterpret_cast<HMENU>(lparam);
    const int position = static_cast<int>(wparam);
    // HasList stays true after ClearMenuHandlers, which leaves an empty list, so a cleared menu
    // swallows its commands. Only RemoveMenuHandlers brings back the WM_COMMAND path.
    if (!menuHandlers_.HasList(menu)) {
        // A menu without handlers of its own behaves like a classic command menu.
        const UINT id = ::GetMenuItemID(menu, position);
        // Rebuilt as a WM_COMMAND with notification code 0 and no control, so command handlers
        // keyed by the item's id receive it.
        return Dispatch(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
    // The handlers' answers are dropped: the message counts as handled even when no handler takes
    // it.
    menuHandlers_.Offer(menu, RkMenuItem(menu, position));
    return {WMResult::Handled, 0};
}

void RkPanel::OnSize(SizeHandler handler, bool chain)
{
    AddMessageHandler(
        WM_SIZE,
        [handler = std::move(handler)](WPARAM wparam, LPARAM lparam) {
            // Width and height are the client size, taken from the low and high words as unsigned
            // values.
            return handler(static_cast<UINT>(wparam), LOWORD(lparam), HIWORD(lparam));
        },
        chain);
}

void RkPanel::OnSizing(SizingHandler handler, bool chain)
{
    AddMessageHandler(
        WM_SIZING,
        [handler = std::move(handler)](WPARAM wparam, LPARAM lparam) {
            // lparam points at the proposed rectangle, and the handler edits it in place.
            return handler(static_cast<int>(wparam), *reinterpret_cast<RECT*>(lparam));
        },
        chain);
}

void RkPanel::OnPaint(SimpleHandler handler, bool chain)
{
    AddMessageHandler(WM_PAINT, [handler = std::move(handler)](WPARAM, LPARAM) { return handler(); }, chain);
}

void RkPanel::OnClose(SimpleHandler handler, bool chain)
{
    AddMessageHandler(WM_CLOSE, [handler = std::move(handler)](WPARAM, LPARAM) { return handler(); }, chain);
}

void RkPanel::OnDestroy(SimpleHandler handler, bool chain)
{
    AddMessageHandler(WM_DESTROY, [handler = std::move(handler)](WPARAM, LPARAM) { return handler(); }, chain);
}

void RkPanel::OnMouseMove(MouseMoveHandler handler, bool chain)
{
    AddMessageHandler(
        WM_MOUSEMOVE,
        [handler = std::move(handler)](WPARAM wparam, LPARAM lparam) {
            // The coordinates are signed because they can be negative while the mouse is captured.
            return handler(wparam, SignedLow(lparam), SignedHigh(lparam));
        },
        chain);
}

void RkPanel::OnDropFiles(DropFilesHandler handler, bool chain)
{
    AddMessageHandler(
        WM_DROPFILES,
        [handler = std::move(handler)](WPARAM wparam, LPARAM) { return handler(reinterpret_cast<HDROP>(wparam)); },
        chain);
}

RkPanel::SizingHandler RkPanel::FixedHeightSizing()
{
    return [this](int edge, RECT& rect) {
        // Pins the dragged edge to its current place: dragging the bottom from y 300 to 350 resets
        // rect.bottom to 300. Dragging the left or right edge leaves rect as proposed.
        const RECT current = GetRect();
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) {
            rect.top = current.top;
        } else if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) {
            rect.bottom = current.bottom;
        }
        return WMResult{WMResult::Handled, 0};
    };
}

RkPanel::SizingHandler RkPanel::FixedWidthSizing()
{
    // Works like FixedHeightSizing for width. For a corner such as the top-left, left is pinned
    // while top keeps the user's move.
    return [this](int edge, RECT& rect) {
        const RECT current = GetRect();
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) {
            rect.left = current.left;
        } else if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) {
            rect.right = current.right;
        }
        return WMResult{WMResult::Handled, 0};
    };
}
