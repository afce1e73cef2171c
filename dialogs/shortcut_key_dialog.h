#pragma once
// Captures one shortcut key: the user presses the keys in the edit, which
// shows the key's text. "消" clears it; closing the window keeps nothing.

#include "control_rows.h"
#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_shortcut_key.h"

#include <string>

namespace NemvoDeveloper {

class ShortcutKeyDialog : public RkDialog {
public:
    // The caption names the command the key is for.
    explicit ShortcutKeyDialog(std::string caption);

    DWORD GetStyle() const override { return WS_CAPTION | WS_SYSMENU; }
    DWORD GetExtendedStyle() const override { return WS_EX_TOOLWINDOW; }
    bool Created() override;

    void SetKey(RkShortcutKey key) { key_ = key; }
    // After OK: the key chosen, or no key.
    RkShortcutKey GetKey() const { return key_; }

private:
    void TakeKey(WPARAM virtualKey);
    void ShowKey();

    std::string caption_;
    RkShortcutKey key_;
    RkReadOnlyEdit edit_;
    ControlRows rows_;
};

}  // namespace NemvoDeveloper
