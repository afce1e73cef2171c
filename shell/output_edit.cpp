#include "output_edit.h"

#include "compiler_message.h"
#include "rk_device_context.h"
#include "rk_font.h"
#include "rk_ui_thread.h"
#include "rk_wide_text.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace NemvoDeveloper {

namespace {

// Text that another thread may collect before it waits until the box shows
// it.
constexpr size_t kPendingLimit = 256 * 1024;

// Asks the box to show the collected text.
UINT ShowPendingMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"NemvoDeveloper.OutputEdit.ShowPending");
    return message;
}

// Room made beyond what an append needs once the box is full, so that the
// costly removal at the start happens once per many appends.
constexpr size_t kTrimReserve = OutputEdit::kTextLimit / 4;

// The part of a text longer than the limit that the box can show: from the
// first line that starts within the last kTextLimit characters.
std::wstring NewestLines(std::wstring text)
{
    const size_t from = text.size() - OutputEdit::kTextLimit;
    if (from == 0 || text[from - 1] == L'\n') {
        return text.substr(from);
    }
    const size_t lineBreak = text.find(L'\n', from);
    return lineBreak == std::wstring::npos ? std::wstring() : text.substr(lineBreak + 1);
}

// The height of a line in the box: the font's, as the edit control lays
// its lines out.
int LineHeight(HWND box, const RkFont& font)
{
    const RkDeviceContext context = RkDeviceContext::FromWindow(box);
    const HGDIOBJ previous = context.SelectObject(font.GetHandle());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(context.GetHandle(), &metrics);
    context.SelectObject(previous);
    return std::max<int>(metrics.tmHeight, 1);
}

}  // namespace

bool OutputEdit::CreatedInternal()
{
    SetFont(RkFixedPitchFont());
    lineHeight_ = LineHeight(GetHandle(), RkFixedPitchFont());
    LimitText(static_cast<int>(kTextLimit));
    Subclass();
    AddMessageHandler(ShowPendingMessage(), [this](WPARAM, LPARAM) {
        ShowPendingText();
        return WMResult{WMResult::Handled, 0};
    });
    AddMessageHandler(WM_LBUTTONDBLCLK, [this](WPARAM, LPARAM lparam) {
        OnDoubleClick(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return WMResult{WMResult::Handled, 0};
    });
    return RkOutputEdit::CreatedInternal();
}

void OutputEdit::AppendText(const std::string& text)
{
    if (RkIsUiThread()) {
        ShowPendingText(text);
        return;
    }
    size_t pending = 0;
    bool post = false;
    {
        const std::lock_guard lock(pendingLock_);
        pending_ += text;
        pending = pending_.size();
        post = !std::exchange(showPosted_, true);
    }
    if (pending >= kPendingLimit) {
        RkRunOnUiThread([this] { ShowPendingText(); });
    } else if (post) {
        PostMessage(ShowPendingMessage());
    }
}

void OutputEdit::Clear()
{
    RkRunOnUiThread([this] {
        {
            const std::lock_guard lock(pendingLock_);
            pending_.clear();
        }
        lineBreaks_.Reset();
        SetText("");
    });
}

void OutputEdit::ShowPendingText()
{
    ShowPendingText({});
}

void OutputEdit::ShowPendingText(std::string_view more)
{
    std::string text;
    {
        const std::lock_guard lock(pendingLock_);
        text.swap(pending_);
        showPosted_ = false;
    }
    text += more;
    Append(RkToWide(lineBreaks_.Convert(text)));
}

void OutputEdit::Append(std::wstring text)
{
    if (text.empty()) {
        return;
    }
    if (text.size() > kTextLimit) {
        text = NewestLines(std::move(text));
        SetText("");
    }
    const auto length = static_cast<size_t>(SendMessage(WM_GETTEXTLENGTH));
    if (length + text.size() > kTextLimit) {
        DropLeadingLines(std::min(length, length + text.size() - kTextLimit + kTrimReserve));
    }
    const LRESULT end = SendMessage(WM_GETTEXTLENGTH);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void OutputEdit::DropLeadingLines(size_t count)
{
    const LRESULT line = SendMessage(EM_LINEFROMCHAR, count);
    LRESULT start = SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line));
    if (start < static_cast<LRESULT>(count)) {
        start = SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line + 1));
        if (start < 0) {
            start = SendMessage(WM_GETTEXTLENGTH);
        }
    }
    SendMessage(EM_SETSEL, 0, start);
    SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
}

// The edit control keeps its top line when its size changes: made smaller
// it hides the end, made larger and smaller again it no longer reaches it.
void OutputEdit::MoveKeepingView(int x, int y, int width, int height)
{
    if (const std::optional<View> view = ReadView()) {
        keptView_ = *view;
    }
    MoveWindow(x, y, width, height);
    if (VisibleLineCount() > 0) {
        ShowView(keptView_);
    }
}

std::optional<OutputEdit::View> OutputEdit::ReadView() const
{
    const LRESULT visible = VisibleLineCount();
    if (visible <= 0) {
        return std::nullopt;
    }
    const LRESULT top = SendMessage(EM_GETFIRSTVISIBLELINE);
    return View{top, top + visible >= SendMessage(EM_GETLINECOUNT)};
}

void OutputEdit::ShowView(const View& view) const
{
    const LRESULT top = view.showsEnd ? std::max<LRESULT>(SendMessage(EM_GETLINECOUNT) - VisibleLineCount(), 0)
                                      : view.topLine;
    const LRESULT lines = top - SendMessage(EM_GETFIRSTVISIBLELINE);
    if (lines != 0) {
        SendMessage(EM_LINESCROLL, 0, lines);
    }
}

LRESULT OutputEdit::VisibleLineCount() const
{
    RECT format{};
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    return (format.bottom - format.top) / lineHeight_;
}

std::string OutputEdit::LineAt(int x, int y) const
{
    const auto position = static_cast<DWORD>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(x, y)));
    // The answer holds only the low 16 bits of the line number; the line
    // under the mouse is at most a screen below the first visible one.
    const auto first = static_cast<WPARAM>(SendMessage(EM_GETFIRSTVISIBLELINE));
    const WPARAM line = first + static_cast<WORD>(HIWORD(position) - static_cast<WORD>(first));
    const LRESULT start = SendMessage(EM_LINEINDEX, line);
    if (start < 0) {
        return {};
    }
    const auto length = static_cast<size_t>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(start)));
    // EM_GETLINE takes the buffer's size in its first WORD.
    std::vector<wchar_t> buffer(std::clamp<size_t>(length, 1, 0xFFFF) + 1);
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size() - 1);
    const auto copied = static_cast<size_t>(SendMessage(EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer.data())));
    return RkFromWide(std::wstring_view(buffer.data(), std::min(copied, length)));
}

void OutputEdit::OnDoubleClick(int x, int y) const
{
    if (!jumpHandler_) {
        return;
    }
    if (const std::optional<MessagePlace> place = FindMessagePlace(LineAt(x, y))) {
        jumpHandler_(place->file, place->line);
    }
}

bool OutputEditPanel::CreatedInternal()
{
    if (!RkPanel::CreatedInternal()) {
        return false;
    }
    edit_.Create(CreateParameter(this));
    OnSize([this](UINT, int width, int height) {
        edit_.MoveKeepingView(1, 1, width - 2, height - 2);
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
