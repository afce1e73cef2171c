/*
 * Turns add, move and drop requests into a Placement, using only parent, sibling, folder and
 * expanded queries on a TreeShape. A Placement has no "before" form, so Before is built from After
 * or FirstChildOf, and the move-up and drop rules rely on it. DecideDrop uses IsWithin to refuse a
 * drop into the dragged item's own subtree.
 */
#include "tree_placement.h"

namespace NemvoDeveloper {

Placement Placement::Before(const TreeShape& tree, TreeShape::Item item)
{
    const TreeShape::Item parent = tree.GetParent(item);
    const TreeShape::Item previous = tree.GetPreviousSibling(item);
    // With no previous sibling the item is first, so the spot before it is the parent's first
    // place; otherwise it is the spot right after the previous sibling.
    return previous == TreeShape::kNoItem ? FirstChildOf(parent) : After(parent, previous);
}

Placement PlaceNewElement(const TreeShape& tree, TreeShape::Item selected)
{
    if (selected == TreeShape::kNoItem || selected == tree.GetRoot()) {
        return Placement::FirstChildOf(tree.GetRoot());
    }
    if (tree.IsFolder(selected)) {
        return Placement::FirstChildOf(selected);
    }
    return Placement::After(tree.GetParent(selected), selected);
}

std::optional<Placement> PlaceMovedDown(const TreeShape& tree, TreeShape::Item item)
{
    if (item == TreeShape::kNoItem || item == tree.GetRoot()) {
        return std::nullopt;
    }
    const TreeShape::Item parent = tree.GetParent(item);
    const TreeShape::Item next = tree.GetNextSibling(item);
    // At the end of its folder the item leaves that folder and goes right after it, one level up.
    // At the end of the root it cannot move, so the result is none.
    if (next == TreeShape::kNoItem) {
        if (parent == tree.GetRoot()) {
            return std::nullopt;
        }
        return Placement::After(tree.GetParent(parent), parent);
    }
    // An open folder below is entered as its first child; a closed one is stepped over like a
    // file.
    if (tree.IsFolder(next) && tree.IsExpanded(next)) {
        return Placement::FirstChildOf(next);
    }
    return Placement::After(parent, next);
}

std::optional<Placement> PlaceMovedUp(const TreeShape& tree, TreeShape::Item item)
{
    if (item == TreeShape::kNoItem || item == tree.GetRoot()) {
        return std::nullopt;
    }
    const TreeShape::Item parent = tree.GetParent(item);
    const TreeShape::Item previous = tree.GetPreviousSibling(item);
    if (previous == TreeShape::kNoItem) {
        if (parent == tree.GetRoot()) {
            return std::nullopt;
        }
        // At the top of its folder the item goes right before that folder, one level up.
        return Placement::Before(tree, parent);
    }
    if (tree.IsFolder(previous) && tree.IsExpanded(previous)) {
        return Placement::LastChildOf(previous);
    }
    return Placement::Before(tree, previous);
}

bool IsWithin(const TreeShape& tree, TreeShape::Item item, TreeShape::Item ancestor)
{
    for (TreeShape::Item above = item; above != TreeShape::kNoItem; above = tree.GetParent(above)) {
        if (above == ancestor) {
            return true;
        }
    }
    return false;
}

DropDecision DecideDrop(const TreeShape& tree, TreeShape::Item dragged, TreeShape::Item target)
{
    if (target == TreeShape::kNoItem || dragged == TreeShape::kNoItem || target == dragged) {
        return {};
    }
    if (IsWithin(tree, target, dragged)) {
        return {DropDecision::Kind::IntoItself, {}};
    }
    if (target == tree.GetRoot() || tree.IsFolder(target)) {
        return {DropDecision::Kind::Move, Placement::FirstChildOf(target)};
    }
    return {DropDecision::Kind::Move, Placement::Before(tree, target)};
}

}  // namespace NemvoDeveloper
