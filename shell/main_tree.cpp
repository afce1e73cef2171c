#include "main_tree.h"

#include "element_icon.h"

namespace NemvoDeveloper {

namespace {

HTREEITEM HandleOf(Project::ElementTree::Item item)
{
    return reinterpret_cast<HTREEITEM>(item);
}

Project::ElementTree::Item ItemFrom(const RkTreeItem& item)
{
    return reinterpret_cast<Project::ElementTree::Item>(item.GetHandle());
}

}  // namespace

bool MainTree::CreatedInternal()
{
    SetNormalImageList(images_.GetHandle());
    SetItemHeight(GetItemHeight() + 2);
    return RkProjectTreeView::CreatedInternal();
}

ElementItem MainTree::ItemOf(Item item) const
{
    return ElementItem(RkTreeItem(const_cast<MainTree*>(this), HandleOf(item)));
}

void MainTree::SetFromElement(const ElementItem& item, Project::Element* element) const
{
    item.SetValue(element);
    item.SetText(element->GetDisplayName());
    const int image = GetElementImageIndex(*element, settings_.TreeUseOriginalIcon, 0);
    item.SetImages(image, image);
}

ElementItem MainTree::InsertElement(const RkTreeItem& parent, HTREEITEM after, Project::Element* element)
{
    const ElementItem item = Insert(parent, after, "", 0, 0, 0);
    SetFromElement(item, element);
    return item;
}

Project::ElementTree::Item MainTree::InstallRoot(Project::Element* root)
{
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
    const ElementItem selected = GetSelectedItem();
    const ElementItem root = GetRoot();
    ElementItem added;
    if (selected.IsNull() || selected == root) {
        added = InsertElement(root, TVI_FIRST, element);
    } else if (dynamic_cast<Project::Directory*>(selected.GetValue()) != nullptr) {
        added = InsertElement(selected, TVI_FIRST, element);
    } else {
        added = InsertElement(selected.GetParent(), selected.GetHandle(), element);
    }
    added.Select();
}

void MainTree::RefreshRoot()
{
    const ElementItem root = GetRoot();
    if (!root.IsNull()) {
        SetFromElement(root, root.GetValue());
    }
}

}  // namespace NemvoDeveloper
