/*
 * Keeps the process-wide state that ties forms to the message loop: a map from window handle to
 * form, one accelerator table with the form it translates for, and the list of registered modeless
 * dialogs. A form enters the map once its window exists. On destruction it leaves the map and
 * drops the accelerator table if it owns it. MessageLoop consults these structures for each
 * message, and the destruction of a form's window posts the quit message that ends the loop. Forms
 * also give the focus back to the remembered control when they are reactivated.
 */
#include "rk_form.h"

#include "rk_dispatch.h"
#include "rk_system_call.h"

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kRkModule = "rk_form";

std::unordered_map<HWND, RkForm*>& FormMap()
{
    static std::unordered_map<HWND, RkForm*> map;
    return map;
}

struct AcceleratorSlot {
    std::unique_ptr<std::remove_pointer_t<HACCEL>, decltype(&::DestroyAcceleratorTable)> table{
        nullptr, &::DestroyAcceleratorTable};
    RkForm* owner = nullptr;
};

AcceleratorSlot& Accelerators()
{
    static AcceleratorSlot slot;
    return slot;
}

std::vector<HWND>& ModelessDialogs()
{
    static std::vector<HWND> dialogs;
    return dialogs;
}

bool IsDialogNavigation(MSG& message)
{
    // Dialog navigation (Tab, arrow keys) is tried here only for messages aimed at a form window
    // itself, not at its children.
    if (FormMap().count(message.hwnd) != 0 && ::IsDialogMessageW(message.hwnd, &message)) {
        return true;
    }
    for (const HWND dialog : ModelessDialogs()) {
        // The first dialog that contains the target decides, and its IsDialogMessage result is
        // returned without checking the rest.
        if (::IsChild(dialog, message.hwnd) || message.hwnd == dialog) {
            return ::IsDialogMessageW(dialog, &message) != FALSE;
        }
    }
    return false;
}

}  // namespace

RkForm::RkForm() : RkPanel(true) {}

RkForm::~RkForm()
{
    // The map is searched by value because the window handle may already be gone; every entry
    // pointing at this form is removed.
    for (auto it = FormMap().begin(); it != FormMap().end();) {
        it = it->second == this ? FormMap().erase(it) : std::next(it);
    }
    if (Accelerators().owner == this) {
        Accelerators().table.reset();
        Accelerators().owner = nullptr;
    }
}

RkForm* RkForm::FromHandle(HWND handle)
{
    auto found = FormMap().find(handle);
    return found == FormMap().end() ? nullptr : found->second;
}

void RkForm::EnterFormMap()
{
    FormMap()[GetHandle()] = this;
}

bool RkForm::CreatedInternal()
{
    RkPanel::CreatedInternal();
    EnterFormMap();
    KeepFocusAcrossActivation();
    // Destroying the form's window ends MessageLoop with the current exit code.
    OnDestroy([this] {
        ::PostQuitMessage(exitCode_);
        return WMResult{WMResult::Handled, 0};
    });
    return Created();
}

// As dialogs do: the control that had the focus when another window (a box,
// another program) took over gets it back, instead of the form itself.
void RkForm::KeepFocusAcrossActivation()
{
    AddMessageHandler(WM_ACTIVATE, [this](WPARAM wparam, LPARAM) {
        // Only a child of this form is remembered, so when the focus is in another window the
        // previous choice stays.
        if (LOWORD(wparam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            if (focus != nullptr && ::IsChild(GetHandle(), focus)) {
                lastFocus_ = focus;
            }
            return WMResult{WMResult::CallDefault, 0};
        }
        // A nonzero high word means the form is minimized. In that case, or when there is nothing
        // to restore, the default handling runs.
        if (HIWORD(wparam) != 0 || !RestoreFocus()) {
            return WMResult{WMResult::CallDefault, 0};
        }
        return WMResult{WMResult::Handled, 0};
    });
    AddMessageHandler(WM_SETFOCUS, [this](WPARAM, LPARAM) {
        return WMResult{RestoreFocus() ? WMResult::Handled : WMResult::CallDefault, 0};
    });
}

void RkForm::SetFocusedControl(const RkWindow& control)
{
    lastFocus_ = control.GetHandle();
    RestoreFocus();
}

bool RkForm::RestoreFocus() const
{
    // The remembered control may have been destroyed, hidden or disabled since it was stored; any
    // of these falls back to the default focus handling.
    if (lastFocus_ == nullptr || !::IsChild(GetHandle(), lastFocus_) || !::IsWindowVisible(lastFocus_) ||
        !::IsWindowEnabled(lastFocus_)) {
        return false;
    }
    ::SetFocus(lastFocus_);
    return true;
}

void RkForm::SetMenu(HMENU menu)
{
    const BOOL set = ::SetMenu(GetHandle(), menu);
    RkLetKeptExceptionOut();
    if (!set) {
        RK_THROW_LAST_ERROR("::SetMenu");
    }
}

HMENU RkForm::GetSystemMenu() const
{
    return ::GetSystemMenu(GetHandle(), FALSE);
}

int MessageLoop()
{
    MSG message;
    for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) {
            RK_THROW_LAST_ERROR("::GetMessage");
        }
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        const AcceleratorSlot& accelerators = Accelerators();
        // The table is set only together with its owner, and the owner's destructor clears both,
        // so a non-null table implies an owner.
        const bool translated =
            accelerators.table &&
            ::TranslateAcceleratorW(accelerators.owner->GetHandle(), accelerators.table.get(), &message);
        if (!translated && !IsDialogNavigation(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        // Each of the three may have run handlers.
        RkLetKeptExceptionOut();
    }
}

void RkRegisterModelessDialog(HWND dialog)
{
    ModelessDialogs().push_back(dialog);
}

void RkUnregisterModelessDialog(HWND dialog)
{
    std::erase(ModelessDialogs(), dialog);
}

void SetAccelerators(RkForm& owner, const std::map<RkShortcutKey, int>& table)
{
    std::vector<ACCEL> entries;
    for (const auto& [key, command] : table) {
        entries.push_back(ACCEL{key.GetFlags(), key.GetKey(), static_cast<WORD>(command)});
    }
    HACCEL created = ::CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
    if (created == nullptr) {
        RK_THROW_LAST_ERROR("::CreateAcceleratorTable");
    }
    Accelerators().table.reset(created);
    Accelerators().owner = &owner;
}
