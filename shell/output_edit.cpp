/*
 * Shows child-program output in a read-only edit control and takes text from any thread. Another
 * thread adds its text to a pending buffer under a lock and posts one registered message, or, past
 * a size limit, has the text shown through the user-interface thread; ShowPendingText then
 * converts line breaks, counts compiler messages and appends. Append keeps the box within
 * kTextLimit by dropping whole leading lines plus a reserve. Keys, the context menu and WM_COMMAND
 * all lead to one action table that RunAction carries out, and double-clicks and OpenNextPlace
 * pass the place found in a line to the jump handler.
 */
#include "output_edit.h"

#include "command_table.h"
#include "compiler_message.h"
#include "rk_device_context.h"
#include "rk_font.h"
#include "rk_menu.h"
#include "rk_ui_thread.h"
#include "rk_wide_text.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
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
    // Registered on the first call and kept in a function-local static, so every box and every
    // posting thread use the same id, one that cannot clash with fixed message numbers.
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
    // Append calls this only for a text longer than the limit, so from is where the last
    // kTextLimit characters begin: with a limit of 10 and a 14-character text, from is 4. When the
    // character before from is a line break, from already starts a line and the tail is kept
    // whole.
    const size_t from = text.size() - OutputEdit::kTextLimit;
    if (from == 0 || text[from - 1] == L'\n') {
        return text.substr(from);
    }
    // Otherwise the partial line at from is cut up to its next break; a tail without any break
    // gives an empty text, since no whole line fits.
    const size_t lineBreak = text.find(L'\n', from);
    return lineBreak == std::wstring::npos ? std::wstring() : text.substr(lineBreak + 1);
}

// The box's own keys and the items of its context menu, by action.
enum BoxAction { kCopy, kSelectAll, kFind, kFindNext, kFindPrevious };

// The caption holds its access key after an ampersand; the key is matched on WM_KEYDOWN and shown
// as the shortcut text of the menu item.
struct BoxActionRow {
    const char* caption;
    RkShortcutKey key;
};

// Rows are in BoxAction order: the enum value indexes this array, the menu id is kFirstActionId
// plus that index, and RunAction and GetItem(kCopy) rely on both.
const std::array<BoxActionRow, 5> kBoxActions = {{
    {"コピー(&C)", RkShortcutKey(false, true, false, 'C')},
    {"すべて選択(&A)", RkShortcutKey(false, true, false, 'A')},
    {"検索(&F)...", RkShortcutKey(false, true, false, 'F')},
    {"次を検索(&N)", RkShortcutKey(false, false, false, VK_F3)},
    {"前を検索(&P)", RkShortcutKey(true, false, false, VK_F3)},
}};

// The menu's item ids: 0 is the menu closed without a choice.
constexpr UINT kFirstActionId = 1;

// The character that a Ctrl+letter key of the table types: the box takes
// no text, and the control's own answer to it would beep or act twice.
bool IsActionCharacter(WPARAM character)
{
    // A Ctrl+letter key arrives as WM_CHAR with the letter's control code, letter minus 'A' plus
    // 1: Ctrl+C gives 3, Ctrl+A gives 1. Only Ctrl rows with a key from A to Z count, so the F3
    // rows never match.
    return std::ranges::any_of(kBoxActions, [character](const BoxActionRow& row) {
        const uint16_t key = row.key.GetKey();
        return row.key.IsCtrl() && key >= 'A' && key <= 'Z' && character == static_cast<WPARAM>(key - 'A' + 1);
    });
}

// CharLowerBuffW lowers in place and keeps the length, so positions found in a lowered copy hold
// for the original; an empty text is skipped.
void ToLower(std::wstring& text)
{
    if (!text.empty()) {
        ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
}

// The height of a line in the box: the font's, as the edit control lays
// its lines out.
int LineHeight(HWND box, const RkFont& font)
{
    // The font is selected into a context of the box only to read its metrics, and the previous
    // object is put back afterwards; the height is kept at least 1 because VisibleLineCount
    // divides by it.
    const RkDeviceContext context = RkDeviceContext::FromWindow(box);
    const HGDIOBJ previous = context.SelectObject(font.GetHandle());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(context.GetHandle(), &metrics);
    context.SelectObject(previous);
    return std::max<int>(metrics.tmHeight, 1);
}

}  // namespace

// The font is set before measuring so that the stored line height matches what the control draws;
// handlers are added after Subclass so that the messages reach them, and keys and menu ids outside
// the table go on to the control.
bool OutputEdit::CreatedInternal()
{
    SetFont(RkFixedPitchFont());
    lineHeight_ = LineHeight(GetHandle(), RkFixedPitchFont());
    // The control itself refuses text past kTextLimit; Append trims the box before an insert would
    // reach it.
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
    AddMessageHandler(WM_KEYDOWN, [this](WPARAM key, LPARAM) {
        return WMResult{OnKey(static_cast<UINT>(key)) ? WMResult::Handled : WMResult::CallDefault, 0};
    });
    AddMessageHandler(WM_CHAR, [](WPARAM character, LPARAM) {
        return WMResult{IsActionCharacter(character) ? WMResult::Handled : WMResult::CallDefault, 0};
    });
    AddMessageHandler(WM_CONTEXTMENU, [this](WPARAM, LPARAM position) {
        ShowContextMenu(position);
        return WMResult{WMResult::Handled, 0};
    });
    AddMessageHandler(WM_COMMAND, [this](WPARAM wparam, LPARAM) {
        const UINT id = LOWORD(wparam);
        // Id 0, the menu closed without a choice, and ids past the table fall through; the last
        // row, index 4, has id 5.
        if (id < kFirstActionId || id >= kFirstActionId + kBoxActions.size()) {
            return WMResult{WMResult::CallDefault, 0};
        }
        RunAction(static_cast<int>(id - kFirstActionId));
        return WMResult{WMResult::Handled, 0};
    });
    return RkOutputEdit::CreatedInternal();
}

void OutputEdit::AppendText(const std::string& text)
{
    // On the user-interface thread the text goes in at once, after any text still pending from
    // other threads, so the order of the calls holds.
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
        // std::exchange returns the former flag, so only the first append since the last show
        // posts a message; later appends are shown by that same message.
        post = !std::exchange(showPosted_, true);
    }
    // Once 256 KiB are collected, the text is shown through RkRunOnUiThread instead of a post,
    // which keeps pending_ from growing without bound while the window is busy.
    if (pending >= kPendingLimit) {
        RkRunOnUiThread([this] { ShowPendingText(); });
    } else if (post) {
        PostMessage(ShowPendingMessage());
    }
}

void OutputEdit::Clear()
{
    // Runs on the user-interface thread. Pending text is dropped under the lock so that output
    // from before the clear does not show after it, and the line-break state is reset so that a
    // half break from before cannot join the new text.
    RkRunOnUiThread([this] {
        {
            const std::lock_guard lock(pendingLock_);
            pending_.clear();
        }
        lineBreaks_.Reset();
        SetText("");
        messages_.Reset();
        if (onMessagesChanged_) {
            onMessagesChanged_();
        }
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
        // The swap takes the whole buffer and leaves pending_ empty in one step under the lock;
        // clearing showPosted_ lets the next append post a new message for text that arrives after
        // this point.
        text.swap(pending_);
        showPosted_ = false;
    }
    text += more;
    // Messages are counted on the converted text, the text as the box shows it.
    const std::string converted = lineBreaks_.Convert(text);
    CountMessages(converted);
    Append(RkToWide(converted));
}

void OutputEdit::CountMessages(std::string_view text)
{
    // The handler is called only on the change from no places to some places, not once for each
    // message.
    const bool hadPlaces = messages_.HasPlaces();
    messages_.Add(text);
    if (!hadPlaces && messages_.HasPlaces() && onMessagesChanged_) {
        onMessagesChanged_();
    }
}

void OutputEdit::Append(std::wstring text)
{
    // An empty text changes neither the selection nor the box.
    if (text.empty()) {
        return;
    }
    // A text longer than the limit replaces the whole box: only its newest whole lines are kept,
    // and the box is emptied first.
    if (text.size() > kTextLimit) {
        text = NewestLines(std::move(text));
        SetText("");
    }
    const auto length = static_cast<size_t>(SendMessage(WM_GETTEXTLENGTH));
    // With the limit of 2,097,152 and a reserve of 524,288, a box holding 2,000,000 that receives
    // 200,000 is 102,848 over, so min(2,000,000, 627,136) characters of whole lines are dropped;
    // min keeps the count within the box's text.
    if (length + text.size() > kTextLimit) {
        DropLeadingLines(std::min(length, length + text.size() - kTextLimit + kTrimReserve));
    }
    // Read again because dropping lines changed the length; an empty selection at the end makes
    // EM_REPLACESEL insert there, and FALSE keeps the insert out of the undo buffer.
    const LRESULT end = SendMessage(WM_GETTEXTLENGTH);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void OutputEdit::DropLeadingLines(size_t count)
{
    // The line holding character count starts at or before it. When it starts before, that line is
    // only partly inside the first count characters, so removal goes on to the next line's start,
    // or to the end when there is none: with lines at 0, 10 and 25 and a count of 12, characters 0
    // to 25 go.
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
    // ReadView gives none while no whole line fits, as when minimised; keptView_ then stays what
    // it was when a line last fitted, so the box returns there once it grows again.
    if (const std::optional<View> view = ReadView()) {
        keptView_ = *view;
    }
    MoveWindow(x, y, width, height);
    // The view is restored only once a line fits; with no rows, end and top line cannot be told
    // apart.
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
    // showsEnd holds when the rows reach the last line: top 90, 10 rows visible and 100 lines give
    // 90 plus 10, not less than 100.
    return View{top, top + visible >= SendMessage(EM_GETLINECOUNT)};
}

void OutputEdit::ShowView(const View& view) const
{
    // For the end, the top is chosen so that the last line sits on the bottom row, clamped to 0
    // when all lines fit. EM_LINESCROLL moves by a number of lines, so the difference from the
    // current top is sent.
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
    // Only whole lines count: the height of the format rectangle divided by the line height, 0
    // when not even one fits.
    return (format.bottom - format.top) / lineHeight_;
}

std::string OutputEdit::LineAt(int x, int y) const
{
    const auto position = static_cast<DWORD>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(x, y)));
    // The answer holds only the low 16 bits of the line number; the line
    // under the mouse is at most a screen below the first visible one.
    const auto first = static_cast<WPARAM>(SendMessage(EM_GETFIRSTVISIBLELINE));
    // The difference of the low 16 bits, taken modulo 65,536, is added to the first line: with
    // first 70,000 (low word 4,464) and a reported 4,474, the line is 70,010.
    const WPARAM line = first + static_cast<WORD>(HIWORD(position) - static_cast<WORD>(first));
    // EM_LINEINDEX gives -1 for a line past the last, and then no text is read.
    const LRESULT start = SendMessage(EM_LINEINDEX, line);
    if (start < 0) {
        return {};
    }
    // The buffer has at least two elements so the size word fits, at most 0xFFFF characters so
    // that size fits a WORD, and one more element for the terminator; only min(copied, length)
    // characters are used.
    const auto length = static_cast<size_t>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(start)));
    // EM_GETLINE takes the buffer's size in its first WORD.
    std::vector<wchar_t> buffer(std::clamp<size_t>(length, 1, 0xFFFF) + 1);
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size() - 1);
    const auto copied = static_cast<size_t>(SendMessage(EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer.data())));
    return RkFromWide(std::wstring_view(buffer.data(), std::min(copied, length)));
}

void OutputEdit::OnDoubleClick(int x, int y) const
{
    // Without a handler the line is not even read.
    if (!jumpHandler_) {
        return;
    }
    if (const std::optional<MessagePlace> place = FindMessagePlace(LineAt(x, y))) {
        jumpHandler_(place->file, place->line);
    }
}

std::wstring OutputEdit::GetWideText() const
{
    // One more than the length for the terminator that WM_GETTEXT writes; the wide SendMessageW
    // gets UTF-16, and the string is cut to the count copied.
    std::wstring text(static_cast<size_t>(SendMessage(WM_GETTEXTLENGTH)) + 1, L'\0');
    const auto copied =
        static_cast<size_t>(::SendMessageW(GetHandle(), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(copied, text.size()));
    return text;
}

OutputEdit::Selection OutputEdit::GetSelection() const
{
    Selection selection;
    // EM_GETSEL writes the start and the end into the two DWORDs.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start), reinterpret_cast<LPARAM>(&selection.end));
    return selection;
}

void OutputEdit::SelectBackwards(size_t start, size_t end) const
{
    // The anchor at the end and the caret at the start put the caret on the start, which
    // EM_SCROLLCARET then brings into view.
    SendMessage(EM_SETSEL, end, static_cast<LPARAM>(start));
    SendMessage(EM_SCROLLCARET);
}

bool OutputEdit::OpenNextPlace(bool forward)
{
    const std::wstring text = GetWideText();
    // Each line start is the index after a line feed; lineStarts[0] is 0, so upper_bound minus one
    // is at least 0 and names the line holding the selection start.
    std::vector<size_t> lineStarts{0};
    for (size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 1)) {
        lineStarts.push_back(at + 1);
    }
    const DWORD selectionStart = GetSelection().start;
    const size_t lines = lineStarts.size();
    const size_t current =
        static_cast<size_t>(std::ranges::upper_bound(lineStarts, selectionStart) - lineStarts.begin()) - 1;
    // Every line once, the caret's own last.
    for (size_t step = 1; step <= lines; ++step) {
        // Steps 1 to lines visit each line once, and step lines is the current line. Adding lines
        // before subtracting keeps the unsigned index from wrapping: with 5 lines, current 1 and
        // going back, the order is 0, 4, 3, 2, 1.
        const size_t line = forward ? (current + step) % lines : (current + lines - step) % lines;
        const size_t start = lineStarts[line];
        size_t end = line + 1 < lines ? lineStarts[line + 1] : text.size();
        // Trailing CR and LF are cut so that the selection and FindMessagePlace see the line's
        // text alone.
        while (end > start && (text[end - 1] == L'\n' || text[end - 1] == L'\r')) {
            --end;
        }
        const std::optional<MessagePlace> place =
            FindMessagePlace(RkFromWide(std::wstring_view(text).substr(start, end - start)));
        if (place) {
            SelectBackwards(start, end);
            if (jumpHandler_) {
                jumpHandler_(place->file, place->line);
            }
            return true;
        }
    }
    return false;
}

bool OutputEdit::SelectOccurrence(const std::wstring& text, bool down, bool matchCase)
{
    // The search runs on copies; an empty search text finds nothing.
    std::wstring box = GetWideText();
    std::wstring wanted = text;
    if (wanted.empty()) {
        return false;
    }
    if (!matchCase) {
        ToLower(box);
        ToLower(wanted);
    }
    const auto [selectionStart, selectionEnd] = GetSelection();
    size_t found = std::wstring::npos;
    // Down searches from the selection end, so the current match is skipped, and wraps to the
    // start. Up looks for a match starting before the selection start, with a selection at 10 to
    // 14 from 9, and wraps from the end; at start 0 only the wrap is tried.
    if (down) {
        found = box.find(wanted, selectionEnd);
        if (found == std::wstring::npos) {
            found = box.find(wanted);
        }
    } else {
        if (selectionStart > 0) {
            found = box.rfind(wanted, selectionStart - 1);
        }
        if (found == std::wstring::npos) {
            found = box.rfind(wanted);
        }
    }
    if (found == std::wstring::npos) {
        return false;
    }
    SelectBackwards(found, found + wanted.size());
    return true;
}

bool OutputEdit::OnKey(UINT key)
{
    // Keys without a row return false, so WM_KEYDOWN passes them to the control.
    const RkShortcutKey pressed = RkShortcutKey::FromKeyState(static_cast<uint16_t>(key));
    const auto row = std::ranges::find(kBoxActions, pressed, &BoxActionRow::key);
    if (row == kBoxActions.end()) {
        return false;
    }
    RunAction(static_cast<int>(row - kBoxActions.begin()));
    return true;
}

void OutputEdit::ShowContextMenu(LPARAM position)
{
    const Selection selection = GetSelection();
    POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    // From the keyboard: at the caret, inside the box.
    if (position == -1) {
        const auto caret = static_cast<DWORD>(SendMessage(EM_POSFROMCHAR, selection.start));
        point = ClientToScreen(std::clamp<int>(static_cast<short>(LOWORD(caret)), 0, GetClientWidth()),
                               std::clamp<int>(static_cast<short>(HIWORD(caret)) + lineHeight_, 0, GetClientHeight()));
    }
    const RkMenu menu = RkMenu::CreatePopup();
    for (size_t index = 0; index < kBoxActions.size(); ++index) {
        const BoxActionRow& row = kBoxActions[index];
        // Each item's caption is followed by the text of its key, and its id is kFirstActionId
        // plus its row.
        menu.AppendItem(std::string(row.caption) + "\b" + MenuKeyText(row.key),
                        kFirstActionId + static_cast<UINT>(index));
    }
    // Copy is the first item and is enabled only while something is selected.
    menu.GetItem(kCopy).SetEnabled(selection.start != selection.end);
    menu.TrackPopup(*this, point.x, point.y);
}

void OutputEdit::RunAction(int action)
{
    switch (action) {
    case kCopy:
        // WM_COPY copies the selection; EM_SETSEL from 0 to -1 selects all the text.
        SendMessage(WM_COPY);
        break;
    case kSelectAll:
        SendMessage(EM_SETSEL, 0, -1);
        break;
    case kFind:
    case kFindNext:
    case kFindPrevious:
        if (findHandler_) {
            // Indexed by action minus kFind, which needs kFind, kFindNext and kFindPrevious to
            // stay consecutive in BoxAction.
            constexpr FindRequest kRequests[] = {FindRequest::kOpen, FindRequest::kNext, FindRequest::kPrevious};
            findHandler_(*this, kRequests[action - kFind]);
        }
        break;
    default:
        break;
    }
}

// The panel creates its box as a child after itself and resizes it through MoveKeepingView, one
// pixel in from each side, so the box keeps its end or top line across resizes.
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
        // A stock brush is not owned by the caller and needs no deleting.
        return WMResult{WMResult::Handled, reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH))};
    });
    edit_.Show();
    return true;
}

}  // namespace NemvoDeveloper
