#include "shortcut_key_dialog.h"

#include "child_control.h"

namespace NemvoDeveloper {

namespace {

constexpr int kEditId = 10001;
constexpr int kClearId = 10002;
constexpr int kOkId = 10003;

}  // namespace

bool ShortcutKeyDialog::Created()
{
    SetText(caption_);
    CreateChild(*this, edit_, kEditId);
    CreateChild(*this, clear_, kClearId, "消");
    CreateChild(*this, ok_, kOkId, "OK");
    ShowKey();

    // The edit takes every key itself, so no character ever reaches it; the
    // keys pressed with Alt (and F10) come as system keys.
    edit_.Subclass();
    for (const UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
        edit_.AddMessageHandler(message, [this](WPARAM wparam, LPARAM) {
            TakeKey(wparam);
            return WMResult{WMResult::Handled, 0};
        });
    }
    AddCommandHandler(kClearId, [this](int, HWND) {
        key_ = RkShortcutKey();
        ShowKey();
        return WMResult{WMResult::Handled, 0};
    });
    AddCommandHandler(kOkId, [this](int, HWND) {
        // A key without a name cannot be shown, nor told apart by the user.
        if (key_.ToString().empty()) {
            key_ = RkShortcutKey();
        }
        EndDialog(1);
        return WMResult{WMResult::Handled, 0};
    });
    OnSize([this](UINT, int width, int height) {
        edit_.MoveWindow(4, 4, width - 36, 20);
        clear_.MoveWindow(width - 26, 4, 24, 20);
        ok_.MoveWindow(width - 44, height - 24, 40, 20);
        return WMResult{WMResult::Handled, 0};
    });
    SetClientSize(174, 58, false);
    edit_.SetFocus();
    CenterOnParent();
    return true;
}

void ShortcutKeyDialog::TakeKey(WPARAM virtualKey)
{
    // A modifier alone is no shortcut.
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) {
        key_ = RkShortcutKey();
    } else {
        key_ = RkShortcutKey::FromKeyState(static_cast<uint16_t>(virtualKey));
    }
    ShowKey();
}

void ShortcutKeyDialog::ShowKey()
{
    edit_.SetText(key_.ToString());
}

}  // namespace NemvoDeveloper
