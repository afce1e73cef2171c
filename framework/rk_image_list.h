#pragma once
// Image lists held through shared ownership (a created list is destroyed
// with its last copy, the system's never), and the drag image.

#include "rk_bmp_image.h"
#include "rk_icon.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>

class RkImageList {
public:
    RkImageList() = default;
    // An owned list is destroyed with its last copy.
    RkImageList(HIMAGELIST list, bool owned);
    // ImageList_Create ("ImageList_Create").
    static RkImageList Create(int width, int height, UINT flags, int initial, int grow);
    // The system's small-icon list; never destroyed ("::SHGetImageList").
    static RkImageList SystemSmallIcons();

    HIMAGELIST GetHandle() const { return state_ ? state_->list : nullptr; }
    // Appends; returns the new index ("ImageList_AddIcon").
    int AddIcon(const RkIcon& icon) const;
    int AddBitmap(const RkBmpImage& bitmap, const RkBmpImage& mask = RkBmpImage()) const;
    // Black is transparent.
    int AddMasked(const RkBmpImage& bitmap) const;
    RkIcon GetIcon(int index, UINT flags = ILD_NORMAL) const;
    int GetCount() const;

private:
    struct State {
        HIMAGELIST list;
        bool owned;
        State(HIMAGELIST l, bool o) : list(l), owned(o) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();
    };
    std::shared_ptr<State> state_;
};

class RkWindow;

// The image dragged with the mouse: begun from an image, shown over a window
// (or the whole screen), moved, hidden and ended. Coordinates are relative
// to the window's upper-left corner, its frame included.
class RkDragImage {
public:
    RkDragImage() = default;
    RkDragImage(const RkDragImage&) = delete;
    RkDragImage& operator=(const RkDragImage&) = delete;
    // Ends a drag that is still running.
    ~RkDragImage();

    // ImageList_BeginDrag with the hot spot in the image.
    void Begin(const RkImageList& list, int index, int hotSpotX, int hotSpotY);
    // Shows the image over the window, or over the screen without one.
    void Enter(const RkWindow* window, int x, int y);
    void Move(int x, int y);
    void Leave();
    // Never fails.
    void End();
    // Runs the function with the image hidden (when it is shown) and shows
    // it again at the point, so that what the function draws stays clean.
    void WhileHidden(int x, int y, const std::function<void()>& function);

    bool IsDragging() const { return dragging_; }
    bool IsShown() const { return shown_; }

private:
    void Show(HWND window, int x, int y);
    void Hide();

    RkImageList list_;
    bool dragging_ = false;
    bool shown_ = false;
    HWND window_ = nullptr;
};
