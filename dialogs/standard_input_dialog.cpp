/*
 * Shows the lines sent so far above and an edit for the next line below. Enter in that edit
 * appends the line to the upper box and passes it to the sender given by SetInputSender.
 */
#include "standard_input_dialog.h"

#include "child_control.h"
#include "rk_font.h"
#include "rk_wide_text.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

// The character code WM_CHAR carries for the Enter key, a carriage return.
constexpr WPARAM kEnter = 13;

}  // namespace

StandardInputDialog::StandardInputDialog(std::string caption)
    : caption_(std::move(caption)),
      rows_({
          {"", {}, Control{&sent_, true}, {2, 2, W - 4, H - 30}},
          {"", {}, Control{&line_, true}, {2, H - 24, W - 4, 22}},
      })
{
}

StandardInputDialog::~StandardInputDialog()
{
    if (GetHandle() != nullptr && ::IsWindow(GetHandle())) {
        ::DestroyWindow(GetHandle());
    }
}

bool StandardInputDialog::Created()
{
    SetText(caption_);
    rows_.Create(*this);
    sent_.SetFont(RkFixedPitchFont());
    line_.SetFont(RkFixedPitchFont());
    line_.Subclass();
    line_.AddMessageHandler(WM_CHAR, [this](WPARAM character, LPARAM) {
        if (character != kEnter) {
            return WMResult{WMResult::CallDefault, 0};
        }
        SendLine();
        return RkHandled();
    });
    // The line being typed keeps the focus whenever the dialog is active:
    // the lines above are only to be read.
    AddMessageHandler(WM_ACTIVATE, [this](WPARAM state, LPARAM) {
        if (LOWORD(state) == WA_INACTIVE) {
            return WMResult{WMResult::CallDefault, 0};
        }
        line_.SetFocus();
        return RkHandled();
    });
    SetClientSize(300, 200, false);
    return true;
}

void StandardInputDialog::SendLine()
{
    const std::string line = line_.GetText();
    // The edit counts in UTF-16 units.
    const auto end = static_cast<WPARAM>(::GetWindowTextLengthW(sent_.GetHandle()));
    // An empty selection at the end puts the caret there, so the replacement below appends instead
    // of overwriting whatever the user selected.
    sent_.SendMessage(EM_SETSEL, end, static_cast<LPARAM>(end));
    // The box needs "\r\n" to break the line, while the program receives only "\n".
    const std::wstring shown = RkToWide(line + "\r\n");
    sent_.SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(shown.c_str()));
    // Without a sender the line is still shown but goes nowhere.
    if (send_) {
        send_(line + "\n");
    }
    line_.SetText("");
}

}  // namespace NemvoDeveloper
