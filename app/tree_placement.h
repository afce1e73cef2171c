#pragma once
// Where the project tree puts an element that is added, moved up or down, or
// dropped. The decisions only look at the shape of the tree (parents,
// siblings, which items are folders and which are open), so they are made
// here, apart from the tree window that carries them out.

#include <cstdint>
#include <optional>

namespace NemvoDeveloper {

// What the placement rules need to know of a tree. Items are handles of the
// tree's own choosing; kNoItem stands for "none" (no parent of the root, no
// sibling, no selection).
class TreeShape {
public:
    using Item = std::intptr_t;
    static constexpr Item kNoItem = 0;

    virtual ~TreeShape() = default;
    virtual Item GetRoot() const = 0;
    virtual Item GetParent(Item item) const = 0;
    virtual Item GetNextSibling(Item item) const = 0;
    virtual Item GetPreviousSibling(Item item) const = 0;
    // The item holds a user's folder (the project root is none).
    virtual bool IsFolder(Item item) const = 0;
    virtual bool IsExpanded(Item item) const = 0;
};

// A place in the tree: under parent, first, last, or right after a sibling.
struct Placement {
    enum class Where { First, Last, After };

    TreeShape::Item parent = TreeShape::kNoItem;
    Where where = Where::First;
    TreeShape::Item sibling = TreeShape::kNoItem;  // only for After

    static Placement FirstChildOf(TreeShape::Item parent) { return {parent, Where::First, TreeShape::kNoItem}; }
    static Placement LastChildOf(TreeShape::Item parent) { return {parent, Where::Last, TreeShape::kNoItem}; }
    static Placement After(TreeShape::Item parent, TreeShape::Item sibling) { return {parent, Where::After, sibling}; }
    // Right before the item, under the item's parent.
    static Placement Before(const TreeShape& tree, TreeShape::Item item);

    bool operator==(const Placement&) const = default;
};

// A new element goes into the selected folder (or the root) as its first
// child, or right after a selected file.
Placement PlaceNewElement(const TreeShape& tree, TreeShape::Item selected);

// One step down or up: past the neighbour, into an open neighbouring folder,
// or out of the folder at its end. None when the item stays where it is.
std::optional<Placement> PlaceMovedDown(const TreeShape& tree, TreeShape::Item item);
std::optional<Placement> PlaceMovedUp(const TreeShape& tree, TreeShape::Item item);

// True when the item lies in the subtree of ancestor (ancestor included).
bool IsWithin(const TreeShape& tree, TreeShape::Item item, TreeShape::Item ancestor);

struct DropDecision {
    enum class Kind { Nothing, IntoItself, Move };
    Kind kind = Kind::Nothing;
    Placement placement{};  // only for Move

    bool operator==(const DropDecision&) const = default;
};

// A dragged item dropped onto a target goes into the root or a folder as the
// first child, else right before the target. Onto itself nothing happens;
// into its own subtree it cannot go.
DropDecision DecideDrop(const TreeShape& tree, TreeShape::Item dragged, TreeShape::Item target);

}  // namespace NemvoDeveloper
