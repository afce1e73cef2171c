#include "output_edit.h"

#include "rk_font.h"
#include "rk_string.h"
#include "rk_wide_text.h"

namespace NemvoDeveloper {

namespace {

constexpr int kTextLimit = 0x200000;

}  // namespace

bool OutputEdit::CreatedInternal()
{
    SetFont(RkFixedPitchFont());
    LimitText(kTextLimit);
    return RkOutputEdit::CreatedInternal();
}

void OutputEdit::AppendText(const std::string& text)
{
    const auto end = static_cast<WPARAM>(SendMessage(WM_GETTEXTLENGTH));
    SendMessage(EM_SETSEL, end, static_cast<LPARAM>(end));
    const std::wstring wide = RkToWide(ToCrLf(text));
    SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void OutputEdit::Clear()
{
    SetText("");
}

bool OutputEditPanel::CreatedInternal()
{
    if (!RkPanel::CreatedInternal()) {
        return false;
    }
    edit_.Create(CreateParameter(this));
    OnSize([this](UINT, int width, int height) {
        edit_.MoveWindow(1, 1, width - 2, height - 2);
        return WMResult{WMResult::Handled, 0};
    });
    // Read-only edits ask for the colours of static controls: keep them white.
    AddMessageHandler(WM_CTLCOLORSTATIC, [this](WPARAM wparam, LPARAM lparam) {
        if (reinterpret_cast<HWND>(lparam) != edit_.GetHandle()) {
            return WMResult{WMResult::CallDefault, 0};
        }
        ::SetBkColor(reinterpret_cast<HDC>(wparam), RGB(255, 255, 255));
        return WMResult{WMResult::Handled, reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH))};
    });
    edit_.Show();
    return true;
}

}  // namespace NemvoDeveloper
