#include "rk_dispatch.h"

#include "rk_font.h"
#include "rk_system_call.h"

#include <exception>
#include <utility>
#include <vector>

namespace {

// Errors of the window object's parts are reported under one module name.
constexpr const char* kRkModule = "rk_window";

// Lives as long as the program: window objects of static storage (the
// desktop, the user-interface thread's window) leave it after main returns.
std::unordered_map<HWND, RkWindow*>& WindowMap()
{
    static auto* map = new std::unordered_map<HWND, RkWindow*>;
    return *map;
}

thread_local std::exception_ptr keptException;
thread_local std::vector<RkModalLoopScope*> modalLoops;

}  // namespace

// ---------------------------------------------------------------- kept exceptions

void RkKeepCurrentException() noexcept
{
    if (keptException) {
        return;
    }
    keptException = std::current_exception();
    RkEndModalLoopIfExceptionKept();
}

void RkEndModalLoopIfExceptionKept() noexcept
{
    if (keptException && !modalLoops.empty()) {
        modalLoops.back()->End();
    }
}

bool RkHasKeptException()
{
    return static_cast<bool>(keptException);
}

void RkLetKeptExceptionOut()
{
    if (keptException) {
        std::rethrow_exception(std::exchange(keptException, nullptr));
    }
}

RkModalLoopScope::RkModalLoopScope(std::function<bool()> end) : end_(std::move(end))
{
    modalLoops.push_back(this);
}

RkModalLoopScope::~RkModalLoopScope()
{
    modalLoops.pop_back();
}

void RkModalLoopScope::End() noexcept
{
    if (!ended_) {
        ended_ = end_();
    }
}

// ---------------------------------------------------------------- window map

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

// ---------------------------------------------------------------- handlers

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

void RkWindow::RestoreOwnProcedure() noexcept
{
    // Only while the control is still ours: one that another procedure has
    // subclassed since keeps that one.
    if (savedProcedure_ != nullptr && handle_ != nullptr && FromHandle(handle_) == this && ::IsWindow(handle_) &&
        ::GetWindowLongPtrW(handle_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&RkWindowProcedure)) {
        ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedProcedure_));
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

// ---------------------------------------------------------------- procedures

// After an exception the message counts as answered with 0: nothing more
// happens to it (no default processing closes or destroys anything), and a
// window whose WM_NCCREATE failed this way is not created.
LRESULT CALLBACK RkWindowProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    return RkGuardCallback<LRESULT>(0, [&]() -> LRESULT {
        if (message == WM_NCCREATE) {
            // The object that Create handed to the platform as creation data.
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            if (auto* created = static_cast<RkWindow*>(creation->lpCreateParams)) {
                created->Attach(handle);
            }
        }
        RkWindow* window = RkWindow::FromHandle(handle);
        if (window == nullptr) {
            return ::DefWindowProcW(handle, message, wparam, lparam);
        }
        const RkWindow::WMResult result = RkWindow::DispatchToChain(window, message, wparam, lparam);
        if (result.kind == RkWindow::WMResult::Handled) {
            return result.value;
        }
        return ::DefWindowProcW(handle, message, wparam, lparam);
    });
}

// After an exception the message counts as taken (TRUE), for the same reason.
INT_PTR RkRunDialogProcedure(RkWindow* objectOnInit, bool modal, HWND handle, UINT message, WPARAM wparam,
                             LPARAM lparam)
{
    return RkGuardCallback<INT_PTR>(TRUE, [&]() -> INT_PTR {
        if (objectOnInit != nullptr) {
            ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(RkDefaultFont().GetHandle()), TRUE);
            objectOnInit->Attach(handle);
            if (RkHasKeptException()) {
                // A handler threw before the dialog existed: it is not built,
                // and a modal loop that now has its window ends.
                RkEndModalLoopIfExceptionKept();
                return TRUE;
            }
            if (!objectOnInit->CreatedInternal()) {
                objectOnInit->Detach();
                if (modal) {
                    ::EndDialog(handle, 0);
                } else {
                    ::DestroyWindow(handle);
                }
                return FALSE;
            }
        }
        RkWindow* object = RkWindow::FromHandle(handle);
        if (object == nullptr) {
            return FALSE;
        }
        return RkWindow::DispatchToChain(object, message, wparam, lparam).kind == RkWindow::WMResult::Handled;
    });
}
