#pragma once
// An element tree held in memory, standing in for the project tree window.

#include "project.h"

#include <string>
#include <vector>

namespace NemvoDeveloper::Test {

class MemoryElementTree : public Project::ElementTree {
public:
    Item InstallRoot(Project::Element* root) override
    {
        nodes_.assign(1, Node{root, {}});
        return 0;
    }
    Item GetRootItem() const override { return 0; }
    Item AddChildItem(Item parent, Project::Element* element) override
    {
        nodes_.push_back(Node{element, {}});
        const Item item = static_cast<Item>(nodes_.size() - 1);
        nodes_[static_cast<size_t>(parent)].children.push_back(item);
        return item;
    }
    std::vector<Item> GetChildItems(Item item) const override { return nodes_[static_cast<size_t>(item)].children; }
    Project::Element* GetElement(Item item) const override { return nodes_[static_cast<size_t>(item)].element; }

    // Takes back the last AddChildItem under the parent.
    void RemoveLastChild(Item parent, Item child)
    {
        nodes_[static_cast<size_t>(parent)].children.pop_back();
        nodes_.erase(nodes_.begin() + child);
    }

    size_t Size() const { return nodes_.size(); }

    // The tree as text: one line per item below the root, indented by depth.
    std::string Describe() const { return Describe(0, 0); }

private:
    struct Node {
        Project::Element* element;
        std::vector<Item> children;
    };

    std::string Describe(Item item, int depth) const
    {
        std::string text;
        for (const Item child : GetChildItems(item)) {
            text += std::string(static_cast<size_t>(depth) * 2, ' ') + GetElement(child)->GetDisplayName() + "\n";
            text += Describe(child, depth + 1);
        }
        return text;
    }

    std::vector<Node> nodes_;
};

}  // namespace NemvoDeveloper::Test
