#pragma once
// A device context with the window it came from; released (window
// contexts) or deleted (memory contexts) with its last copy. RkPaintContext
// is the context of one paint message.

#include <windows.h>

#include <memory>

class RkDeviceContext {
public:
    // GetDC of the window. Throws RkWindowsSystemCallException ("::GetDC").
    static RkDeviceContext FromWindow(HWND window);
    // CreateCompatibleDC ("::CreateCompatibleDC").
    RkDeviceContext CreateCompatible() const;

    HDC GetHandle() const { return state_->context; }

    int SetRop2(int mode) const;
    int SetBackgroundMode(int mode) const;
    // Returns the object selected before.
    HGDIOBJ SelectObject(HGDIOBJ object) const;
    void Rectangle(int left, int top, int right, int bottom) const;
    static void DeleteObject(HGDIOBJ object);

private:
    struct State {
        HDC context;
        HWND window;
        bool memory;
        State(HDC c, HWND w, bool m) : context(c), window(w), memory(m) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();
    };
    explicit RkDeviceContext(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

// BeginPaint when made, EndPaint when gone: painting a window's invalid
// area in a paint handler.
class RkPaintContext {
public:
    explicit RkPaintContext(HWND window);
    ~RkPaintContext();
    RkPaintContext(const RkPaintContext&) = delete;
    RkPaintContext& operator=(const RkPaintContext&) = delete;

    HDC GetHandle() const { return context_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC context_;
};
