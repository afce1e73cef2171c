/*
 * Wraps device contexts from GetDC or CreateCompatibleDC in a shared State, so the last copy
 * releases or deletes the handle the matching way, and turns failed GDI calls into exceptions.
 * RkPaintContext brackets one paint message with BeginPaint and EndPaint.
 */
#include "rk_device_context.h"

#include "rk_system_call.h"

namespace {
constexpr const char* kRkModule = "rk_device_context";
}

RkDeviceContext::State::~State()
{
    // Memory contexts are deleted; window contexts go back to the window they came from.
    if (memory) {
        ::DeleteDC(context);
    } else {
        ::ReleaseDC(window, context);
    }
}

RkDeviceContext RkDeviceContext::FromWindow(HWND window)
{
    HDC context = ::GetDC(window);
    if (context == nullptr) {
        RK_THROW_LAST_ERROR("::GetDC");
    }
    return RkDeviceContext(std::make_shared<State>(context, window, false));
}

RkDeviceContext RkDeviceContext::CreateCompatible() const
{
    HDC context = ::CreateCompatibleDC(GetHandle());
    if (context == nullptr) {
        RK_THROW_LAST_ERROR("::CreateCompatibleDC");
    }
    return RkDeviceContext(std::make_shared<State>(context, nullptr, true));
}

int RkDeviceContext::SetRop2(int mode) const
{
    const int old = ::SetROP2(GetHandle(), mode);
    // Zero is the call's failure value; otherwise the previous mode comes back for restoring.
    if (old == 0) {
        RK_THROW_LAST_ERROR("::SetROP2");
    }
    return old;
}

int RkDeviceContext::SetBackgroundMode(int mode) const
{
    const int old = ::SetBkMode(GetHandle(), mode);
    if (old == 0) {
        RK_THROW_LAST_ERROR("::SetBkMode");
    }
    return old;
}

HGDIOBJ RkDeviceContext::SelectObject(HGDIOBJ object) const
{
    HGDIOBJ old = ::SelectObject(GetHandle(), object);
    // Null and HGDI_ERROR both report failure, depending on the kind of object.
    if (old == nullptr || old == HGDI_ERROR) {
        RK_THROW_LAST_ERROR("::SelectObject");
    }
    return old;
}

void RkDeviceContext::Rectangle(int left, int top, int right, int bottom) const
{
    if (!::Rectangle(GetHandle(), left, top, right, bottom)) {
        RK_THROW_LAST_ERROR("::Rectangle");
    }
}

void RkDeviceContext::DeleteObject(HGDIOBJ object)
{
    if (!::DeleteObject(object)) {
        RK_THROW_LAST_ERROR("::DeleteObject");
    }
}

// paint_ is declared before context_, so its zero initialiser runs before BeginPaint fills it;
// reordering the members would wipe what BeginPaint wrote.
RkPaintContext::RkPaintContext(HWND window) : window_(window), context_(::BeginPaint(window, &paint_)) {}

RkPaintContext::~RkPaintContext()
{
    ::EndPaint(window_, &paint_);
}
