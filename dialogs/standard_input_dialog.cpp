#include "standard_input_dialog.h"

#include "rk_font.h"
#include "rk_wide_text.h"

namespace NemvoDeveloper {

namespace {

constexpr int kSentId = 10001;
constexpr int kLineId = 10002;
constexpr WPARAM kEnter = 13;

RkWindow::WMResult Handled()
{
    return {RkWindow::WMResult::Handled, 0};
}

}  // namespace

StandardInputDialog::~StandardInputDialog()
{
    if (GetHandle() != nullptr && ::IsWindow(GetHandle())) {
        ::DestroyWindow(GetHandle());
    }
}

bool StandardInputDialog::Created()
{
    SetText(caption_);
    sent_.Create(CreateParameter(this, kSentId));
    line_.Create(CreateParameter(this, kLineId));
    for (const RkWindow* edit : {static_cast<RkWindow*>(&sent_), static_cast<RkWindow*>(&line_)}) {
        edit->SetFont(RkFixedPitchFont());
        edit->Show();
    }
    line_.Subclass();
    line_.AddMessageHandler(WM_CHAR, [this](WPARAM character, LPARAM) {
        if (character != kEnter) {
            return WMResult{WMResult::CallDefault, 0};
        }
        SendLine();
        return Handled();
    });
    // The line being typed keeps the focus whenever the dialog is active:
    // the lines above are only to be read.
    AddMessageHandler(WM_ACTIVATE, [this](WPARAM state, LPARAM) {
        if (LOWORD(state) == WA_INACTIVE) {
            return WMResult{WMResult::CallDefault, 0};
        }
        line_.SetFocus();
        return Handled();
    });
    OnSize([this](UINT, int width, int height) {
        sent_.MoveWindow(2, 2, width - 4, height - 30);
        line_.MoveWindow(2, height - 24, width - 4, 22);
        return Handled();
    });
    SetClientSize(300, 200, false);
    return true;
}

void StandardInputDialog::SendLine()
{
    const std::string line = line_.GetText();
    // The edit counts in UTF-16 units.
    const auto end = static_cast<WPARAM>(::GetWindowTextLengthW(sent_.GetHandle()));
    sent_.SendMessage(EM_SETSEL, end, static_cast<LPARAM>(end));
    const std::wstring shown = RkToWide(line + "\r\n");
    sent_.SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(shown.c_str()));
    if (send_) {
        send_(line + "\n");
    }
    line_.SetText("");
}

}  // namespace NemvoDeveloper
