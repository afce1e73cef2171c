/*
 * Drives the tree view control through its messages. RkTreeItem pairs the view with an item handle
 * and sends each of its requests to the view; RkTreeView inserts items and answers questions about
 * the whole tree. Item fields go through Read and Write, which add the item handle. Calls whose
 * message reports failure throw the last system error. The control cannot move an item, so MoveTo
 * rebuilds a subtree at its new place and deletes the old one. On creation, the view subclasses
 * its window to change how right double clicks and system keys are handled.
 */
#include "rk_tree_view.h"

#include "rk_exception.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

#include <cstring>
#include <typeinfo>

namespace {

constexpr const char* kRkModule = "rk_tree_view";
// Largest label GetText reads, in wide characters including the terminator; longer labels come
// back cut to fit.
constexpr int kTextBuffer = 16384;

}  // namespace

RkTreeItem RkTreeItem::Next(UINT relation) const
{
    // The root pseudo-item is sent as a null handle. Asking the root for its first child becomes a
    // TVGN_ROOT query, which returns the first top-level item. The root's other relations, and
    // TVGN_PARENT of a top-level item, give the null item, not the root.
    auto next = reinterpret_cast<HTREEITEM>(
        view_->SendMessage(TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(IsRoot() ? nullptr : handle_)));
    if (relation == TVGN_CHILD && IsRoot()) {
        next = reinterpret_cast<HTREEITEM>(view_->SendMessage(TVM_GETNEXTITEM, TVGN_ROOT, 0));
    }
    return RkTreeItem(view_, next);
}

TVITEMW RkTreeItem::Read(UINT mask) const
{
    TVITEMW item{};
    item.mask = mask | TVIF_HANDLE;
    item.hItem = handle_;
    // Every state bit is asked for, so Read(TVIF_STATE) returns the item's full state.
    item.stateMask = static_cast<UINT>(-1);
    if (!view_->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        RK_THROW_LAST_ERROR("TreeView_GetItem");
    }
    return item;
}

void RkTreeItem::Write(TVITEMW item) const
{
    // Callers fill only the mask and the fields they change; the handle is added here.
    item.mask |= TVIF_HANDLE;
    item.hItem = handle_;
    if (!view_->SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        RK_THROW_LAST_ERROR("TreeView_SetItem");
    }
}

std::string RkTreeItem::GetText() const
{
    std::wstring buffer(kTextBuffer, L'\0');
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = handle_;
    item.pszText = buffer.data();
    item.cchTextMax = kTextBuffer;
    if (!view_->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        RK_THROW_LAST_ERROR("TreeView_GetItem");
    }
    // The control may point pszText at its own copy of the text instead of filling the buffer, so
    // the result is read through pszText.
    return RkFromWide(item.pszText);
}

void RkTreeItem::SetText(std::string_view text) const
{
    std::wstring wide = RkToWide(text);
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.pszText = wide.data();
    Write(item);
}

void RkTreeItem::SetImage(int image) const
{
    TVITEMW item{};
    item.mask = TVIF_IMAGE;
    item.iImage = image;
    Write(item);
}

void RkTreeItem::SetSelectedImage(int image) const
{
    TVITEMW item{};
    item.mask = TVIF_SELECTEDIMAGE;
    item.iSelectedImage = image;
    Write(item);
}

void RkTreeItem::SetImages(int image, int selectedImage) const
{
    TVITEMW item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    Write(item);
}

bool RkTreeItem::IsExpanded() const
{
    return (Read(TVIF_STATE).state & TVIS_EXPANDED) != 0;
}

void RkTreeItem::SetHasChildren() const
{
    TVITEMW item{};
    item.mask = TVIF_CHILDREN;
    // Claiming one child makes the expand button show before any child has been inserted.
    item.cChildren = 1;
    Write(item);
}

void RkTreeItem::Expand() const
{
    view_->SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(handle_));
}

void RkTreeItem::Collapse() const
{
    view_->SendMessage(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(handle_));
}

void RkTreeItem::Toggle() const
{
    view_->SendMessage(TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(handle_));
}

void RkTreeItem::Select() const
{
    view_->SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handle_));
}

void RkTreeItem::MakeDropTarget() const
{
    // TVGN_DROPHILITE draws the item as a drop target without changing the selection.
    if (!view_->SendMessage(TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(handle_))) {
        RK_THROW_LAST_ERROR("TreeView_SelectDropTarget");
    }
}

void RkTreeItem::EditLabel() const
{
    // The message returns the label's edit control, or 0 when editing cannot start, for instance
    // when the view lacks TVS_EDITLABELS.
    if (view_->SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(handle_)) == 0) {
        RK_THROW_LAST_ERROR("TreeView_EditLabel");
    }
}

void RkTreeItem::SortChildren() const
{
    if (!view_->SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(handle_))) {
        RK_THROW_LAST_ERROR("TreeView_SortChildren");
    }
}

void RkTreeItem::Delete() const
{
    // Removes the item together with all its descendants; their handles cannot be used afterwards.
    if (!view_->SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(handle_))) {
        RK_THROW_LAST_ERROR("TreeView_DeleteItem");
    }
}

RECT RkTreeItem::GetRect(bool textOnly) const
{
    // The message takes the item handle in the first bytes of the rectangle.
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
    RECT rect{};
    std::memcpy(&rect, &handle_, sizeof(handle_));
    // TRUE asks for the label's rectangle only and FALSE for the item's whole line, both in the
    // view's client coordinates.
    view_->SendMessage(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

HIMAGELIST RkTreeItem::CreateDragImage() const
{
    // The caller owns the returned image list and must destroy it.
    auto list = reinterpret_cast<HIMAGELIST>(view_->SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(handle_)));
    if (list == nullptr) {
        RK_THROW_LAST_ERROR("TreeView_CreateDragImage");
    }
    return list;
}

LPARAM RkTreeItem::GetParam() const
{
    return Read(TVIF_PARAM).lParam;
}

void RkTreeItem::SetParam(LPARAM value) const
{
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.lParam = value;
    Write(item);
}

RkTreeItem RkTreeItem::InsertChild(std::string_view text, int image, int selectedImage, LPARAM value,
                                   HTREEITEM insertAfter) const
{
    // Delegates to the view with this item as the parent. From the root item, the parent handle is
    // TVI_ROOT itself.
    return view_->Insert(*this, insertAfter, text, image, selectedImage, value);
}

RkTreeItem RkTreeItem::MoveTo(const RkTreeItem& newParent, HTREEITEM insertAfter) const
{
    // Both checks run before anything changes, so a throw leaves the tree as it was.
    if (newParent == *this) {
        throw RkInvalidOperationException(typeid(RkTreeItem));
    }
    // The ancestor walk runs only within one view, since a target in another view cannot lie
    // inside this item. It climbs from newParent until it reaches the null parent above a
    // top-level item.
    if (newParent.view_ == view_) {
        for (RkTreeItem above = newParent; !above.IsNull() && !above.IsRoot(); above = above.GetParent()) {
            if (above == *this) {
                throw RkInvalidOperationException(typeid(RkTreeItem));
            }
        }
    }
    // The item is rebuilt rather than moved. Its text, images, state and value go to a new item
    // under the target, each child is moved under that new item in order, and then the original is
    // deleted. Example: A, with children B and C, moved under D. A' is inserted under D, B and
    // then C move under A' with their own subtrees, and A is deleted. Handles to A and its subtree
    // are stale afterwards, so use the returned item.
    const TVITEMW old = Read(TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM);
    const RkTreeItem parent = newParent.IsNull() ? view_->GetRoot() : newParent;
    const RkTreeItem moved = parent.view_->Insert(parent, insertAfter, GetText(), old.iImage, old.iSelectedImage,
                                                  old.lParam);
    TVITEMW state{};
    state.mask = TVIF_STATE;
    state.stateMask = old.stateMask;
    state.state = old.state;
    moved.Write(state);
    for (RkTreeItem child = GetFirstChild(); !child.IsNull();) {
        // The next sibling is taken first because moving the child deletes it.
        const RkTreeItem next = child.GetNextSibling();
        child.MoveTo(moved, TVI_LAST);
        child = next;
    }
    Delete();
    return moved;
}

// ---------------------------------------------------------------- the view

RkTreeItem RkTreeView::Insert(const RkTreeItem& parent, HTREEITEM insertAfter, std::string_view text, int image,
                              int selectedImage, LPARAM value)
{
    std::wstring wide = RkToWide(text);
    TVINSERTSTRUCTW insert{};
    // A null parent means the top level, which is also what the root item's TVI_ROOT handle means.
    insert.hParent = parent.IsNull() ? TVI_ROOT : parent.GetHandle();
    insert.hInsertAfter = insertAfter;
    // State is not set here; MoveTo writes it separately.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = wide.data();
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = value;
    // The wide copy must live until the message returns, because pszText points into it.
    auto handle = reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (handle == nullptr) {
        RK_THROW_LAST_ERROR("TreeView_InsertItem");
    }
    return RkTreeItem(this, handle);
}

RkTreeItem RkTreeView::GetSelected()
{
    // The null item when nothing is selected.
    return RkTreeItem(this, reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

RkTreeItem RkTreeView::GetDropHighlighted()
{
    return RkTreeItem(this, reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
}

void RkTreeView::ClearDropHighlight() const
{
    // A null handle removes the drop highlight from whichever item has it.
    if (!SendMessage(TVM_SELECTITEM, TVGN_DROPHILITE, 0)) {
        RK_THROW_LAST_ERROR("TreeView_SelectDropTarget");
    }
}

void RkTreeView::DeleteAll() const
{
    // TVI_ROOT deletes every item in the view.
    SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

int RkTreeView::GetItemHeight() const
{
    return static_cast<int>(SendMessage(TVM_GETITEMHEIGHT));
}

void RkTreeView::SetItemHeight(int height) const
{
    // A height below one restores the control's default item height.
    SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height));
}

void RkTreeView::EndEditLabelNow(bool cancel) const
{
    // TRUE throws away the typed text; FALSE keeps it as the new label.
    SendMessage(TVM_ENDEDITLABELNOW, cancel ? TRUE : FALSE);
}

void RkTreeView::SetNormalImageList(HIMAGELIST list) const
{
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
}

void RkTreeView::SetStateImageList(HIMAGELIST list) const
{
    SendMessage(TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(list));
}

RkTreeItem RkTreeView::HitTest(int x, int y)
{
    TVHITTESTINFO info{};
    info.pt = POINT{x, y};
    // info.flags, which tells where on the item the point fell, is dropped.
    return RkTreeItem(this, reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))));
}

bool RkTreeView::CreatedInternal()
{
    // A second right click soon after the first on the same item is a double
    // click, which Wine's tree view ignores: the context menu must come all
    // the same, as it does for every right click on Windows.
    Subclass();
    AddMessageHandler(WM_RBUTTONDBLCLK, [this](WPARAM wparam, LPARAM lparam) {
        return WMResult{WMResult::Handled, SendMessage(WM_RBUTTONDOWN, wparam, lparam)};
    });
    // Wine's tree view keeps the system keys to itself, so Alt never opened
    // the window's menus while the tree had the focus; on Windows it hands
    // them on to the default procedure, which is what this does.
    for (const UINT message : {WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR}) {
        // message is captured by value, so each handler passes on its own message. DefWindowProcW
        // goes around the tree's own procedure.
        AddMessageHandler(message, [this, message](WPARAM wparam, LPARAM lparam) {
            return WMResult{WMResult::Handled, ::DefWindowProcW(GetHandle(), message, wparam, lparam)};
        });
    }
    // Returning true lets Create keep the window.
    return true;
}
