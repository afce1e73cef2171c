/*
 * Runs the platform's modeless find dialog on a FINDREPLACEW held in the object. Open hands that
 * structure to FindTextW, and the dialog reports through a registered message whose LPARAM points
 * back at it. The owner's handler routes those reports to OnNotification, which records each
 * find-next before calling the handler, and forgets the dialog when it closes.
 */
#include "rk_find_dialog.h"

#include "rk_form.h"
#include "rk_system_call.h"

namespace {

constexpr const char* kRkModule = "rk_find_dialog";

UINT FindMessage()
{
    // The message is registered once, on first use, and every call returns the same number.
    static const UINT message = ::RegisterWindowMessageW(FINDMSGSTRINGW);
    return message;
}

}  // namespace

RkFindDialog::RkFindDialog(RkWindow& owner, FindHandler onFind) : owner_(owner), onFind_(std::move(onFind))
{
    owner_.AddMessageHandler(FindMessage(), [this](WPARAM, LPARAM lparam) {
        const auto* data = reinterpret_cast<const FINDREPLACEW*>(lparam);
        // Another find dialog of the same owner sends the same message, so only a report about
        // this object's own structure is answered here.
        if (data != &data_) {
            return RkWindow::WMResult{RkWindow::WMResult::CallDefault, 0};
        }
        OnNotification(*data);
        return RkWindow::WMResult{RkWindow::WMResult::Handled, 0};
    });
}

RkFindDialog::~RkFindDialog()
{
    if (dialog_ != nullptr) {
        ::DestroyWindow(dialog_);
        Forget();
    }
}

void RkFindDialog::Open()
{
    if (dialog_ != nullptr) {
        ::SetActiveWindow(dialog_);
        return;
    }
    data_ = FINDREPLACEW{};
    data_.lStructSize = sizeof data_;
    data_.hwndOwner = owner_.GetHandle();
    // text_ outlives the dialog, so reopening it shows the last text typed.
    data_.lpstrFindWhat = text_.data();
    data_.wFindWhatLen = static_cast<WORD>(text_.size());
    data_.Flags = FR_HIDEWHOLEWORD | (!last_ || last_->down ? FR_DOWN : 0) | (last_ && last_->matchCase ? FR_MATCHCASE : 0);
    dialog_ = ::FindTextW(&data_);
    if (dialog_ == nullptr) {
        throw RkWindowsSystemCallException("::FindText", static_cast<int>(::CommDlgExtendedError()), RK_HERE);
    }
    RkRegisterModelessDialog(dialog_);
}

void RkFindDialog::OnNotification(const FINDREPLACEW& data)
{
    if ((data.Flags & FR_DIALOGTERM) != 0) {
        Forget();
        return;
    }
    if ((data.Flags & FR_FINDNEXT) != 0 && onFind_) {
        last_ = Request{data.lpstrFindWhat, (data.Flags & FR_DOWN) != 0, (data.Flags & FR_MATCHCASE) != 0};
        onFind_(*last_);
    }
}

void RkFindDialog::Forget()
{
    RkUnregisterModelessDialog(dialog_);
    dialog_ = nullptr;
}
