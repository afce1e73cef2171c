/*
 * Checks the list-editing helpers with case tables. ListButtonStatesFor maps an optional selection
 * and a row count to the buttons that are enabled. MoveUp and MoveDown swap an item with its
 * neighbour in place and return where the selection goes. SelectionAfterErase picks the row to
 * select once one is gone. Each table is walked in a loop, and each failure message carries the
 * case's inputs.
 */
#include "list_editing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace NemvoDeveloper;

// One row of the button table: an empty selection means nothing is selected, and expected is
// compared as a whole state.
struct ButtonCase {
    std::optional<size_t> selection;
    size_t count;
    ListButtonStates expected;
};

TEST(ListEditing, ButtonStates)
{
    const ButtonCase cases[] = {
        // Nothing to act on: only adding.
        {std::nullopt, 0, {.up = false, .down = false, .add = true, .edit = false, .remove = false}},
        {std::nullopt, 3, {.up = false, .down = false, .add = true, .edit = false, .remove = false}},
        // The only row can neither go up nor down.
        {0, 1, {.up = false, .down = false, .add = true, .edit = true, .remove = true}},
        {0, 3, {.up = false, .down = true, .add = true, .edit = true, .remove = true}},
        {1, 3, {.up = true, .down = true, .add = true, .edit = true, .remove = true}},
        {2, 3, {.up = true, .down = false, .add = true, .edit = true, .remove = true}},
        // A selection the list no longer has counts as none.
        {3, 3, {.up = false, .down = false, .add = true, .edit = false, .remove = false}},
    };
    for (const ButtonCase& c : cases) {
        const ListButtonStates states = ListButtonStatesFor(c.selection, c.count);
        // The message spells out each flag, so a failing case shows which button differs and not
        // only that the states differ.
        EXPECT_EQ(states, c.expected) << "selection " << (c.selection ? std::to_string(*c.selection) : "none")
                                      << " of " << c.count << ": up " << states.up << " down " << states.down
                                      << " edit " << states.edit << " remove " << states.remove;
    }
}

// Lets one table drive both MoveUp and MoveDown.
enum class Move { kUp, kDown };

struct MoveCase {
    Move move;
    size_t at;
    std::vector<std::string> expected;
    std::optional<size_t> selection;
};

TEST(ListEditing, MovesSwapNeighboursAndFollowTheItem)
{
    // Every case starts from a, b, c. Up at 2 swaps b and c, giving a, c, b, and the selection
    // follows b to 1. Moving the first row up, the last row down, or an index past the end leaves
    // the list alone and returns no selection.
    const MoveCase cases[] = {
        {Move::kUp, 2, {"a", "c", "b"}, 1},
        {Move::kUp, 1, {"b", "a", "c"}, 0},
        {Move::kUp, 0, {"a", "b", "c"}, std::nullopt},
        {Move::kUp, 3, {"a", "b", "c"}, std::nullopt},
        {Move::kDown, 0, {"b", "a", "c"}, 1},
        {Move::kDown, 1, {"a", "c", "b"}, 2},
        {Move::kDown, 2, {"a", "b", "c"}, std::nullopt},
        {Move::kDown, 7, {"a", "b", "c"}, std::nullopt},
    };
    for (const MoveCase& c : cases) {
        // The list is rebuilt for each case, so no move carries into the next one.
        std::vector<std::string> items = {"a", "b", "c"};
        const std::optional<size_t> selection = c.move == Move::kUp ? MoveUp(items, c.at) : MoveDown(items, c.at);
        EXPECT_EQ(items, c.expected) << (c.move == Move::kUp ? "up " : "down ") << c.at;
        EXPECT_EQ(selection, c.selection) << (c.move == Move::kUp ? "up " : "down ") << c.at;
    }
}

// With no rows or one row there is no neighbour, so both moves give no selection and the single
// element stays where it is.
TEST(ListEditing, MovesInListsOfOneAndNone)
{
    std::vector<int> none;
    EXPECT_EQ(MoveUp(none, 0), std::nullopt);
    EXPECT_EQ(MoveDown(none, 0), std::nullopt);
    std::vector<int> one = {7};
    EXPECT_EQ(MoveUp(one, 0), std::nullopt);
    EXPECT_EQ(MoveDown(one, 0), std::nullopt);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(ListEditing, SelectionAfterErase)
{
    struct Case {
        size_t erased;
        size_t count;  // after the erase
        std::optional<size_t> expected;
    };
    // The cases show the rule. The row above the erased one is selected, row 0 if the first row
    // went, and nothing once the list is empty. For example, erasing row 4 of five leaves four
    // rows and selects 3.
    const Case cases[] = {
        {0, 0, std::nullopt},  // the only row went
        {0, 1, 0},             // the first of two: the remaining one
        {1, 1, 0},             // the last of two: the one above
        {2, 4, 1},
        {4, 4, 3},
    };
    for (const Case& c : cases) {
        // count + 1 is printed as the size before the erase.
        EXPECT_EQ(SelectionAfterErase(c.erased, c.count), c.expected) << c.erased << " of " << c.count + 1;
    }
}

}  // namespace
