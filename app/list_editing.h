#pragma once
// The rules of a list that the user edits one selected row at a time: which
// buttons can be used, and where the selection goes after a move or a
// deletion. The external programs of the settings are such a list.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace NemvoDeveloper {

struct ListButtonStates {
    bool up = false;
    bool down = false;
    bool add = true;
    bool edit = false;
    bool remove = false;

    bool operator==(const ListButtonStates&) const = default;
};

// The buttons for a list of count rows with the given row selected, if any.
ListButtonStates ListButtonStatesFor(std::optional<size_t> selection, size_t count);

// Swaps the item with its upper neighbour. Returns the row that then holds
// it, or nothing (and the list unchanged) when it is first or beyond the end.
template <class T>
std::optional<size_t> MoveUp(std::vector<T>& items, size_t at)
{
    if (at == 0 || at >= items.size()) {
        return std::nullopt;
    }
    std::swap(items[at - 1], items[at]);
    return at - 1;
}

// Swaps the item with its lower neighbour, as MoveUp.
template <class T>
std::optional<size_t> MoveDown(std::vector<T>& items, size_t at)
{
    if (at + 1 >= items.size()) {
        return std::nullopt;
    }
    std::swap(items[at], items[at + 1]);
    return at + 1;
}

// The row to select after row `erased` went from a list that now has count
// rows: the one above it, the first when it was the first, none when the
// list is empty.
std::optional<size_t> SelectionAfterErase(size_t erased, size_t count);

}  // namespace NemvoDeveloper
