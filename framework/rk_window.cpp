/*
 * Implements the framework's window object. It creates a platform window for the object and wraps
 * geometry, visibility, z-order, style, text and capture calls on its handle. CreateParameter is a
 * set of creation options whose With calls return changed copies. Create reads those options,
 * makes the window, binds it to the object with Attach, and then runs the subclass's
 * CreatedInternal step. Calls that may run the window's own handlers call RkLetKeptExceptionOut
 * before checking the platform result, so an exception kept from a handler during the call comes
 * out there. RkDesktop and RkExtraordinarilyWindow wrap windows made elsewhere.
 */
#include "rk_window.h"

#include "rk_device_context.h"
#include "rk_dispatch.h"
#include "rk_font.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

namespace {

constexpr const char* kRkModule = "rk_window";

// Whether windows of the class run the framework's window procedure from
// their first message on.
bool HasFrameworkProcedure(HINSTANCE instance, const std::wstring& className)
{
    // cbSize must be set for the lookup. A class that is not registered for the instance gives
    // false.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    return ::GetClassInfoExW(instance, className.c_str(), &windowClass) &&
           windowClass.lpfnWndProc == &RkWindowProcedure;
}

}  // namespace

// ---------------------------------------------------------------- CreateParameter

RkWindow::CreateParameter RkWindow::CreateParameter::WithParent(RkWindow* parent) const
{
    // Each With call copies the whole set and changes one field, so a shared base parameter is
    // never changed by a chain built on it.
    CreateParameter copy = *this;
    copy.parent_ = parent;
    return copy;
}

RkWindow::CreateParameter RkWindow::CreateParameter::WithId(int id) const
{
    CreateParameter copy = *this;
    copy.id_ = id;
    return copy;
}

RkWindow::CreateParameter RkWindow::CreateParameter::WithInstance(HINSTANCE instance) const
{
    CreateParameter copy = *this;
    copy.instance_ = instance;
    return copy;
}

RkWindow::CreateParameter RkWindow::CreateParameter::WithParam(LPVOID param) const
{
    CreateParameter copy = *this;
    copy.param_ = param;
    return copy;
}

RkWindow::CreateParameter RkWindow::CreateParameter::WithChild(bool child) const
{
    CreateParameter copy = *this;
    copy.child_ = child;
    return copy;
}

RkWindow::CreateParameter RkWindow::CreateParameter::WithGroup(bool group) const
{
    CreateParameter copy = *this;
    copy.group_ = group;
    return copy;
}

HINSTANCE RkWindow::CreateParameter::GetInstance() const
{
    // An explicit instance wins, then the parent's instance, then the module of the running
    // executable.
    if (instance_ != nullptr) {
        return instance_;
    }
    if (parent_ != nullptr) {
        return parent_->GetInstance();
    }
    return ::GetModuleHandleW(nullptr);
}

// ---------------------------------------------------------------- creation

RkWindow::~RkWindow()
{
    // The procedure is restored first, while the object is still attached to the handle.
    RestoreOwnProcedure();
    Detach();
}

void RkWindow::Create(const CreateParameter& parameter)
{
    parent_ = parameter.GetParent();
    instance_ = parameter.GetInstance();
    id_ = parameter.GetId();

    // Starts from the class's own style. WS_GROUP is added when asked, and WS_CHILD only when
    // there is a parent and child stays on. With child off, the parent handle makes the new window
    // owned rather than contained.
    DWORD style = GetStyle();
    if (parameter.IsGroup()) {
        style |= WS_GROUP;
    }
    if (parent_ != nullptr && parameter.IsChild()) {
        style |= WS_CHILD;
    }
    const std::wstring className = RkToWide(GetClassName());
    // When the class runs RkWindowProcedure, this object is the creation data, so the procedure
    // can reach it from the first message. Otherwise the caller's param goes through unchanged.
    LPVOID creationData = HasFrameworkProcedure(instance_, className) ? this : parameter.GetParam();
    // The id travels in the menu argument, which for a child window is its control id. Position
    // and size are left to the defaults and set later.
    HWND handle = ::CreateWindowExW(GetExtendedStyle(), className.c_str(), nullptr, style, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    parent_ != nullptr ? parent_->GetHandle() : nullptr,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), instance_, creationData);
    // Creation also counts as failed when a handler threw while the window was being made, even
    // though a handle came back.
    if (handle == nullptr || RkHasKeptException()) {
        // A handler that threw during creation leaves no half-made window.
        if (handle != nullptr) {
            ::DestroyWindow(handle);
        }
        // The object drops any binding the procedure made to the handle. A kept handler exception,
        // when there is one, is let out ahead of the last-error throw.
        Detach();
        RkLetKeptExceptionOut();
        RK_THROW_LAST_ERROR("::CreateWindowEx");
    }
    ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(RkDefaultFont().GetHandle()), TRUE);
    Attach(handle);
    // When the subclass step refuses, the window is unbound and destroyed. Create then throws only
    // if a handler exception was kept.
    if (!CreatedInternal()) {
        Detach();
        ::DestroyWindow(handle);
        RkLetKeptExceptionOut();
    }
}

// ---------------------------------------------------------------- window operations

LRESULT RkWindow::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const
{
    // Every message sent through the object lets out an exception kept from the handlers it ran.
    // The answer itself is returned unchecked.
    const LRESULT answer = ::SendMessageW(handle_, message, wparam, lparam);
    RkLetKeptExceptionOut();
    return answer;
}

void RkWindow::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) const
{
    // A posted message runs no handler now, so nothing kept is let out here; only a failed post
    // throws.
    if (!::PostMessageW(handle_, message, wparam, lparam)) {
        RK_THROW_LAST_ERROR("::PostMessage");
    }
}

void RkWindow::Close() const
{
    SendMessage(WM_CLOSE);
}

RECT RkWindow::GetRect() const
{
    RECT rect;
    if (!::GetWindowRect(handle_, &rect)) {
        RK_THROW_LAST_ERROR("::GetWindowRect");
    }
    return rect;
}

POINT RkWindow::GetPosition() const
{
    const RECT rect = GetRect();
    return {rect.left, rect.top};
}

int RkWindow::GetWidth() const
{
    const RECT rect = GetRect();
    return rect.right - rect.left;
}

int RkWindow::GetHeight() const
{
    const RECT rect = GetRect();
    return rect.bottom - rect.top;
}

POINT RkWindow::GetPositionInParent() const
{
    const POINT position = GetPosition();
    // Screen coordinates become the parent's client coordinates; without a parent they stay screen
    // coordinates.
    return parent_ != nullptr ? parent_->ScreenToClient(position.x, position.y) : position;
}

SIZE RkWindow::GetClientSize() const
{
    RECT rect;
    if (!::GetClientRect(handle_, &rect)) {
        RK_THROW_LAST_ERROR("::GetClientRect");
    }
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int RkWindow::GetClientWidth() const
{
    return GetClientSize().cx;
}

int RkWindow::GetClientHeight() const
{
    return GetClientSize().cy;
}

POINT RkWindow::GetNonClientOffset() const
{
    const POINT position = GetPosition();
    // Example: a window at screen (100, 100) whose client area begins at screen (108, 131) maps
    // its corner to client (-8, -31), so the offset is (8, 31).
    const POINT client = ScreenToClient(position.x, position.y);
    return {-client.x, -client.y};
}

void RkWindow::SetClientSize(int width, int height, bool menu)
{
    // The client size grows by the frame of the current styles, plus a menu bar when menu is true.
    // With 8-pixel borders and a 23-pixel caption, 400 by 300 becomes {-8, -31, 408, 308}, which
    // is 416 by 339.
    RECT rect{0, 0, width, height};
    if (!::AdjustWindowRectEx(&rect, GetStyle(), menu, GetExtendedStyle())) {
        RK_THROW_LAST_ERROR("::AdjustWindowRect");
    }
    SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

void RkWindow::SetPosition(int x, int y)
{
    const RECT rect = GetRect();
    // Keeps the current size and moves only the top-left corner.
    MoveWindow(x, y, rect.right - rect.left, rect.bottom - rect.top);
}

void RkWindow::SetSize(int width, int height)
{
    // MoveWindow places a child in its parent's client coordinates and a
    // top-level window (even one with an owner) on the screen.
    POINT position = GetPosition();
    // A top-level window's screen position is already what MoveWindow wants.
    if ((GetLong(GWL_STYLE) & WS_CHILD) != 0) {
        ::MapWindowPoints(HWND_DESKTOP, ::GetParent(handle_), &position, 1);
    }
    MoveWindow(position.x, position.y, width, height);
}

void RkWindow::SetPositionSize(int x, int y, int width, int height)
{
    MoveWindow(x, y, width, height);
}

void RkWindow::SetRectangle(int left, int top, int right, int bottom)
{
    // Right and bottom become width and height: (10, 20, 110, 70) is 100 by 50.
    MoveWindow(left, top, right - left, bottom - top);
}

void RkWindow::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    const BOOL moved = ::MoveWindow(handle_, x, y, width, height, repaint);
    // Moving sends size and move messages whose handlers may throw. That exception comes out
    // before the result is checked.
    RkLetKeptExceptionOut();
    if (!moved) {
        RK_THROW_LAST_ERROR("::MoveWindow");
    }
}

void RkWindow::CenterOn(const RkWindow& other)
{
    const RECT otherRect = other.GetRect();
    const RECT desktop = RkDesktop().GetRect();
    const int width = GetWidth();
    const int height = GetHeight();

    // Centres size on the span from start to end and keeps it within 0 to limit. With a span of
    // 100 to 500 and size 200, the centre is 300 and the start 200. With a centre of 50 the start
    // is 0, because 50 is less than half the size, 100. With a centre of 1000, size 200 and limit
    // 1024, a start of 900 would end at 1100, so it becomes 824.
    auto place = [](long start, long end, int size, long limit) {
        const long centre = (start + end) / 2;
        if (centre < size / 2) {
            return 0L;
        }
        const long position = centre - size / 2;
        return position + size > limit ? limit - size : position;
    };
    MoveWindow(place(otherRect.left, otherRect.right, width, desktop.right),
               place(otherRect.top, otherRect.bottom, height, desktop.bottom), width, height);
}

void RkWindow::CenterOnParent()
{
    if (parent_ == nullptr) {
        // A window without a parent has nothing to centre on.
        throw RkInvalidOperationException(typeid(*this));
    }
    CenterOn(*parent_);
}

WINDOWPLACEMENT RkWindow::GetPlacement() const
{
    WINDOWPLACEMENT placement{};
    // length must be set before the call.
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(handle_, &placement)) {
        RK_THROW_LAST_ERROR("::GetWindowPlacement");
    }
    return placement;
}

void RkWindow::SetPlacement(WINDOWPLACEMENT placement)
{
    // length is filled in here, so a placement taken from elsewhere need not carry it.
    placement.length = sizeof(placement);
    const BOOL placed = ::SetWindowPlacement(handle_, &placement);
    RkLetKeptExceptionOut();
    if (!placed) {
        RK_THROW_LAST_ERROR("::SetWindowPlacement");
    }
}

POINT RkWindow::ScreenToClient(int x, int y) const
{
    POINT point{x, y};
    if (!::ScreenToClient(handle_, &point)) {
        RK_THROW_LAST_ERROR("::ScreenToClient");
    }
    return point;
}

POINT RkWindow::ClientToScreen(int x, int y) const
{
    POINT point{x, y};
    if (!::ClientToScreen(handle_, &point)) {
        RK_THROW_LAST_ERROR("::ClientToScreen");
    }
    return point;
}

RkDeviceContext RkWindow::GetDeviceContext() const
{
    return RkDeviceContext::FromWindow(handle_);
}

void RkWindow::Show() const
{
    ShowWindow(SW_SHOW);
}

void RkWindow::Hide() const
{
    ShowWindow(SW_HIDE);
}

void RkWindow::Minimize() const
{
    ShowWindow(SW_MINIMIZE);
}

void RkWindow::Maximize() const
{
    ShowWindow(SW_SHOWMAXIMIZED);
}

void RkWindow::Restore() const
{
    ShowWindow(SW_RESTORE);
}

// The platform call returns the previous visibility, not success, so it is not checked.
void RkWindow::ShowWindow(int command) const
{
    ::ShowWindow(handle_, command);
    RkLetKeptExceptionOut();
}

bool RkWindow::IsMinimized() const
{
    return ::IsIconic(handle_);
}

bool RkWindow::IsMaximized() const
{
    return ::IsZoomed(handle_);
}

bool RkWindow::IsVisible() const
{
    return ::IsWindowVisible(handle_);
}

bool RkWindow::IsEnabled() const
{
    return ::IsWindowEnabled(handle_);
}

// EnableWindow returns the previous disabled state, not success, so it is not checked.
void RkWindow::SetEnabled(bool enabled) const
{
    ::EnableWindow(handle_, enabled);
    RkLetKeptExceptionOut();
}

void RkWindow::SetActive() const
{
    ::SetActiveWindow(handle_);
    RkLetKeptExceptionOut();
}

void RkWindow::SetFocus() const
{
    ::SetFocus(handle_);
    RkLetKeptExceptionOut();
}

void RkWindow::SetForeground() const
{
    ::SetForegroundWindow(handle_);
    RkLetKeptExceptionOut();
}

void RkWindow::SetInsertAfter(HWND after)
{
    // The flags keep position and size, so only the z-order changes.
    const BOOL placed = ::SetWindowPos(handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RkLetKeptExceptionOut();
    if (!placed) {
        RK_THROW_LAST_ERROR("::SetWindowPos");
    }
}

void RkWindow::SetTop()
{
    SetInsertAfter(HWND_TOP);
}

void RkWindow::SetBottom()
{
    SetInsertAfter(HWND_BOTTOM);
}

void RkWindow::InsertAfter(const RkWindow& window)
{
    SetInsertAfter(window.GetHandle());
}

void RkWindow::InsertAfter(HWND window)
{
    SetInsertAfter(window);
}

void RkWindow::SetTopMost(bool topMost)
{
    // HWND_NOTOPMOST places the window just below all topmost windows.
    SetInsertAfter(topMost ? HWND_TOPMOST : HWND_NOTOPMOST);
}

LONG_PTR RkWindow::GetLong(int index) const
{
    return RK_CALL_WITH_LAST_ERROR_RULE("::GetWindowLong", ::GetWindowLongPtrW(handle_, index));
}

LONG_PTR RkWindow::SetLong(int index, LONG_PTR value)
{
    const LONG_PTR previous =
        RK_CALL_WITH_LAST_ERROR_RULE("::SetWindowLong", ::SetWindowLongPtrW(handle_, index, value));
    RkLetKeptExceptionOut();
    return previous;
}

void RkWindow::SetStyle(DWORD style)
{
    // Changed style bits take effect in the frame only after SetWindowPos with SWP_FRAMECHANGED.
    // The window is shown first, whatever the new style says.
    SetLong(GWL_STYLE, static_cast<LONG_PTR>(style));
    Show();
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    const BOOL placed = ::SetWindowPos(handle_, nullptr, 0, 0, 0, 0, flags);
    RkLetKeptExceptionOut();
    if (!placed) {
        RK_THROW_LAST_ERROR("::SetWindowPos");
    }
}

void RkWindow::SetFont(const RkFont& font) const
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetHandle()), TRUE);
}

void RkWindow::SetBigIcon(HICON icon) const
{
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

void RkWindow::SetSmallIcon(HICON icon) const
{
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void RkWindow::SetCapture() const
{
    ::SetCapture(handle_);
    RkLetKeptExceptionOut();
}

bool RkWindow::IsCapturing() const
{
    return ::GetCapture() == handle_;
}

void RkWindow::ReleaseCapture() const
{
    const BOOL released = ::ReleaseCapture();
    // Releasing capture sends WM_CAPTURECHANGED, whose handler may throw; that comes out before
    // the result is checked.
    RkLetKeptExceptionOut();
    if (!released) {
        RK_THROW_LAST_ERROR("::ReleaseCapture");
    }
}

void RkWindow::Update() const
{
    const BOOL updated = ::UpdateWindow(handle_);
    RkLetKeptExceptionOut();
    if (!updated) {
        RK_THROW_LAST_ERROR("::UpdateWindow");
    }
}

void RkWindow::Invalidate() const
{
    ::InvalidateRect(handle_, nullptr, TRUE);
}

void RkWindow::SetRedraw(bool redraw) const
{
    // With redraw off the window stops painting while changes are made. Turning it back on
    // invalidates the whole window so those changes get painted.
    SendMessage(WM_SETREDRAW, redraw ? TRUE : FALSE);
    if (redraw) {
        Invalidate();
    }
}

void RkWindow::WithoutRedraw(const std::function<void()>& function) const
{
    // Redraw comes back on whether the function returns or throws, and the exception goes on to
    // the caller.
    SetRedraw(false);
    try {
        function();
    } catch (...) {
        SetRedraw(true);
        throw;
    }
    SetRedraw(true);
}

std::string RkWindow::GetText() const
{
    const int length = ::GetWindowTextLengthW(handle_);
    // A length of zero, which is also the failure result, gives empty text without throwing.
    if (length <= 0) {
        return {};
    }
    // Leaves two spare characters. The length can be larger than the text actually copied, so the
    // buffer is cut to what came back.
    std::wstring buffer(static_cast<size_t>(length) + 2, L'\0');
    const int copied = ::GetWindowTextW(handle_, buffer.data(), length + 2);
    if (copied == 0) {
        RK_THROW_LAST_ERROR("::GetWindowText");
    }
    buffer.resize(static_cast<size_t>(copied));
    return RkFromWide(buffer);
}

size_t RkWindow::GetTextLength() const
{
    // Counted in the units of the string GetText returns after conversion, not in the window's
    // wide characters.
    return GetText().size();
}

void RkWindow::SetText(std::string_view text)
{
    const BOOL set = ::SetWindowTextW(handle_, RkToWide(text).c_str());
    RkLetKeptExceptionOut();
    if (!set) {
        RK_THROW_LAST_ERROR("::SetWindowText");
    }
}

POINT GetMessagePosition()
{
    const DWORD position = ::GetMessagePos();
    // Each word is cast to short so that coordinates left of or above the primary screen stay
    // negative: a low word of 0xFFF6 gives x = -10.
    return {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

void SetCursorPosition(int x, int y)
{
    if (!::SetCursorPos(x, y)) {
        RK_THROW_LAST_ERROR("::SetCursorPos");
    }
}

// ---------------------------------------------------------------- RkExtraordinarilyWindow

RkExtraordinarilyWindow::RkExtraordinarilyWindow(HWND handle, RkWindow* parent)
{
    // Wraps a window made elsewhere, such as the desktop, under an optional parent.
    SetParentWindow(parent);
    SetBorrowedHandle(handle);
}

RkExtraordinarilyWindow::~RkExtraordinarilyWindow() = default;

RkExtraordinarilyWindow& RkDesktop()
{
    // Made on the first call and kept for the rest of the program.
    static RkExtraordinarilyWindow desktop(::GetDesktopWindow());
    return desktop;
}
