/*
 * Implements the combo box, list box and status bar wrappers by sending each control its own
 * messages, widening CP932 texts for the wide messages and narrowing the answers back. Item texts
 * are read through one helper that asks the control for a length first; most other results are the
 * control's raw replies, so CB_ERR and LB_ERR reach callers unchanged.
 */
#include "rk_control.h"

#include "rk_wide_text.h"

namespace {

// The pointer stays valid only while the wide string lives; callers pass a temporary made in the
// same full expression, which outlives the SendMessage call.
LPARAM TextParam(const std::wstring& text)
{
    return reinterpret_cast<LPARAM>(text.c_str());
}

// Reads an item text into a buffer sized from the control's own length
// report plus two.
std::string ReadItemText(const RkWindow& control, UINT lengthMessage, UINT textMessage, int index)
{
    const LRESULT length = control.SendMessage(lengthMessage, static_cast<WPARAM>(index));
    // A negative reply means no such item, so an invalid or -1 index gives an empty text.
    if (length < 0) {
        return {};
    }
    // Lengths count UTF-16 units; two spare units leave room for the terminator, and the buffer is
    // then cut to the copied count, so a length of 5 gives 7 units trimmed to 5.
    std::wstring buffer(static_cast<size_t>(length) + 2, L'\0');
    const LRESULT copied =
        control.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
    return RkFromWide(buffer);
}

}  // namespace

// ---------------------------------------------------------------- RkComboBox

int RkComboBox::GetCount() const
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int RkComboBox::GetTextLength(int index) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}

std::string RkComboBox::GetText(int index) const
{
    return ReadItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

int RkComboBox::FindText(std::string_view text, int startIndex) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startIndex), TextParam(RkToWide(text))));
}

int RkComboBox::AddText(std::string_view text) const
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, TextParam(RkToWide(text))));
}

int RkComboBox::InsertText(int index, std::string_view text) const
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(RkToWide(text))));
}

int RkComboBox::Delete(int index) const
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index)));
}

void RkComboBox::Clear() const
{
    SendMessage(CB_RESETCONTENT);
}

int RkComboBox::GetSelectedIndex() const
{
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

std::string RkComboBox::GetSelectedText() const
{
    // With no selection the index is CB_ERR, which ReadItemText turns into an empty text.
    return GetText(GetSelectedIndex());
}

int RkComboBox::Select(int index) const
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

int RkComboBox::SelectExactText(std::string_view text) const
{
    // The control's exact search ignores case: its finds are only candidates,
    // taken in its order until one matches byte for byte. The search wraps
    // around, so meeting the first find again means there is none.
    const std::wstring wide = RkToWide(text);
    const LRESULT first = SendMessage(CB_FINDSTRINGEXACT, 0, TextParam(wide));
    LRESULT found = first;
    // For items ABC and abc, the text abc first finds ABC at 0, then searching after 0 finds abc
    // at 1, which is selected; the text Abc finds 0, then 1, then wraps back to 0 and ends as
    // CB_ERR, clearing the selection.
    while (found != CB_ERR && GetText(static_cast<int>(found)) != text) {
        found = SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(found), TextParam(wide));
        if (found == first) {
            found = CB_ERR;
        }
    }
    return Select(static_cast<int>(found));
}

// ---------------------------------------------------------------- RkListBox

int RkListBox::GetItemHeight() const
{
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT));
}

void RkListBox::SetItemHeight(int height) const
{
    SendMessage(LB_SETITEMHEIGHT, 0, height);
}

int RkListBox::GetCount() const
{
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}

int RkListBox::GetTextLength(int index) const
{
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
}

std::string RkListBox::GetText(int index) const
{
    return ReadItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index);
}

int RkListBox::GetSelectedIndex() const
{
    return static_cast<int>(SendMessage(LB_GETCURSEL));
}

std::string RkListBox::GetSelectedText() const
{
    const int index = GetSelectedIndex();
    // LB_ERR is checked here, so no text query is sent without a selection.
    return index == LB_ERR ? std::string() : GetText(index);
}

void RkListBox::Select(int index) const
{
    SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
}

void RkListBox::ClearSelection() const
{
    // An index of -1 removes the selection.
    SendMessage(LB_SETCURSEL, static_cast<WPARAM>(-1));
}

int RkListBox::FindText(std::string_view text, int startIndex) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startIndex), TextParam(RkToWide(text))));
}

int RkListBox::AddText(std::string_view text) const
{
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, TextParam(RkToWide(text))));
}

int RkListBox::InsertText(int index, std::string_view text) const
{
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(RkToWide(text))));
}

int RkListBox::Delete(int index) const
{
    return static_cast<int>(SendMessage(LB_DELETESTRING, static_cast<WPARAM>(index)));
}

void RkListBox::Clear() const
{
    SendMessage(LB_RESETCONTENT);
}

void RkListBox::RedrawOff() const
{
    // RedrawOff and RedrawOn go in pairs around bulk changes; the control does not repaint between
    // them.
    SendMessage(WM_SETREDRAW, 0);
}

void RkListBox::RedrawOn() const
{
    SendMessage(WM_SETREDRAW, 1);
}

int RkListBox::GetSelectedCount() const
{
    return static_cast<int>(SendMessage(LB_GETSELCOUNT));
}

bool RkListBox::IsSelected(int index) const
{
    // LB_GETSEL answers positive for a selected item, zero otherwise and LB_ERR for a bad index,
    // so only a positive reply counts.
    return SendMessage(LB_GETSEL, static_cast<WPARAM>(index)) > 0;
}

void RkListBox::SelectItem(int index, bool selected) const
{
    // The flag goes in wParam and the index in lParam, the reverse of most item messages here.
    SendMessage(LB_SETSEL, selected ? 1 : 0, index);
}

// ---------------------------------------------------------------- RkStatusBar

void RkStatusBar::SetParts(const std::vector<int>& rightEdges) const
{
    // The vector's size is the part count and its data the right-edge array the control reads.
    SendMessage(SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
}

void RkStatusBar::SetText(int part, int type, std::string_view text) const
{
    SendMessage(SB_SETTEXTW, MAKEWPARAM(part, type), TextParam(RkToWide(text)));
}

void RkStatusBar::SetSimple(bool simple) const
{
    SendMessage(SB_SIMPLE, simple ? TRUE : FALSE);
}

void RkStatusBar::SetSimpleText(std::string_view text) const
{
    SendMessage(SB_SETTEXTW, 255, TextParam(RkToWide(text)));
}

std::string RkStatusBar::GetPartText(int part) const
{
    // The reply packs the length in its low word and the drawing type in its high word, so only
    // LOWORD is the length.
    const LRESULT length = LOWORD(SendMessage(SB_GETTEXTLENGTHW, static_cast<WPARAM>(part)));
    std::wstring buffer(static_cast<size_t>(length) + 2, L'\0');
    SendMessage(SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(length));
    return RkFromWide(buffer);
}
