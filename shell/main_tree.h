#pragma once
// The project tree: the project root, the user's folders and the files. It
// is the only holder of the elements' parent/child arrangement, which
// loading and saving the project walk through Project::ElementTree.

#include "project.h"
#include "rk_image_list.h"
#include "rk_tree_view.h"
#include "settings.h"

namespace NemvoDeveloper {

using ElementItem = RkTreeItemWith<Project::Element*>;

class MainTree : public RkProjectTreeView, public Project::ElementTree {
public:
    MainTree(const Settings& settings, const RkImageList& images) : settings_(settings), images_(images) {}

    Item InstallRoot(Project::Element* root) override;
    Item GetRootItem() const override;
    Item AddChildItem(Item parent, Project::Element* element) override;
    std::vector<Item> GetChildItems(Item item) const override;
    Project::Element* GetElement(Item item) const override;

    // Inserts the element near the selection and selects it.
    void AddElement(Project::Element* element);
    // Shows the root element again (after its name changed).
    void RefreshRoot();
    ElementItem GetSelectedItem() { return ElementItem(GetSelected()); }
    ElementItem GetRoot() { return ElementItem(RkTreeItem(this, TreeView_GetRoot(GetHandle()))); }

protected:
    bool CreatedInternal() override;

private:
    ElementItem ItemOf(Item item) const;
    void SetFromElement(const ElementItem& item, Project::Element* element) const;
    ElementItem InsertElement(const RkTreeItem& parent, HTREEITEM after, Project::Element* element);

    const Settings& settings_;
    RkImageList images_;
};

}  // namespace NemvoDeveloper
