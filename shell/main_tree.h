#pragma once
// The project tree: the project root, the user's folders and the files. It
// is the only holder of the elements' parent/child arrangement, which
// loading and saving the project walk through Project::ElementTree.

#include "project.h"
#include "rk_image_list.h"
#include "rk_tree_view.h"
#include "settings.h"
#include "tree_images.h"
#include "tree_placement.h"

#include <memory>
#include <optional>

namespace NemvoDeveloper {

using ElementItem = RkTreeItemWith<Project::Element*>;

class MainTree : public RkProjectTreeView, public Project::ElementTree {
public:
    MainTree(const Settings& settings, const RkImageList& sharedImages);
    ~MainTree() override;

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

    // One step down or up (see tree_placement.h); a running rename ends
    // cancelled first.
    void MoveSelectionDown();
    void MoveSelectionUp();
    // Starts renaming the selected folder.
    void EditSelectedLabel();
    // Ends a running rename, dropping what was typed.
    void CancelRename();

    // The tree's label-edit notifications. Only folders can be renamed:
    // false refuses the edit. The end answers true when a folder got its new
    // name (the empty one too).
    bool BeginLabelEdit(const NMTVDISPINFOW& info);
    bool EndLabelEdit(const NMTVDISPINFOW& info);

    // What a drop of the item onto the target means; a Move is carried out
    // by MoveItem.
    DropDecision DecideDrop(const RkTreeItem& dragged, const RkTreeItem& target) const;
    // Moves the item with its subtree to the place and selects it there.
    ElementItem MoveItem(const RkTreeItem& item, const Placement& placement);

protected:
    bool CreatedInternal() override;

private:
    class Shape;

    ElementItem ItemOf(Item item) const;
    void SetFromElement(const ElementItem& item, Project::Element* element);
    ElementItem InsertElement(const RkTreeItem& parent, HTREEITEM after, Project::Element* element);
    void MoveSelection(std::optional<Placement> (*place)(const TreeShape&, TreeShape::Item));

    const Settings& settings_;
    RkImageList sharedImages_;
    std::optional<TreeImages> images_;
    std::unique_ptr<Shape> shape_;
    // The item being renamed, and its edit box taken over for the Enter key.
    ElementItem renamedItem_;
    std::unique_ptr<RkExtraordinarilyWindow> labelEdit_;
    bool enterPressed_ = false;
};

}  // namespace NemvoDeveloper
