#pragma once
// The platform's find dialog, modeless: it stays beside its owner while the
// user works on, and hands every "find next" to a handler. One dialog per
// object; opening it again brings it to the front.

#include "rk_window.h"

#include <commdlg.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

class RkFindDialog {
public:
    struct Request {
        std::wstring text;
        bool down = true;
        bool matchCase = false;
    };
    using FindHandler = std::function<void(const Request& request)>;

    // The owner gets the dialog's notifications for the object's whole life.
    RkFindDialog(RkWindow& owner, FindHandler onFind);
    RkFindDialog(const RkFindDialog&) = delete;
    RkFindDialog& operator=(const RkFindDialog&) = delete;
    ~RkFindDialog();

    // Shows the dialog with the last text, or activates it when it is open.
    void Open();
    HWND GetHandle() const { return dialog_; }
    // The last request; none before the first.
    const std::optional<Request>& GetLastRequest() const { return last_; }

private:
    void OnNotification(const FINDREPLACEW& data);
    void Forget();

    RkWindow& owner_;
    FindHandler onFind_;
    std::array<wchar_t, 256> text_{};
    FINDREPLACEW data_{};
    HWND dialog_ = nullptr;
    std::optional<Request> last_;
};
