#pragma once
// The parent/child arrangement of a project's elements held in memory. A
// project is loaded into a fresh Project and one of these first; only when
// the whole file has been read does the program take both over, so a file
// that fails half-way leaves the open project and its tree untouched.

#include "project.h"

#include <memory>
#include <string>
#include <vector>

namespace NemvoDeveloper {

class ElementArrangement : public Project::ElementTree {
public:
    Item InstallRoot(Project::Element* root) override;
    Item GetRootItem() const override { return 0; }
    Item AddChildItem(Item parent, Project::Element* element) override;
    std::vector<Item> GetChildItems(Item item) const override { return NodeAt(item).children; }
    Project::Element* GetElement(Item item) const override { return NodeAt(item).element; }

    // Rebuilds the arrangement in another tree, parents before children.
    void CopyTo(Project::ElementTree& tree) const;

private:
    struct Node {
        Project::Element* element;
        Item parent;
        std::vector<Item> children;
    };

    const Node& NodeAt(Item item) const { return nodes_[static_cast<size_t>(item)]; }

    std::vector<Node> nodes_;
};

// A project file read whole, ready to be taken over.
struct LoadedProject {
    std::unique_ptr<Project> project;
    ElementArrangement arrangement;
};

// Throws what Project::Load throws; nothing outside the result changes.
LoadedProject LoadProjectFile(const std::string& path);

}  // namespace NemvoDeveloper
