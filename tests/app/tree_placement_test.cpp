/*
 * Tests the placement rules of tree_placement.h against a tree built from indented text. The rules
 * are PlaceMovedUp and PlaceMovedDown for one-step moves, PlaceNewElement for new items, and
 * DecideDrop and IsWithin for drag and drop. Each test parses kTree or its own text into a
 * TextTree and asks a rule for a Placement or DropDecision. It applies the result with MoveTo and
 * compares Describe's output, written in the same text format, with the expected tree. Where a
 * rule must refuse, the test checks for an empty optional or a kind other than Move and moves
 * nothing.
 */
#include "tree_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace NemvoDeveloper;
using Item = TreeShape::Item;

// A tree written as text, one item per line, two blanks of indent per
// level: the first line is the root, a name ending in "/" is a closed
// folder, "/+" an open one, anything else a file. Placements are carried
// out on it the way the tree window carries them out.
class TextTree : public TreeShape {
public:
    // Items are numbered from 1 in line order, so item n is nodes_[n - 1] and the first line, item
    // 1, is the root. path holds the item of the latest line at each depth, so the parent of a
    // line at depth d is path[d - 1]. For "    one.c" the indent is 4 and the depth is 2, so the
    // parent is src, the latest line at depth 1.
    explicit TextTree(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        std::vector<Item> path;
        while (std::getline(lines, line)) {
            const size_t indent = line.find_first_not_of(' ');
            const size_t depth = indent / 2;
            std::string name = line.substr(indent);
            Node node;
            if (name.ends_with("/+")) {
                // The braces set name, folder and expanded in that order; parent and children keep
                // their defaults.
                node = {name.substr(0, name.size() - 2), true, true};
            } else if (name.ends_with("/")) {
                node = {name.substr(0, name.size() - 1), true, false};
            } else {
                node.name = name;
            }
            node.parent = depth == 0 ? kNoItem : path[depth - 1];
            // The node is copied into nodes_ before its number is taken, so the new size is its
            // item number.
            nodes_.push_back(node);
            const Item item = static_cast<Item>(nodes_.size());
            if (node.parent != kNoItem) {
                At(node.parent).children.push_back(item);
            }
            // Cuts path to this line's depth and records the line there, so the following lines
            // one level deeper take it as their parent.
            path.resize(depth);
            path.push_back(item);
        }
    }

    Item GetRoot() const override { return 1; }
    Item GetParent(Item item) const override { return At(item).parent; }
    Item GetNextSibling(Item item) const override { return Sibling(item, +1); }
    Item GetPreviousSibling(Item item) const override { return Sibling(item, -1); }
    bool IsFolder(Item item) const override { return At(item).folder; }
    bool IsExpanded(Item item) const override { return At(item).expanded; }

    // Searches the names as stored, with folders lacking their "/" or "/+"; the first match wins,
    // and a missing name fails the test and yields kNoItem.
    Item Find(const std::string& name) const
    {
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].name == name) {
                return static_cast<Item>(i + 1);
            }
        }
        ADD_FAILURE() << "no item " << name;
        return kNoItem;
    }

    // Puts the item under placement.parent: First at the front, After right behind
    // placement.sibling, any other value at the end.
    void MoveTo(Item item, const Placement& placement)
    {
        std::vector<Item>& old = At(At(item).parent).children;
        std::vector<Item>& target = At(placement.parent).children;
        // The window inserts the copy first and removes the original after.
        auto position = target.end();
        if (placement.where == Placement::Where::First) {
            position = target.begin();
        } else if (placement.where == Placement::Where::After) {
            position = std::find(target.begin(), target.end(), placement.sibling) + 1;
        }
        // Within one folder, old and target are the same vector, and the negated item acts as a
        // marker so the erase finds the original and not the copy. Example: moving one.c after
        // two.c turns one.c two.c three.c into one.c two.c -one.c three.c, then two.c -one.c
        // three.c, and the next line restores the marker to one.c.
        target.insert(position, -item);
        old.erase(std::find(old.begin(), old.end(), item));
        *std::find(target.begin(), target.end(), -item) = item;
        // Item numbers never change in a move, so Find keeps working on a moved tree.
        At(item).parent = placement.parent;
    }

    std::string Describe() const { return Describe(GetRoot(), 0); }

private:
    struct Node {
        std::string name;
        bool folder = false;
        bool expanded = false;
        Item parent = kNoItem;
        std::vector<Item> children;
    };

    // The item must be a real item numbered from 1; it maps directly to an index into nodes_.
    Node& At(Item item) { return nodes_[static_cast<size_t>(item - 1)]; }
    const Node& At(Item item) const { return nodes_[static_cast<size_t>(item - 1)]; }

    // Returns the neighbour step places away in the parent's child list, or kNoItem for the root
    // or for a step past either end.
    Item Sibling(Item item, int step) const
    {
        if (At(item).parent == kNoItem) {
            return kNoItem;
        }
        const std::vector<Item>& siblings = At(At(item).parent).children;
        const auto at = std::find(siblings.begin(), siblings.end(), item) - siblings.begin() + step;
        return at < 0 || at >= static_cast<long>(siblings.size()) ? kNoItem : siblings[static_cast<size_t>(at)];
    }

    // Writes the subtree in the constructor's text format: two blanks per depth, "/" for folders
    // and "+" for open ones. This lets results compare directly with strings written like kTree.
    std::string Describe(Item item, size_t depth) const
    {
        const Node& node = At(item);
        std::string text = std::string(depth * 2, ' ') + node.name + (node.folder ? "/" : "") +
                           (node.expanded ? "+" : "") + "\n";
        for (const Item child : node.children) {
            text += Describe(child, depth + 1);
        }
        return text;
    }

    std::vector<Node> nodes_;
};

// project
//   a.c
//   src/+          open, three files
//     one.c
//     two.c
//     three.c
//   lib/           closed, one file
//     x.c
//   empty/+
//   b.c
const std::string kTree =
    "project\n  a.c\n  src/+\n    one.c\n    two.c\n    three.c\n  lib/\n    x.c\n  empty/+\n  b.c\n";

// item is looked up with Find, and down chooses PlaceMovedDown over PlaceMovedUp.
struct MoveCase {
    const char* what;
    const char* item;
    bool down;
    const char* expected;  // nullptr: the item stays
};

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, MovesOneStep)
{
    const MoveCase& c = GetParam();
    TextTree tree(kTree);
    const Item item = tree.Find(c.item);
    const std::optional<Placement> placement = c.down ? PlaceMovedDown(tree, item) : PlaceMovedUp(tree, item);
    if (c.expected == nullptr) {
        EXPECT_FALSE(placement.has_value());
        return;
    }
    ASSERT_TRUE(placement.has_value());
    tree.MoveTo(item, *placement);
    EXPECT_EQ(tree.Describe(), c.expected);
}

// A step down passes a next sibling that is a file or a closed folder, and enters an open folder,
// even an empty one, as its first child. A last child steps down out of its folder to right after
// it. A step up mirrors this and enters an open folder as its last child. The root and the root's
// first or last child have no step in that direction.
INSTANTIATE_TEST_SUITE_P(
    TreePlacement, MoveTest,
    ::testing::Values(
        MoveCase{"down past a file", "one.c", true,
                 "project\n  a.c\n  src/+\n    two.c\n    one.c\n    three.c\n  lib/\n    x.c\n  empty/+\n  b.c\n"},
        MoveCase{"down into an open folder as its first child", "a.c", true,
                 "project\n  src/+\n    a.c\n    one.c\n    two.c\n    three.c\n  lib/\n    x.c\n  empty/+\n  b.c\n"},
        MoveCase{"down out of a folder at its end, right after it", "three.c", true,
                 "project\n  a.c\n  src/+\n    one.c\n    two.c\n  three.c\n  lib/\n    x.c\n  empty/+\n  b.c\n"},
        MoveCase{"down over a closed folder", "src", true,
                 "project\n  a.c\n  lib/\n    x.c\n  src/+\n    one.c\n    two.c\n    three.c\n  empty/+\n  b.c\n"},
        MoveCase{"down out of a closed folder", "x.c", true,
                 "project\n  a.c\n  src/+\n    one.c\n    two.c\n    three.c\n  lib/\n  x.c\n  empty/+\n  b.c\n"},
        MoveCase{"down into an open empty folder", "lib", true,
                 "project\n  a.c\n  src/+\n    one.c\n    two.c\n    three.c\n  empty/+\n    lib/\n      x.c\n  b.c\n"},
        MoveCase{"down, last child of the root stays", "b.c", true, nullptr},
        MoveCase{"down, the root stays", "project", true, nullptr},
        MoveCase{"up past a file", "two.c", false,
                 "project\n  a.c\n  src/+\n    two.c\n    one.c\n    three.c\n  lib/\n    x.c\n  empty/+\n  b.c\n"},
        MoveCase{"up out of a folder at its start, right before it", "one.c", false,
                 "project\n  a.c\n  one.c\n  src/+\n    two.c\n    three.c\n  lib/\n    x.c\n  empty/+\n  b.c\n"},
        MoveCase{"up into an open folder as its last child", "lib", false,
                 "project\n  a.c\n  src/+\n    one.c\n    two.c\n    three.c\n    lib/\n      x.c\n  empty/+\n  b.c\n"},
        MoveCase{"up into an open empty folder", "b.c", false,
                 "project\n  a.c\n  src/+\n    one.c\n    two.c\n    three.c\n  lib/\n    x.c\n  empty/+\n    b.c\n"},
        MoveCase{"up past a closed folder", "empty", false,
                 "project\n  a.c\n  src/+\n    one.c\n    two.c\n    three.c\n  empty/+\n  lib/\n    x.c\n  b.c\n"},
        MoveCase{"up, first child of the root stays", "a.c", false, nullptr},
        MoveCase{"up, the root stays", "project", false, nullptr}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character of what becomes "_".
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                        '_');
        return name;
    });

TEST(TreePlacement, MovingUpUndoesMovingDownInsideOneFolder)
{
    TextTree tree(kTree);
    const Item item = tree.Find("one.c");
    tree.MoveTo(item, *PlaceMovedDown(tree, item));
    tree.MoveTo(item, *PlaceMovedUp(tree, item));
    EXPECT_EQ(tree.Describe(), kTree);
}

// With no selection or with the root selected, the new element goes first under the root. A
// selected folder, even the closed lib, gets it as its first child. A selected file gets it right
// after itself under its own parent.
TEST(TreePlacement, NewElementsGoIntoTheSelectedFolderOrAfterTheSelectedFile)
{
    TextTree tree(kTree);
    const Item root = tree.GetRoot();
    EXPECT_EQ(PlaceNewElement(tree, TreeShape::kNoItem), Placement::FirstChildOf(root));
    EXPECT_EQ(PlaceNewElement(tree, root), Placement::FirstChildOf(root));
    EXPECT_EQ(PlaceNewElement(tree, tree.Find("lib")), Placement::FirstChildOf(tree.Find("lib")));
    EXPECT_EQ(PlaceNewElement(tree, tree.Find("two.c")), Placement::After(tree.Find("src"), tree.Find("two.c")));
    EXPECT_EQ(PlaceNewElement(tree, tree.Find("b.c")), Placement::After(root, tree.Find("b.c")));
}

// expected is only read when the decision is Move.
struct DropCase {
    const char* dragged;
    const char* target;
    DropDecision::Kind kind;
    const char* expected;  // the tree after a move
};

class DropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropTest, DecidesWhereADroppedItemGoes)
{
    const DropCase& c = GetParam();
    TextTree tree(kTree);
    const Item dragged = tree.Find(c.dragged);
    const DropDecision decision = DecideDrop(tree, dragged, tree.Find(c.target));
    ASSERT_EQ(decision.kind, c.kind);
    if (decision.kind == DropDecision::Kind::Move) {
        tree.MoveTo(dragged, decision.placement);
        EXPECT_EQ(tree.Describe(), c.expected);
    }
}

// Dropping on a folder, open or closed, or on the root makes the dragged item its first child.
// Dropping on a file puts the item right before that file, so one.c dropped on two.c leaves kTree
// unchanged; this case also takes MoveTo's path where source and target lists are the same. A
// folder dropped inside itself is IntoItself, while lib dropped on lib is Nothing.
INSTANTIATE_TEST_SUITE_P(
    TreePlacement, DropTest,
    ::testing::Values(
        DropCase{"a.c", "lib", DropDecision::Kind::Move,
                 "project\n  src/+\n    one.c\n    two.c\n    three.c\n  lib/\n    a.c\n    x.c\n  empty/+\n  b.c\n"},
        DropCase{"x.c", "project", DropDecision::Kind::Move,
                 "project\n  x.c\n  a.c\n  src/+\n    one.c\n    two.c\n    three.c\n  lib/\n  empty/+\n  b.c\n"},
        DropCase{"b.c", "two.c", DropDecision::Kind::Move,
                 "project\n  a.c\n  src/+\n    one.c\n    b.c\n    two.c\n    three.c\n  lib/\n    x.c\n  empty/+\n"},
        DropCase{"one.c", "two.c", DropDecision::Kind::Move, kTree.c_str()},
        DropCase{"src", "empty", DropDecision::Kind::Move,
                 "project\n  a.c\n  lib/\n    x.c\n  empty/+\n    src/+\n      one.c\n      two.c\n      three.c\n  b.c\n"},
        DropCase{"src", "two.c", DropDecision::Kind::IntoItself, nullptr},
        DropCase{"project", "lib", DropDecision::Kind::IntoItself, nullptr},
        DropCase{"lib", "lib", DropDecision::Kind::Nothing, nullptr}));

// A missing target or a missing dragged item each give Nothing.
TEST(TreePlacement, NothingToDropWithoutATargetOrADraggedItem)
{
    TextTree tree(kTree);
    EXPECT_EQ(DecideDrop(tree, tree.Find("a.c"), TreeShape::kNoItem).kind, DropDecision::Kind::Nothing);
    EXPECT_EQ(DecideDrop(tree, TreeShape::kNoItem, tree.Find("lib")).kind, DropDecision::Kind::Nothing);
}

TEST(TreePlacement, NestedFolderIsWithinItsAncestorsOnly)
{
    TextTree tree("project\n  a/+\n    b/+\n      c.c\n  d/\n");
    EXPECT_TRUE(IsWithin(tree, tree.Find("c.c"), tree.Find("a")));
    EXPECT_TRUE(IsWithin(tree, tree.Find("b"), tree.Find("b")));
    EXPECT_FALSE(IsWithin(tree, tree.Find("a"), tree.Find("b")));
    EXPECT_FALSE(IsWithin(tree, tree.Find("c.c"), tree.Find("d")));
    EXPECT_EQ(DecideDrop(tree, tree.Find("a"), tree.Find("c.c")).kind, DropDecision::Kind::IntoItself);
}

}  // namespace
