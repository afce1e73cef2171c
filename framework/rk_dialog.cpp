#include "rk_dialog.h"

#include "rk_dispatch.h"
#include "rk_scope_exit.h"
#include "rk_system_call.h"
#include "rk_tab_order.h"
#include "rk_ui_thread.h"
#include "rk_wide_text.h"

#include <typeinfo>

namespace {

constexpr const char* kRkModule = "rk_dialog";
constexpr SIZE_T kTemplateSize = 28;

INT_PTR CALLBACK ModalDialogProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    RkWindow* object = message == WM_INITDIALOG ? reinterpret_cast<RkWindow*>(lparam) : nullptr;
    return RkRunDialogProcedure(object, true, handle, message, wparam, lparam);
}

INT_PTR CALLBACK ModelessDialogProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    RkWindow* object = message == WM_INITDIALOG ? reinterpret_cast<RkWindow*>(lparam) : nullptr;
    return RkRunDialogProcedure(object, false, handle, message, wparam, lparam);
}

}  // namespace

// ---------------------------------------------------------------- RkDialog

RkDialog::RkDialog() : template_(::GlobalAlloc(GPTR, kTemplateSize))
{
    if (!template_) {
        RK_THROW_LAST_ERROR("::GlobalAlloc");
    }
}

RkDialog::~RkDialog() = default;

void RkDialog::Create(const CreateParameter&)
{
    throw RkInvalidOperationException(typeid(*this));
}

const DLGTEMPLATE* RkDialog::GetTemplate() const
{
    return static_cast<const DLGTEMPLATE*>(template_.get());
}

void RkDialog::PrepareToShow(RkWindow* parent)
{
    SetParentWindow(parent);
    refused_ = false;
    cancelButton_ = 0;
    SetInstance(parent != nullptr ? parent->GetInstance() : ::GetModuleHandleW(nullptr));
    // Size, title and controls come later, from Created(); the menu, class
    // and title words after the header stay zero.
    auto* description = static_cast<DLGTEMPLATE*>(template_.get());
    description->style = GetStyle();
    description->dwExtendedStyle = GetExtendedStyle();
    description->cdit = 0;
    description->x = 100;
    description->y = 100;
    description->cx = 100;
    description->cy = 100;
}

bool RkDialog::CreatedInternal()
{
    RkPanel::CreatedInternal();
    EnterFormMap();
    OnClose([this] {
        Cancel();
        return WMResult{WMResult::Handled, 0};
    });
    KeepTabOrder();
    PassCommandsToPages();
    refused_ = !Created();
    // Escape reaches the dialog as IDCANCEL and counts as the close box,
    // unless a handler of the dialog's own takes it first.
    AddCommandHandler(IDCANCEL, [this](int, HWND) {
        SendMessage(WM_CLOSE);
        return WMResult{WMResult::Handled, 0};
    });
    return !refused_;
}

// The platform's order leaves out a control parent that is a tab stop
// itself (a tab control and the pages it holds), so the dialog walks its
// own order and lets the platform move the focus.
void RkDialog::KeepTabOrder()
{
    AddMessageHandler(WM_NEXTDLGCTL, [this](WPARAM wparam, LPARAM lparam) {
        if (LOWORD(lparam) != 0) {
            return WMResult{WMResult::CallDefault, 0};
        }
        const HWND next = RkNextTabStop(GetHandle(), ::GetFocus(), wparam != 0);
        if (next == nullptr) {
            return WMResult{WMResult::CallDefault, 0};
        }
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        return WMResult{WMResult::Handled, 0};
    });
}

// Enter on a focused push button reaches the dialog as the button's command,
// also for a button on a page (a panel inside the dialog), whose handlers
// are the page's: the command goes on to the button's own parent.
void RkDialog::PassCommandsToPages()
{
    AddMessageHandler(
        WM_COMMAND,
        [this](WPARAM wparam, LPARAM lparam) {
            const auto control = reinterpret_cast<HWND>(lparam);
            const HWND owner = control != nullptr ? ::GetParent(control) : nullptr;
            if (owner == nullptr || owner == GetHandle() || !::IsChild(GetHandle(), owner)) {
                return WMResult{WMResult::CallDefault, 0};
            }
            ::SendMessageW(owner, WM_COMMAND, wparam, lparam);
            return WMResult{WMResult::Handled, 0};
        },
        true);
}

void RkDialog::SetDefaultButton(const RkWindow& button)
{
    SendMessage(DM_SETDEFID, static_cast<WPARAM>(button.GetLong(GWL_ID)));
}

void RkDialog::SetCancelButton(const RkWindow& button)
{
    cancelButton_ = static_cast<int>(button.GetLong(GWL_ID));
}

void RkDialog::Cancel()
{
    const HWND button = cancelButton_ != 0 ? ::GetDlgItem(GetHandle(), cancelButton_) : nullptr;
    if (button == nullptr) {
        EndDialog(0);
        return;
    }
    // A disabled Cancel means the dialog cannot be left now.
    if (::IsWindowEnabled(button)) {
        SendMessage(WM_COMMAND, MAKEWPARAM(cancelButton_, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
}

int RkDialog::ShowDialog(RkWindow* parent)
{
    PrepareToShow(parent);
    INT_PTR result;
    {
        RkModalLoopScope modalLoop([this] { return GetHandle() != nullptr && ::EndDialog(GetHandle(), 0); });
        result = ::DialogBoxIndirectParamW(GetInstance(), GetTemplate(),
                                           parent != nullptr ? parent->GetHandle() : nullptr, ModalDialogProcedure,
                                           reinterpret_cast<LPARAM>(this));
    }
    Detach();
    RkLetKeptExceptionOut();
    if (result == -1) {
        RK_THROW_LAST_ERROR("::DialogBoxIndirectParam");
    }
    return static_cast<int>(result);
}

void RkDialog::EndDialog(int result)
{
    if (!::EndDialog(GetHandle(), result)) {
        RK_THROW_LAST_ERROR("::EndDialog");
    }
    result_ = result;
}

// ---------------------------------------------------------------- RkDialogModeless

int RkDialogModeless::ShowDialog(RkWindow* parent)
{
    PrepareToShow(parent);
    HWND handle =
        ::CreateDialogIndirectParamW(GetInstance(), GetTemplate(), parent != nullptr ? parent->GetHandle() : nullptr,
                                     ModelessDialogProcedure, reinterpret_cast<LPARAM>(this));
    if (RkHasKeptException()) {
        // A handler that threw while the dialog was made leaves no dialog.
        if (handle != nullptr) {
            ::DestroyWindow(handle);
        }
        Detach();
        RkLetKeptExceptionOut();
    }
    if (handle == nullptr && !WasRefused()) {
        RK_THROW_LAST_ERROR("::CreateDialogIndirectParam");
    }
    return 0;
}

int RkDialogModeless::ShowOnDesktop()
{
    return ShowDialog(&RkDesktop());
}

void RkDialogModeless::EndDialog(int result)
{
    if (!::DestroyWindow(GetHandle())) {
        RK_THROW_LAST_ERROR("::DestroyWindow");
    }
    Detach();
    SetResult(result);
    RkLetKeptExceptionOut();
}

// ---------------------------------------------------------------- RkMessageBox

namespace {

// The box being shown by this thread and the window to centre it on.
thread_local HHOOK centeringHook = nullptr;
thread_local RkWindow* centeringOwner = nullptr;
thread_local HWND box = nullptr;
thread_local WNDPROC boxProcedure = nullptr;

LRESULT CALLBACK CenteringProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    const WNDPROC original = boxProcedure;
    const LRESULT answer = ::CallWindowProcW(original, handle, message, wparam, lparam);
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RkGuardCallback(0, [handle] {
            RkExtraordinarilyWindow centred(handle, centeringOwner);
            centred.CenterOnParent();
            return 0;
        });
        // The owner's handlers may have thrown before the box existed.
        RkEndModalLoopIfExceptionKept();
    }
    return answer;
}

LRESULT CALLBACK CenteringHook(int code, WPARAM wparam, LPARAM lparam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    if (code >= 0 && call->message == WM_NCCREATE && centeringHook != nullptr) {
        ::UnhookWindowsHookEx(centeringHook);
        centeringHook = nullptr;
        box = call->hwnd;
        boxProcedure = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(call->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CenteringProcedure)));
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

RkMessageBox::RkMessageBox(UINT buttons, std::string text, std::string caption, UINT icon)
    : buttons_(buttons), text_(std::move(text)), caption_(std::move(caption)), icon_(icon)
{
}

RkMessageBox& RkMessageBox::SetOption(UINT option)
{
    option_ = option;
    return *this;
}

int RkMessageBox::ShowWith(HWND owner) const
{
    return ::MessageBoxW(owner, RkToWide(text_).c_str(), RkToWide(caption_).c_str(), buttons_ | icon_ | option_);
}

int RkMessageBox::Show() const
{
    const int answer = ShowWith(nullptr);
    // The box's loop also ran the handlers of the thread's windows.
    RkLetKeptExceptionOut();
    return answer;
}

int RkMessageBox::Show(RkWindow& owner) const
{
    // The owner and the centring belong to the owner's thread.
    int answer = 0;
    RkRunOnUiThread([&] { answer = ShowCentred(owner); });
    return answer;
}

int RkMessageBox::ShowCentred(RkWindow& owner) const
{
    centeringHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, CenteringHook, nullptr, ::GetCurrentThreadId());
    if (centeringHook == nullptr) {
        RK_THROW_LAST_ERROR("::SetWindowsHookEx");
    }
    centeringOwner = &owner;
    box = nullptr;
    int answer;
    {
        // The hook removes itself when the box comes; it may never come.
        const RkScopeExit forgetBox([] {
            if (centeringHook != nullptr) {
                ::UnhookWindowsHookEx(centeringHook);
                centeringHook = nullptr;
            }
            centeringOwner = nullptr;
            box = nullptr;
        });
        RkModalLoopScope modalLoop([] { return box != nullptr && ::EndDialog(box, IDCANCEL); });
        answer = ShowWith(owner.GetHandle());
    }
    RkLetKeptExceptionOut();
    return answer;
}
