#pragma once
// A panel split into two panes by a bar that the user drags. While dragging
// only an inverted bar follows the mouse; the panes are laid out once, when
// the button is released (or on the next WM_SIZE).

#include "rk_panel.h"

class RkSplitterPanel : public RkPanel {
public:
    RkSplitterPanel(int barWidth, int minimumFirst, int minimumSecond);

    int GetBarWidth() const { return barWidth_; }
    int GetMinimumFirst() const { return minimumFirst_; }
    int GetMinimumSecond() const { return minimumSecond_; }
    RkWindow* GetFirstPane() const { return first_; }
    void SetFirstPane(RkWindow* pane) { first_ = pane; }
    RkWindow* GetSecondPane() const { return second_; }
    void SetSecondPane(RkWindow* pane) { second_ = pane; }
    int GetPosition() const { return position_; }
    void SetPosition(int position) { position_ = position; }

    // At least the first minimum; at most what leaves the second minimum and
    // the bar. When the window is too small for both, the second rule wins
    // (the result may be below the first minimum, even negative).
    int ClampPosition(int position) const;

protected:
    bool CreatedInternal() override;

    virtual int GetCursorId() const = 0;
    virtual int GetAxisCoordinate(LPARAM lparam) const = 0;
    virtual RECT MakeRect(int axisStart, int axisEnd, int crossStart, int crossEnd) const = 0;
    virtual int GetCrossExtent() const = 0;
    virtual int GetAxisExtent() const = 0;
    virtual int GetCrossCoordinate(LPARAM lparam) const = 0;

private:
    bool IsOnBar(int axis) const { return position_ <= axis && axis <= position_ + barWidth_; }
    int ClampedFromMouse(LPARAM lparam) const { return ClampPosition(GetAxisCoordinate(lparam) - barWidth_ / 2); }
    void ShowSizeCursor() const;
    void DrawDragBar() const;
    void LayOut() const;

    int barWidth_;
    int minimumFirst_;
    int minimumSecond_;
    RkWindow* first_ = nullptr;
    RkWindow* second_ = nullptr;
    int position_ = 0;
};

// Panes left and right of a vertical bar.
class RkVirticalSplitterPanel : public RkSplitterPanel {
public:
    using RkSplitterPanel::RkSplitterPanel;

protected:
    int GetCursorId() const override { return 32644; }  // IDC_SIZEWE
    int GetAxisCoordinate(LPARAM lparam) const override { return static_cast<short>(LOWORD(lparam)); }
    int GetCrossCoordinate(LPARAM lparam) const override { return static_cast<short>(HIWORD(lparam)); }
    RECT MakeRect(int axisStart, int axisEnd, int crossStart, int crossEnd) const override
    {
        return RECT{axisStart, crossStart, axisEnd, crossEnd};
    }
    int GetCrossExtent() const override { return GetHeight(); }
    int GetAxisExtent() const override { return GetWidth(); }
};

// Panes above and below a horizontal bar.
class RkHorizontalSplitterPanel : public RkSplitterPanel {
public:
    using RkSplitterPanel::RkSplitterPanel;

protected:
    int GetCursorId() const override { return 32645; }  // IDC_SIZENS
    int GetAxisCoordinate(LPARAM lparam) const override { return static_cast<short>(HIWORD(lparam)); }
    int GetCrossCoordinate(LPARAM lparam) const override { return static_cast<short>(LOWORD(lparam)); }
    RECT MakeRect(int axisStart, int axisEnd, int crossStart, int crossEnd) const override
    {
        return RECT{crossStart, axisStart, crossEnd, axisEnd};
    }
    int GetCrossExtent() const override { return GetWidth(); }
    int GetAxisExtent() const override { return GetHeight(); }
};
