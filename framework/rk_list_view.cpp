/*
 * Wraps a list-view control through messages sent by the view. RkListViewColumn and RkListViewItem
 * are light handles that hold the view and an index, so they refer to a position, not to a
 * particular item. Text crosses as UTF-16, converted with RkToWide and RkFromWide, and is read
 * through a buffer of kTextBuffer characters. Failures that the control reports by a zero or
 * negative result become exceptions, while several setters ignore the result. The index lists are
 * gathered by scanning every item, and Sort passes a comparison function through the control's
 * callback.
 */
#include "rk_list_view.h"

#include "rk_dispatch.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

namespace {

constexpr const char* kRkModule = "rk_list_view";
// Column and item texts longer than this are cut to this many characters, terminator included.
constexpr int kTextBuffer = 16384;

}  // namespace

// ---------------------------------------------------------------- columns

std::string RkListViewColumn::GetText() const
{
    std::wstring buffer(kTextBuffer, L'\0');
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = buffer.data();
    column.cchTextMax = kTextBuffer;
    if (!view_->SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&column))) {
        RK_THROW_LAST_ERROR("ListView_GetColumn");
    }
    // The text is read up to the first zero, so the unused rest of the buffer is not returned.
    return RkFromWide(column.pszText);
}

void RkListViewColumn::SetText(std::string_view text) const
{
    std::wstring wide = RkToWide(text);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = wide.data();
    if (!view_->SendMessage(LVM_SETCOLUMNW, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&column))) {
        RK_THROW_LAST_ERROR("ListView_SetColumn");
    }
}

int RkListViewColumn::GetWidth() const
{
    return static_cast<int>(view_->SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index_)));
}

void RkListViewColumn::SetWidth(int width) const
{
    view_->SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index_), MAKELPARAM(width, 0));
}

// ---------------------------------------------------------------- items

std::string RkListViewItem::GetText(int column) const
{
    std::wstring buffer(kTextBuffer, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = kTextBuffer;
    // LVM_GETITEMTEXT returns the number of characters copied, so no search for the terminator is
    // needed. iItem is not set because the index travels in WPARAM.
    const LRESULT length = view_->SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&item));
    return RkFromWide(std::wstring_view(buffer.data(), static_cast<size_t>(length)));
}

void RkListViewItem::SetText(int column, std::string_view text) const
{
    std::wstring wide = RkToWide(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    // An iSubItem of 0 sets the item's label; higher values set its column texts.
    view_->SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&item));
}

LPARAM RkListViewItem::GetParam() const
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index_;
    // Here item.iItem selects the row, unlike the text messages, where WPARAM does, and only the
    // LVIF_PARAM part is read back.
    if (!view_->SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        RK_THROW_LAST_ERROR("ListView_GetItem");
    }
    return item.lParam;
}

void RkListViewItem::SetParam(LPARAM param) const
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index_;
    item.lParam = param;
    if (!view_->SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        RK_THROW_LAST_ERROR("ListView_SetItem");
    }
}

UINT RkListViewItem::GetState(UINT mask) const
{
    // Only the bits in the mask are returned, so each query tests one flag or the state-image
    // field.
    return static_cast<UINT>(view_->SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index_), mask));
}

void RkListViewItem::SetState(UINT state, UINT mask) const
{
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    view_->SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&item));
}

bool RkListViewItem::IsSelected() const
{
    return GetState(LVIS_SELECTED) != 0;
}

void RkListViewItem::SetSelected(bool selected) const
{
    SetState(selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool RkListViewItem::IsFocused() const
{
    return GetState(LVIS_FOCUSED) != 0;
}

void RkListViewItem::SetFocused(bool focused) const
{
    SetState(focused ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

bool RkListViewItem::IsDropHighlighted() const
{
    return GetState(LVIS_DROPHILITED) != 0;
}

void RkListViewItem::SetDropHighlighted(bool highlighted) const
{
    SetState(highlighted ? LVIS_DROPHILITED : 0, LVIS_DROPHILITED);
}

bool RkListViewItem::IsChecked() const
{
    return (GetState(LVIS_STATEIMAGEMASK) >> 12) != 1;
}

void RkListViewItem::SetChecked(bool checked) const
{
    // State image 1 is the cleared check box and 2 the checked one. INDEXTOSTATEIMAGEMASK shifts
    // the index into bits 12 to 15, so 2 becomes 0x2000.
    SetState(INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void RkListViewItem::Delete() const
{
    // Items after this one move up by one, so handles that hold their old indices now refer to the
    // following item.
    view_->SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index_));
}

void RkListViewItem::EnsureVisible() const
{
    if (!view_->SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index_), FALSE)) {
        RK_THROW_LAST_ERROR("ListView_EnsureVisible");
    }
}

void RkListViewItem::EditLabel() const
{
    // Label editing needs the view to have the focus and the item to be selected and focused.
    // LVM_EDITLABEL returns the edit control, or null when editing could not start.
    SetState(LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    view_->SetFocus();
    if (view_->SendMessage(LVM_EDITLABELW, static_cast<WPARAM>(index_)) == 0) {
        RK_THROW_LAST_ERROR("ListView_EditLabel");
    }
}

HIMAGELIST RkListViewItem::CreateDragImage(POINT& upperLeft) const
{
    // The control fills upperLeft with the item's upper-left corner in view coordinates. The
    // returned image list is new and belongs to the caller.
    auto list = reinterpret_cast<HIMAGELIST>(
        view_->SendMessage(LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&upperLeft)));
    if (list == nullptr) {
        RK_THROW_LAST_ERROR("ListView_CreateDragImage");
    }
    return list;
}

// ---------------------------------------------------------------- the view

RkListViewColumn RkListView::InsertColumn(int index, std::string_view text, int width, int alignment)
{
    std::wstring wide = RkToWide(text);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = alignment;
    column.cx = width;
    column.pszText = wide.data();
    // The control returns the position it actually used, which can differ from index when index is
    // past the end.
    const LRESULT inserted = SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    if (inserted < 0) {
        RK_THROW_LAST_ERROR("ListView_InsertColumn");
    }
    return RkListViewColumn(this, static_cast<int>(inserted));
}

int RkListView::GetColumnCount() const
{
    // The column count comes from the header control, because the list view has no message for it.
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    const LRESULT count = ::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0);
    if (count < 0) {
        RK_THROW_LAST_ERROR("Header_GetItemCount");
    }
    return static_cast<int>(count);
}

void RkListView::DeleteColumn(int index) const
{
    if (!SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index))) {
        RK_THROW_LAST_ERROR("ListView_DeleteColumn");
    }
}

void RkListView::DeleteAllColumns() const
{
    // Columns are deleted at position 0 until none remain, since each deletion shifts the others
    // down.
    while (GetColumnCount() > 0) {
        DeleteColumn(0);
    }
}

int RkListView::GetItemCount() const
{
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}

RkListViewItem RkListView::InsertItem(std::string_view text)
{
    return InsertItem(GetItemCount(), text);
}

RkListViewItem RkListView::InsertItem(int index, std::string_view text)
{
    std::wstring wide = RkToWide(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = wide.data();
    // The index actually used is returned, because a sorted view may place the item somewhere
    // other than where it was asked.
    const LRESULT inserted = SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (inserted < 0) {
        RK_THROW_LAST_ERROR("ListView_InsertItem");
    }
    return RkListViewItem(this, static_cast<int>(inserted));
}

void RkListView::DeleteAllItems() const
{
    SendMessage(LVM_DELETEALLITEMS);
}

int RkListView::GetSelectedCount() const
{
    return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT));
}

RkListViewItem RkListView::GetNextSelected(int after)
{
    // An after of -1 starts at the first item, and the result holds -1 when no later item matches.
    return RkListViewItem(this, static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(after), LVNI_SELECTED)));
}

RkListViewItem RkListView::GetNextDropHighlighted(int after)
{
    return RkListViewItem(this,
                          static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(after), LVNI_DROPHILITED)));
}

std::vector<int> RkListView::IndicesWhere(const std::function<bool(const RkListViewItem&)>& test)
{
    std::vector<int> indices;
    // The count is taken once, so the test must not add or delete items.
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (test(GetItem(i))) {
            indices.push_back(i);
        }
    }
    return indices;
}

std::vector<int> RkListView::GetSelectedIndices()
{
    return IndicesWhere([](const RkListViewItem& item) { return item.IsSelected(); });
}

std::vector<int> RkListView::GetFocusedIndices()
{
    return IndicesWhere([](const RkListViewItem& item) { return item.IsFocused(); });
}

std::vector<int> RkListView::GetCheckedIndices()
{
    return IndicesWhere([](const RkListViewItem& item) { return item.IsChecked(); });
}

RkListViewItem RkListView::HitTest(int x, int y)
{
    LVHITTESTINFO info{};
    info.pt = POINT{x, y};
    // Coordinates are in the view's client area. When no item is under the point, the handle holds
    // -1.
    return RkListViewItem(this, static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))));
}

void RkListView::SetSelectionMark(int index) const
{
    SendMessage(LVM_SETSELECTIONMARK, 0, index);
}

void RkListView::SetNormalImageList(HIMAGELIST list) const
{
    SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
}

void RkListView::SetSmallImageList(HIMAGELIST list) const
{
    SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list));
}

void RkListView::Arrange() const
{
    SendMessage(LVM_ARRANGE, LVA_DEFAULT);
}

void RkListView::SetExtendedStyle(DWORD style, bool on) const
{
    // The mask is the style itself, so other extended styles stay as they are; for example,
    // on=false with LVS_EX_CHECKBOXES clears only that bit.
    SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, style, on ? style : 0);
}

namespace {

// After a comparison has thrown the order no longer matters: the sort's
// caller receives the exception.
int CALLBACK CompareThroughFunction(LPARAM first, LPARAM second, LPARAM function)
{
    // Once an exception is kept, later comparisons return 0 without calling the function.
    return RkGuardCallback(0, [&] {
        return RkHasKeptException()
                   ? 0
                   : (*reinterpret_cast<const std::function<int(LPARAM, LPARAM)>*>(function))(first, second);
    });
}

}  // namespace

void RkListView::Sort(const std::function<int(LPARAM, LPARAM)>& compare) const
{
    // LVM_SORTITEMS passes each item's LPARAM, as set by SetParam, to the comparison, with the
    // WPARAM address of compare as the callback's third argument. compare stays on the caller's
    // frame for the whole sort, which runs within this call.
    if (!SendMessage(LVM_SORTITEMS, reinterpret_cast<WPARAM>(&compare),
                     reinterpret_cast<LPARAM>(&CompareThroughFunction))) {
        RK_THROW_LAST_ERROR("ListView_SortItems");
    }
}
