#include "shortcut_key_dialog.h"

#include "child_control.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

}  // namespace

ShortcutKeyDialog::ShortcutKeyDialog(std::string caption)
    : caption_(std::move(caption)),
      rows_({
          {"", {}, Control{&edit_, true}, {4, 4, W - 36, 20}},
          {"消", {}, Button{[this] {
               key_ = RkShortcutKey();
               ShowKey();
           }},
           {W - 26, 4, 24, 20}},
          {"OK", {}, Button{[this] {
               // A key without a name cannot be shown, nor told apart by the user.
               if (key_.ToString().empty()) {
                   key_ = RkShortcutKey();
               }
               EndDialog(1);
           },
                            nullptr, ButtonRole::Default},
           {W - 44, H - 24, 40, 20}},
      })
{
}

bool ShortcutKeyDialog::Created()
{
    SetText(caption_);
    rows_.Create(*this);
    ShowKey();

    // The edit takes every key itself, so no character ever reaches it; the
    // keys pressed with Alt (and F10) come as system keys. Alt+F4 still
    // closes the dialog, as everywhere.
    edit_.Subclass();
    for (const UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
        edit_.AddMessageHandler(message, [this, message](WPARAM wparam, LPARAM) {
            if (message == WM_SYSKEYDOWN && wparam == VK_F4) {
                return WMResult{WMResult::CallDefault, 0};
            }
            TakeKey(wparam);
            return RkHandled();
        });
    }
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
