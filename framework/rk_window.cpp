#include "rk_window.h"

#include "rk_device_context.h"
#include "rk_font.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

#include <commctrl.h>
#include <objbase.h>

namespace {

constexpr const char* kRkModule = "rk_window";

std::unordered_map<HWND, RkWindow*>& WindowMap()
{
    static std::unordered_map<HWND, RkWindow*> map;
    return map;
}

void RegisterPanelClass()
{
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = RkWindowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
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
    return static_cast<short>(LOWORD(value));
}

int SignedHigh(LPARAM value)
{
    return static_cast<short>(HIWORD(value));
}

}  // namespace

// ---------------------------------------------------------------- CreateParameter

RkWindow::CreateParameter RkWindow::CreateParameter::WithParent(RkWindow* parent) const
{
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
    if (instance_ != nullptr) {
        return instance_;
    }
    if (parent_ != nullptr) {
        return parent_->GetInstance();
    }
    return ::GetModuleHandleW(nullptr);
}

// ---------------------------------------------------------------- creation and dispatch

RkWindow::~RkWindow()
{
    Detach();
}

void RkWindow::Attach(HWND handle)
{
    handle_ = handle;
    WindowMap()[handle] = this;
}

void RkWindow::Detach()
{
    if (handle_ == nullptr) {
        return;
    }
    auto found = WindowMap().find(handle_);
    if (found != WindowMap().end() && found->second == this) {
        WindowMap().erase(found);
    }
    handle_ = nullptr;
}

RkWindow* RkWindow::FromHandle(HWND handle)
{
    auto found = WindowMap().find(handle);
    return found == WindowMap().end() ? nullptr : found->second;
}

void RkWindow::Create(const CreateParameter& parameter)
{
    parent_ = parameter.GetParent();
    instance_ = parameter.GetInstance();
    id_ = parameter.GetId();

    DWORD style = GetStyle();
    if (parameter.IsGroup()) {
        style |= WS_GROUP;
    }
    if (parent_ != nullptr && parameter.IsChild()) {
        style |= WS_CHILD;
    }
    const std::wstring className = RkToWide(GetClassName());
    HWND handle = ::CreateWindowExW(GetExtendedStyle(), className.c_str(), nullptr, style, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    parent_ != nullptr ? parent_->GetHandle() : nullptr,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), instance_, parameter.GetParam());
    if (handle == nullptr) {
        RK_THROW_LAST_ERROR("::CreateWindowEx");
    }
    ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(RkDefaultFont().GetHandle()), TRUE);
    Attach(handle);
    if (!CreatedInternal()) {
        Detach();
        ::DestroyWindow(handle);
    }
}

void RkWindow::AddMessageHandler(UINT message, Handler handler, bool chain)
{
    auto found = handlers_.find(message);
    if (found == handlers_.end() || !chain) {
        handlers_[message] = std::move(handler);
        return;
    }
    found->second = [newer = std::move(handler), older = std::move(found->second)](WPARAM wparam, LPARAM lparam) {
        const WMResult result = newer(wparam, lparam);
        return result.kind == WMResult::CallDefault ? older(wparam, lparam) : result;
    };
}

void RkWindow::Subclass()
{
    savedProcedure_ = reinterpret_cast<WNDPROC>(
        RK_CALL_WITH_LAST_ERROR_RULE("::GetWindowLong", ::GetWindowLongPtrW(handle_, GWLP_WNDPROC)));
    RK_CALL_WITH_LAST_ERROR_RULE(
        "::SetWindowLong",
        ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RkWindowProcedure)));
    if (FromHandle(handle_) == nullptr) {
        Attach(handle_);
    }
}

RkWindow::WMResult RkWindow::Dispatch(UINT message, WPARAM wparam, LPARAM lparam)
{
    auto found = handlers_.find(message);
    if (found != handlers_.end()) {
        const WMResult result = found->second(wparam, lparam);
        if (result.kind != WMResult::CallDefault) {
            return result;
        }
    }
    if (savedProcedure_ != nullptr) {
        return {WMResult::Handled, ::CallWindowProcW(savedProcedure_, handle_, message, wparam, lparam)};
    }
    return {WMResult::CallDefault, 0};
}

RkWindow::WMResult RkWindow::DispatchToChain(RkWindow* window, UINT message, WPARAM wparam, LPARAM lparam)
{
    while (window != nullptr) {
        const WMResult result = window->Dispatch(message, wparam, lparam);
        if (result.kind != WMResult::PassToParent) {
            return result;
        }
        window = window->GetParent();
    }
    return {WMResult::CallDefault, 0};
}

LRESULT CALLBACK RkWindowProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    RkWindow* window = RkWindow::FromHandle(handle);
    if (window == nullptr) {
        return ::DefWindowProcW(handle, message, wparam, lparam);
    }
    const RkWindow::WMResult result = RkWindow::DispatchToChain(window, message, wparam, lparam);
    if (result.kind == RkWindow::WMResult::Handled) {
        return result.value;
    }
    return ::DefWindowProcW(handle, message, wparam, lparam);
}

// ---------------------------------------------------------------- window operations

LRESULT RkWindow::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const
{
    return ::SendMessageW(handle_, message, wparam, lparam);
}

void RkWindow::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) const
{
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
    const POINT client = ScreenToClient(position.x, position.y);
    return {-client.x, -client.y};
}

void RkWindow::SetClientSize(int width, int height, bool menu)
{
    RECT rect{0, 0, width, height};
    if (!::AdjustWindowRectEx(&rect, GetStyle(), menu, GetExtendedStyle())) {
        RK_THROW_LAST_ERROR("::AdjustWindowRect");
    }
    SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

void RkWindow::SetPosition(int x, int y)
{
    const RECT rect = GetRect();
    MoveWindow(x, y, rect.right - rect.left, rect.bottom - rect.top);
}

void RkWindow::SetSize(int width, int height)
{
    // MoveWindow places a child in its parent's client coordinates and a
    // top-level window (even one with an owner) on the screen.
    POINT position = GetPosition();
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
    MoveWindow(left, top, right - left, bottom - top);
}

void RkWindow::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    if (!::MoveWindow(handle_, x, y, width, height, repaint)) {
        RK_THROW_LAST_ERROR("::MoveWindow");
    }
}

void RkWindow::CenterOn(const RkWindow& other)
{
    const RECT otherRect = other.GetRect();
    const RECT desktop = RkDesktop().GetRect();
    const int width = GetWidth();
    const int height = GetHeight();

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
        throw RkInvalidOperationException(typeid(*this));
    }
    CenterOn(*parent_);
}

WINDOWPLACEMENT RkWindow::GetPlacement() const
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(handle_, &placement)) {
        RK_THROW_LAST_ERROR("::GetWindowPlacement");
    }
    return placement;
}

void RkWindow::SetPlacement(WINDOWPLACEMENT placement)
{
    placement.length = sizeof(placement);
    if (!::SetWindowPlacement(handle_, &placement)) {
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

void RkWindow::ShowWindow(int command) const
{
    ::ShowWindow(handle_, command);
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

void RkWindow::SetEnabled(bool enabled) const
{
    ::EnableWindow(handle_, enabled);
}

void RkWindow::SetActive() const
{
    ::SetActiveWindow(handle_);
}

void RkWindow::SetFocus() const
{
    ::SetFocus(handle_);
}

void RkWindow::SetForeground() const
{
    ::SetForegroundWindow(handle_);
}

void RkWindow::SetInsertAfter(HWND after)
{
    if (!::SetWindowPos(handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE)) {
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
    SetInsertAfter(topMost ? HWND_TOPMOST : HWND_NOTOPMOST);
}

LONG_PTR RkWindow::GetLong(int index) const
{
    return RK_CALL_WITH_LAST_ERROR_RULE("::GetWindowLong", ::GetWindowLongPtrW(handle_, index));
}

LONG_PTR RkWindow::SetLong(int index, LONG_PTR value)
{
    return RK_CALL_WITH_LAST_ERROR_RULE("::SetWindowLong", ::SetWindowLongPtrW(handle_, index, value));
}

void RkWindow::SetStyle(DWORD style)
{
    SetLong(GWL_STYLE, static_cast<LONG_PTR>(style));
    Show();
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (!::SetWindowPos(handle_, nullptr, 0, 0, 0, 0, flags)) {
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
}

bool RkWindow::IsCapturing() const
{
    return ::GetCapture() == handle_;
}

void RkWindow::ReleaseCapture() const
{
    if (!::ReleaseCapture()) {
        RK_THROW_LAST_ERROR("::ReleaseCapture");
    }
}

void RkWindow::Update() const
{
    if (!::UpdateWindow(handle_)) {
        RK_THROW_LAST_ERROR("::UpdateWindow");
    }
}

void RkWindow::Invalidate() const
{
    ::InvalidateRect(handle_, nullptr, TRUE);
}

void RkWindow::SetRedraw(bool redraw) const
{
    SendMessage(WM_SETREDRAW, redraw ? TRUE : FALSE);
    if (redraw) {
        Invalidate();
    }
}

void RkWindow::WithoutRedraw(const std::function<void()>& function) const
{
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
    if (length <= 0) {
        return {};
    }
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
    return GetText().size();
}

void RkWindow::SetText(std::string_view text)
{
    if (!::SetWindowTextW(handle_, RkToWide(text).c_str())) {
        RK_THROW_LAST_ERROR("::SetWindowText");
    }
}

POINT GetCursorPosition()
{
    POINT point;
    if (!::GetCursorPos(&point)) {
        RkThrowLastError("::GetCursorPos", kRkModule, __LINE__);
    }
    return point;
}

void SetCursorPosition(int x, int y)
{
    if (!::SetCursorPos(x, y)) {
        RkThrowLastError("::SetCursorPos", kRkModule, __LINE__);
    }
}

// ---------------------------------------------------------------- RkExtraordinarilyWindow

RkExtraordinarilyWindow::RkExtraordinarilyWindow(HWND handle, RkWindow* parent)
{
    SetParentWindow(parent);
    SetBorrowedHandle(handle);
}

RkExtraordinarilyWindow::~RkExtraordinarilyWindow() = default;

RkExtraordinarilyWindow& RkDesktop()
{
    static RkExtraordinarilyWindow desktop(::GetDesktopWindow());
    return desktop;
}

// ---------------------------------------------------------------- RkPanel

RkPanel::RkPanel(bool forwardUnhandled) : forwardUnhandled_(forwardUnhandled)
{
    RegisterPanelClass();
}

void RkPanel::AddCommandHandler(int id, CommandHandler handler)
{
    commandHandlers_[id].push_back(std::move(handler));
}

void RkPanel::ClearCommandHandlers(int id)
{
    commandHandlers_[id].clear();
}

void RkPanel::AddNotifyHandler(UINT_PTR id, NotifyHandler handler)
{
    notifyHandlers_[id].push_back(std::move(handler));
}

void RkPanel::ClearNotifyHandlers(UINT_PTR id)
{
    notifyHandlers_[id].clear();
}

void RkPanel::AddMenuHandler(HMENU menu, MenuHandler handler)
{
    menuHandlers_[menu].push_back(std::move(handler));
}

void RkPanel::ClearMenuHandlers(HMENU menu)
{
    menuHandlers_[menu].clear();
}

void RkPanel::RemoveMenuHandlers(HMENU menu)
{
    menuHandlers_.erase(menu);
}

bool RkPanel::CreatedInternal()
{
    AddMessageHandler(WM_COMMAND, [this](WPARAM wparam, LPARAM lparam) { return DispatchCommand(wparam, lparam); });
    AddMessageHandler(WM_NOTIFY, [this](WPARAM wparam, LPARAM lparam) { return DispatchNotify(wparam, lparam); });
    AddMessageHandler(WM_MENUCOMMAND,
                      [this](WPARAM wparam, LPARAM lparam) { return DispatchMenuCommand(wparam, lparam); });
    return true;
}

RkWindow::WMResult RkPanel::Unhandled() const
{
    return forwardUnhandled_ ? WMResult{WMResult::PassToParent, 0} : WMResult{WMResult::Handled, 0};
}

RkWindow::WMResult RkPanel::DispatchCommand(WPARAM wparam, LPARAM lparam)
{
    auto found = commandHandlers_.find(LOWORD(wparam));
    if (found != commandHandlers_.end()) {
        // A handler may register or clear handlers of its own id: walk a copy.
        const std::vector<CommandHandler> handlers = found->second;
        for (const CommandHandler& handler : handlers) {
            const WMResult result = handler(HIWORD(wparam), reinterpret_cast<HWND>(lparam));
            if (result.kind == WMResult::Handled) {
                return result;
            }
        }
    }
    return Unhandled();
}

RkWindow::WMResult RkPanel::DispatchNotify(WPARAM wparam, LPARAM lparam)
{
    auto found = notifyHandlers_.find(wparam);
    if (found != notifyHandlers_.end()) {
        const std::vector<NotifyHandler> handlers = found->second;
        for (const NotifyHandler& handler : handlers) {
            const WMResult result = handler(reinterpret_cast<NMHDR*>(lparam));
            if (result.kind == WMResult::Handled) {
                return result;
            }
        }
    }
    return Unhandled();
}

RkWindow::WMResult RkPanel::DispatchMenuCommand(WPARAM wparam, LPARAM lparam)
{
    HMENU menu = reinterpret_cast<HMENU>(lparam);
    const int position = static_cast<int>(wparam);
    auto found = menuHandlers_.find(menu);
    if (found == menuHandlers_.end()) {
        const UINT id = ::GetMenuItemID(menu, position);
        return Dispatch(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
    const std::vector<MenuHandler> handlers = found->second;
    for (const MenuHandler& handler : handlers) {
        if (handler(RkMenuItem(menu, position)).kind == WMResult::Handled) {
            break;
        }
    }
    return {WMResult::Handled, 0};
}

void RkPanel::OnSize(SizeHandler handler, bool chain)
{
    AddMessageHandler(
        WM_SIZE,
        [handler = std::move(handler)](WPARAM wparam, LPARAM lparam) {
            return handler(static_cast<UINT>(wparam), LOWORD(lparam), HIWORD(lparam));
        },
        chain);
}

void RkPanel::OnSizing(SizingHandler handler, bool chain)
{
    AddMessageHandler(
        WM_SIZING,
        [handler = std::move(handler)](WPARAM wparam, LPARAM lparam) {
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

// ---------------------------------------------------------------- start-up

void InitializeFramework()
{
    ::InitCommonControls();
    ::CoInitialize(nullptr);
}
