/*
 * Implements the drag of a splitter bar in axis terms, with the derived classes mapping axis and
 * cross coordinates to x and y. A button press on the bar captures the mouse, and each move erases
 * the inverted bar, moves position_ and draws it again. Release lays out the panes through
 * WM_SIZE.
 */
#include "rk_splitter_panel.h"

#include "rk_device_context.h"

#include <algorithm>

RkSplitterPanel::RkSplitterPanel(int barWidth, int minimumFirst, int minimumSecond)
    : RkPanel(true), barWidth_(barWidth), minimumFirst_(minimumFirst), minimumSecond_(minimumSecond)
{
}

int RkSplitterPanel::ClampPosition(int position) const
{
    const int clamped = std::max(minimumFirst_, position);
    // Worked example: axis 300, bar 4 and minimums 20 and 50 give a limit of 246, so 10 becomes 20
    // and 280 becomes 246; on an axis of 60 the limit is 6, below the first minimum.
    const int limit = GetAxisExtent() - minimumSecond_ - barWidth_;
    return clamped > limit ? limit : clamped;
}

void RkSplitterPanel::ShowSizeCursor() const
{
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(GetCursorId())));
}

void RkSplitterPanel::DrawDragBar() const
{
    const RkDeviceContext context = GetDeviceContext();
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ old = context.SelectObject(brush);
    // R2_NOT inverts the pixels, so drawing the same bar twice restores them; this is how each old
    // bar is erased.
    context.SetRop2(R2_NOT);
    context.SetBackgroundMode(TRANSPARENT);
    const RECT bar = MakeRect(position_, position_ + barWidth_, 0, GetCrossExtent());
    context.Rectangle(bar.left, bar.top, bar.right, bar.bottom);
    context.SelectObject(old);
    RkDeviceContext::DeleteObject(brush);
}

void RkSplitterPanel::LayOut() const
{
    auto place = [](RkWindow* pane, const RECT& rect) {
        pane->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    };
    if (first_ != nullptr) {
        place(first_, MakeRect(0, position_, 0, GetCrossExtent()));
    }
    if (second_ != nullptr) {
        place(second_, MakeRect(position_ + barWidth_, GetAxisExtent(), 0, GetCrossExtent()));
    }
}

bool RkSplitterPanel::CreatedInternal()
{
    RkPanel::CreatedInternal();
    const WMResult handled{WMResult::Handled, 0};
    AddMessageHandler(WM_SIZE, [this, handled](WPARAM, LPARAM) {
        LayOut();
        return handled;
    });
    AddMessageHandler(WM_MOUSEMOVE, [this, handled](WPARAM, LPARAM lparam) {
        const int cross = GetCrossCoordinate(lparam);
        // The sizing cursor shows while dragging, or when the mouse is over the bar within the
        // panel's cross extent.
        if (IsCapturing() || (IsOnBar(GetAxisCoordinate(lparam)) && 0 <= cross && cross <= GetCrossExtent())) {
            ShowSizeCursor();
        }
        if (IsCapturing()) {
            // Erases the bar at the old position before position_ moves, then draws it at the new
            // one.
            DrawDragBar();
            position_ = ClampedFromMouse(lparam);
            DrawDragBar();
        }
        return handled;
    });
    AddMessageHandler(WM_LBUTTONDOWN, [this, handled](WPARAM, LPARAM lparam) {
        if (IsOnBar(GetAxisCoordinate(lparam))) {
            SetCapture();
            position_ = ClampedFromMouse(lparam);
            DrawDragBar();
        }
        return handled;
    });
    AddMessageHandler(WM_LBUTTONUP, [this, handled](WPARAM, LPARAM lparam) {
        if (IsCapturing()) {
            // ReleaseCapture sends WM_CAPTURECHANGED, whose handler draws the bar once more and so
            // erases it before the panes move.
            ReleaseCapture();
            ::SetCursor(reinterpret_cast<HCURSOR>(::GetClassLongPtrW(GetHandle(), GCLP_HCURSOR)));
            position_ = ClampedFromMouse(lparam);
            // LayOut ignores the size parameters and reads the extents, so zeros are enough.
            SendMessage(WM_SIZE, 0, 0);
        }
        return handled;
    });
    AddMessageHandler(WM_CAPTURECHANGED, [this, handled](WPARAM, LPARAM) {
        // Capture lost for any reason ends the drag, so the inverted bar is drawn again to erase
        // it.
        DrawDragBar();
        return handled;
    });
    return true;
}
