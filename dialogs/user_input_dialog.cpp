#include "user_input_dialog.h"

namespace NemvoDeveloper {

namespace {

constexpr int kEditId = 10001;
constexpr int kOkId = 10002;

}  // namespace

bool UserInputDialog::Created()
{
    SetText(caption_);
    edit_.Create(CreateParameter(this, kEditId));
    ok_.Create(CreateParameter(this, kOkId));
    ok_.SetText("OK");
    AddCommandHandler(kOkId, [this](int, HWND) {
        text_ = edit_.GetText();
        EndDialog(1);
        return WMResult{WMResult::Handled, 0};
    });
    OnSize([this](UINT, int width, int) {
        edit_.MoveWindow(4, 4, width - 52, 20);
        ok_.MoveWindow(width - 44, 4, 40, 20);
        return WMResult{WMResult::Handled, 0};
    });
    SetClientSize(392, 26, false);
    OnSizing(FixedHeightSizing());
    edit_.Show();
    ok_.Show();
    edit_.SetFocus();
    return true;
}

}  // namespace NemvoDeveloper
