/*
 * Backs the project tree view with Project::ElementTree: each tree item handle doubles as an
 * ElementTree::Item, and each item's value points to its element. A private Shape adapter shows
 * the tree to the placement rules, which decide where new, moved and dropped items go; MainTree
 * then inserts or moves the items accordingly. Renaming is limited to folders: during an edit the
 * edit box is subclassed so that only an Enter pressed inside it commits the edit, and the wrapper
 * is dropped when the edit ends.
 */
#include "main_tree.h"

#include "rk_wide_text.h"

namespace NemvoDeveloper {

namespace {

HTREEITEM HandleOf(Project::ElementTree::Item item)
{
    // Items and HTREEITEM are the same handle cast both ways, so a null handle stays null.
    return reinterpret_cast<HTREEITEM>(item);
}

Project::ElementTree::Item ItemFrom(const RkTreeItem& item)
{
    return reinterpret_cast<Project::ElementTree::Item>(item.GetHandle());
}

bool IsDirectory(const Project::Element* element)
{
    // Only Project::Directory elements count as folders; a null element does not.
    return dynamic_cast<const Project::Directory*>(element) != nullptr;
}

}  // namespace

// The tree window as the placement rules see it.
class MainTree::Shape : public TreeShape {
public:
    explicit Shape(MainTree& tree) : tree_(tree) {}

    Item GetRoot() const override { return ItemFrom(tree_.GetRoot()); }
    Item GetParent(Item item) const override { return ItemFrom(At(item).GetParent()); }
    Item GetNextSibling(Item item) const override { return ItemFrom(At(item).GetNextSibling()); }
    Item GetPreviousSibling(Item item) const override { return ItemFrom(At(item).GetPreviousSibling()); }
    bool IsFolder(Item item) const override { return IsDirectory(At(item).GetValue()); }
    bool IsExpanded(Item item) const override { return At(item).IsExpanded(); }

    ElementItem At(Item item) const { return ElementItem(RkTreeItem(&tree_, HandleOf(item))); }

private:
    MainTree& tree_;
};

MainTree::MainTree(const Settings& settings, const RkImageList& sharedImages)
    : settings_(settings), sharedImages_(sharedImages), shape_(std::make_unique<Shape>(*this))
{
}

MainTree::~MainTree() = default;

bool MainTree::CreatedInternal()
{
    // The tree's images are set up before the base class's own creation step.
    images_.emplace(sharedImages_);
    SetNormalImageList(images_->GetList().GetHandle());
    SetItemHeight(GetItemHeight() + 2);
    return RkProjectTreeView::CreatedInternal();
}

ElementItem MainTree::ItemOf(Item item) const
{
    return shape_->At(item);
}

void MainTree::SetFromElement(const ElementItem& item, Project::Element* element)
{
    item.SetValue(element);
    item.SetText(element->GetDisplayName());
    // The image depends on the TreeUseOriginalIcon setting as well as on the element.
    const int image = images_->IndexOf(*element, settings_.TreeUseOriginalIcon);
    item.SetImages(image, image);
}

ElementItem MainTree::InsertElement(const RkTreeItem& parent, HTREEITEM after, Project::Element* element)
{
    // Inserted blank and then filled, so that insertion and refresh share SetFromElement.
    const ElementItem item = Insert(parent, after, "", 0, 0, 0);
    SetFromElement(item, element);
    return item;
}

Project::ElementTree::Item MainTree::InstallRoot(Project::Element* root)
{
    // A rename in progress is cancelled before DeleteAll removes its item.
    CancelRename();
    DeleteAll();
    return ItemFrom(InsertElement(RkTreeView::GetRoot(), TVI_LAST, root));
}

Project::ElementTree::Item MainTree::GetRootItem() const
{
    return reinterpret_cast<Item>(TreeView_GetRoot(GetHandle()));
}

Project::ElementTree::Item MainTree::AddChildItem(Item parent, Project::Element* element)
{
    return ItemFrom(InsertElement(ItemOf(parent), TVI_LAST, element));
}

std::vector<Project::ElementTree::Item> MainTree::GetChildItems(Item item) const
{
    std::vector<Item> children;
    for (RkTreeItem child = ItemOf(item).GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
        children.push_back(ItemFrom(child));
    }
    return children;
}

Project::Element* MainTree::GetElement(Item item) const
{
    return ItemOf(item).GetValue();
}

void MainTree::AddElement(Project::Element* element)
{
    const Placement place = PlaceNewElement(*shape_, ItemFrom(GetSelectedItem()));
    // Where::After puts the element behind the sibling; any other placement puts it first under
    // the parent.
    const HTREEITEM after = place.where == Placement::Where::After ? HandleOf(place.sibling) : TVI_FIRST;
    InsertElement(shape_->At(place.parent), after, element).Select();
}

void MainTree::RefreshRoot()
{
    const ElementItem root = GetRoot();
    if (!root.IsNull()) {
        SetFromElement(root, root.GetValue());
    }
}

// ---------------------------------------------------------------- moving

ElementItem MainTree::MoveItem(const RkTreeItem& item, const Placement& placement)
{
    // TVI_FIRST stays for any placement other than Last or After.
    HTREEITEM after = TVI_FIRST;
    if (placement.where == Placement::Where::Last) {
        after = TVI_LAST;
    } else if (placement.where == Placement::Where::After) {
        after = HandleOf(placement.sibling);
    }
    ElementItem moved;
    // Redraw is held off during the move; MoveTo returns the item at its new place, and that item
    // is selected and returned.
    WithoutRedraw([&] { moved = item.MoveTo(shape_->At(placement.parent), after); });
    moved.Select();
    return moved;
}

void MainTree::MoveSelection(std::optional<Placement> (*place)(const TreeShape&, TreeShape::Item))
{
    CancelRename();
    const ElementItem selected = GetSelectedItem();
    // A nullopt placement leaves the tree unchanged.
    if (const std::optional<Placement> placement = place(*shape_, ItemFrom(selected))) {
        MoveItem(selected, *placement);
    }
}

void MainTree::MoveSelectionDown()
{
    MoveSelection(&PlaceMovedDown);
}

void MainTree::MoveSelectionUp()
{
    MoveSelection(&PlaceMovedUp);
}

DropDecision MainTree::DecideDrop(const RkTreeItem& dragged, const RkTreeItem& target) const
{
    return NemvoDeveloper::DecideDrop(*shape_, ItemFrom(dragged), ItemFrom(target));
}

// ---------------------------------------------------------------- renaming

void MainTree::CancelRename()
{
    if (!renamedItem_.IsNull()) {
        // True cancels the edit, dropping the typed text.
        EndEditLabelNow(true);
    }
}

void MainTree::EditSelectedLabel()
{
    CancelRename();
    const ElementItem selected = GetSelectedItem();
    // Asking the tree to edit anything else would only be refused. Posted:
    // the menu or button that asked may still move the focus, which would
    // end the edit at once.
    if (!selected.IsNull() && IsDirectory(selected.GetValue())) {
        PostMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(selected.GetHandle()));
    }
}

bool MainTree::BeginLabelEdit(const NMTVDISPINFOW& info)
{
    const ElementItem item(RkTreeItem(this, info.item.hItem));
    // False refuses the edit for anything that is not a folder, including edits the tree starts by
    // itself.
    if (!IsDirectory(item.GetValue())) {
        return false;
    }
    renamedItem_ = item;
    enterPressed_ = false;
    auto edit = reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL));
    // The edit control the tree made for this label is wrapped and subclassed so that its key
    // messages can be watched.
    labelEdit_ = std::make_unique<RkExtraordinarilyWindow>(edit, this);
    labelEdit_->Subclass();
    // Only an Enter pressed in the edit counts: the key-up of the Enter that
    // chose the rename from the context menu arrives here too.
    labelEdit_->AddMessageHandler(WM_KEYDOWN, [this](WPARAM key, LPARAM) {
        // Any other key clears the flag, so only an Enter whose key-down reached the edit is acted
        // on.
        enterPressed_ = key == VK_RETURN;
        return WMResult{WMResult::CallDefault, 0};
    });
    labelEdit_->AddMessageHandler(WM_KEYUP, [this](WPARAM key, LPARAM) {
        if (key == VK_RETURN && enterPressed_) {
            // Posted: ending the edit drops this wrapper, which must not
            // happen inside its own handler.
            PostMessage(TVM_ENDEDITLABELNOW, FALSE);
        }
        return WMResult{WMResult::CallDefault, 0};
    });
    return true;
}

bool MainTree::EndLabelEdit(const NMTVDISPINFOW& info)
{
    // The rename state is cleared first, so a later CancelRename does nothing.
    const ElementItem item = renamedItem_;
    renamedItem_ = ElementItem();
    // The edit box gets its own procedure back here, before the tree
    // destroys it.
    labelEdit_.reset();
    // A null text means the edit was cancelled, so nothing changes.
    if (item.IsNull() || info.item.pszText == nullptr || !IsDirectory(item.GetValue())) {
        return false;
    }
    Project::Element* folder = item.GetValue();
    folder->SetText(RkFromWide(info.item.pszText));
    // The label shows the element's display name rather than the raw typed text.
    item.SetText(folder->GetDisplayName());
    return true;
}

}  // namespace NemvoDeveloper
