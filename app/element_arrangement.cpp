#include "element_arrangement.h"

namespace NemvoDeveloper {

Project::ElementTree::Item ElementArrangement::InstallRoot(Project::Element* root)
{
    nodes_.assign(1, Node{root, 0, {}});
    return 0;
}

Project::ElementTree::Item ElementArrangement::AddChildItem(Item parent, Project::Element* element)
{
    nodes_.push_back(Node{element, parent, {}});
    const auto item = static_cast<Item>(nodes_.size() - 1);
    nodes_[static_cast<size_t>(parent)].children.push_back(item);
    return item;
}

// Items are numbered in the order they were added, so every parent comes
// before its children and siblings keep their order; no recursion, however
// deep the folders nest.
void ElementArrangement::CopyTo(Project::ElementTree& tree) const
{
    if (nodes_.empty()) {
        return;
    }
    std::vector<Item> copies;
    copies.reserve(nodes_.size());
    copies.push_back(tree.InstallRoot(nodes_.front().element));
    for (size_t i = 1; i < nodes_.size(); ++i) {
        copies.push_back(tree.AddChildItem(copies[static_cast<size_t>(nodes_[i].parent)], nodes_[i].element));
    }
}

LoadedProject LoadProjectFile(const std::string& path)
{
    LoadedProject loaded{std::make_unique<Project>(), {}};
    loaded.project->SetPath(path);
    loaded.project->Load(loaded.arrangement);
    return loaded;
}

}  // namespace NemvoDeveloper
