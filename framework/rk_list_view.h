/*
 * Declares a wrapper over the platform list-view control in which columns and items are small
 * value objects holding only a pointer to their view and an index, so every read or write goes
 * back to the control. The view inserts and looks up these objects, collects indices by selection,
 * focus or check state, and switches extended styles through one private setter. RkReportListView
 * fixes a report layout with single selection, selection shown always and no sort header.
 */
#pragma once
// The list view: columns and items addressed by index, with byte-string texts.

#include "rk_control.h"

#include <functional>
#include <string>
#include <vector>

class RkListView;

// A column is named only by its position. If a column is inserted or deleted before it, the same
// object then names whatever column has its index.
class RkListViewColumn {
public:
    RkListViewColumn(RkListView* view, int index) : view_(view), index_(index) {}
    int GetIndex() const { return index_; }
    std::string GetText() const;
    void SetText(std::string_view text) const;
    int GetWidth() const;
    void SetWidth(int width) const;

private:
    RkListView* view_;
    int index_;
};

// An item by index; -1 is "none".
class RkListViewItem {
public:
    // The index is stored as given and never checked. Any negative index, not only -1, makes the
    // none item, as IsNone tests index_ < 0.
    RkListViewItem(RkListView* view, int index) : view_(view), index_(index) {}
    int GetIndex() const { return index_; }
    // Callers should test this before using an item that came from a search or a hit test.
    bool IsNone() const { return index_ < 0; }
    std::string GetText(int column = 0) const;
    void SetText(int column, std::string_view text) const;
    LPARAM GetParam() const;
    void SetParam(LPARAM param) const;
    bool IsSelected() const;
    void SetSelected(bool selected) const;
    bool IsFocused() const;
    void SetFocused(bool focused) const;
    bool IsDropHighlighted() const;
    void SetDropHighlighted(bool highlighted) const;
    // Any state image but 1 ("unchecked") counts as checked, also 0 when
    // check boxes were never switched on.
    bool IsChecked() const;
    void SetChecked(bool checked) const;
    void Delete() const;
    void EnsureVisible() const;
    // Selects and focuses the item, then starts editing its label.
    void EditLabel() const;
    HIMAGELIST CreateDragImage(POINT& upperLeft) const;

private:
    UINT GetState(UINT mask) const;
    void SetState(UINT state, UINT mask) const;

    RkListView* view_;
    int index_;
};

class RkListView
    : public BasedOnRkWindow<WS_TABSTOP | LVS_SHAREIMAGELISTS, WS_EX_CLIENTEDGE, RkWindowClassName::ListView> {
public:
    RkListViewColumn InsertColumn(int index, std::string_view text, int width, int alignment = LVCFMT_LEFT);
    int GetColumnCount() const;
    // GetColumn and GetItem build an object for any index without asking the control whether it
    // exists. They are non-const because the objects keep a non-const pointer to this view.
    RkListViewColumn GetColumn(int index) { return RkListViewColumn(this, index); }
    void DeleteColumn(int index) const;
    void DeleteAllColumns() const;

    int GetItemCount() const;
    RkListViewItem InsertItem(std::string_view text);
    RkListViewItem InsertItem(int index, std::string_view text);
    RkListViewItem GetItem(int index) { return RkListViewItem(this, index); }
    void DeleteAllItems() const;

    int GetSelectedCount() const;
    RkListViewItem GetNextSelected(int after = -1);
    RkListViewItem GetNextDropHighlighted(int after = -1);
    std::vector<int> GetSelectedIndices();
    std::vector<int> GetFocusedIndices();
    std::vector<int> GetCheckedIndices();
    // The item at a client point, or none.
    RkListViewItem HitTest(int x, int y);
    void SetSelectionMark(int index) const;

    void SetFullRowSelect(bool on) const { SetExtendedStyle(LVS_EX_FULLROWSELECT, on); }
    void SetGridLines(bool on) const { SetExtendedStyle(LVS_EX_GRIDLINES, on); }
    void SetCheckBoxes(bool on) const { SetExtendedStyle(LVS_EX_CHECKBOXES, on); }
    void SetHeaderDragDrop(bool on) const { SetExtendedStyle(LVS_EX_HEADERDRAGDROP, on); }
    void SetNormalImageList(HIMAGELIST list) const;
    void SetSmallImageList(HIMAGELIST list) const;
    void Arrange() const;

    // Sorts by the items' parameters.
    void Sort(const std::function<int(LPARAM, LPARAM)>& compare) const;

private:
    // Switches one LVS_EX flag on or off. Each of the four Set... helpers above goes through it.
    void SetExtendedStyle(DWORD style, bool on) const;
    std::vector<int> IndicesWhere(const std::function<bool(const RkListViewItem&)>& test);
};
using RkReportListView = RkWindowWithStyle<RkWindowWithStyle<RkListView, LVS_REPORT>,
                                           LVS_NOSORTHEADER | LVS_SHOWSELALWAYS | LVS_SINGLESEL>;
