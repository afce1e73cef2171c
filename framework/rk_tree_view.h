#pragma once
// The tree view and its items: an item is the view and a platform item
// handle; the null item has handle 0, the root pseudo-item is TVI_ROOT.

#include "rk_control.h"

#include <string>

class RkTreeView;

class RkTreeItem {
public:
    RkTreeItem() = default;
    RkTreeItem(RkTreeView* view, HTREEITEM handle) : view_(view), handle_(handle) {}

    RkTreeView* GetView() const { return view_; }
    HTREEITEM GetHandle() const { return handle_; }
    bool IsNull() const { return handle_ == nullptr; }
    bool IsRoot() const { return handle_ == TVI_ROOT; }
    bool operator==(const RkTreeItem& other) const { return view_ == other.view_ && handle_ == other.handle_; }

    RkTreeItem GetParent() const { return Next(TVGN_PARENT); }
    RkTreeItem GetFirstChild() const { return Next(TVGN_CHILD); }
    RkTreeItem GetNextSibling() const { return Next(TVGN_NEXT); }
    RkTreeItem GetPreviousSibling() const { return Next(TVGN_PREVIOUS); }

    std::string GetText() const;
    void SetText(std::string_view text) const;
    void SetImage(int image) const;
    void SetSelectedImage(int image) const;
    void SetImages(int image, int selectedImage) const;
    bool IsExpanded() const;
    void SetHasChildren() const;
    void Expand() const;
    void Collapse() const;
    void Toggle() const;
    void Select() const;
    void MakeDropTarget() const;
    void EditLabel() const;
    void SortChildren() const;
    void Delete() const;
    RECT GetRect(bool textOnly) const;
    HIMAGELIST CreateDragImage() const;
    RkTreeItem InsertChild(std::string_view text, int image, int selectedImage, LPARAM value,
                           HTREEITEM insertAfter = TVI_LAST) const;

    // Moves the item with its subtree under newParent (the root when null),
    // after insertAfter, and returns it at its new place. Onto itself or into
    // its own subtree throws RkInvalidOperationException and changes nothing.
    RkTreeItem MoveTo(const RkTreeItem& newParent, HTREEITEM insertAfter = TVI_LAST) const;

protected:
    LPARAM GetParam() const;
    void SetParam(LPARAM value) const;

private:
    RkTreeItem Next(UINT relation) const;
    TVITEMW Read(UINT mask) const;
    void Write(TVITEMW item) const;

    RkTreeView* view_ = nullptr;
    HTREEITEM handle_ = nullptr;
};

// An item whose per-item value, kept in its LPARAM, is a T.
template <class T>
class RkTreeItemWith : public RkTreeItem {
public:
    RkTreeItemWith() = default;
    RkTreeItemWith(const RkTreeItem& item) : RkTreeItem(item) {}
    T GetValue() const { return reinterpret_cast<T>(GetParam()); }
    void SetValue(T value) const { SetParam(reinterpret_cast<LPARAM>(value)); }
};

class RkTreeView : public BasedOnRkWindow<WS_TABSTOP, WS_EX_CLIENTEDGE, RkWindowClassName::TreeView> {
public:
    RkTreeItem GetRoot() { return RkTreeItem(this, TVI_ROOT); }
    RkTreeItem Insert(const RkTreeItem& parent, HTREEITEM insertAfter, std::string_view text, int image,
                      int selectedImage, LPARAM value);
    RkTreeItem GetSelected();
    RkTreeItem GetDropHighlighted();
    void ClearDropHighlight() const;
    void DeleteAll() const;
    int GetItemHeight() const;
    void SetItemHeight(int height) const;
    void EndEditLabelNow(bool cancel) const;
    void SetNormalImageList(HIMAGELIST list) const;
    void SetStateImageList(HIMAGELIST list) const;
    // The item at a client point, or the null item.
    RkTreeItem HitTest(int x, int y);

protected:
    bool CreatedInternal() override;
};
using RkProjectTreeView =
    RkWindowWithStyle<RkTreeView, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS>;
