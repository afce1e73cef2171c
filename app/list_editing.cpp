/*
 * The rules for editing a list one selected row at a time: which buttons the selection allows, and
 * where the selection lands after a row is deleted.
 */
#include "list_editing.h"

namespace NemvoDeveloper {

ListButtonStates ListButtonStatesFor(std::optional<size_t> selection, size_t count)
{
    // A selection at or past count counts as none, so only Add is on, as with no selection.
    const bool selected = selection.has_value() && *selection < count;
    return {
        .up = selected && *selection != 0,
        .down = selected && *selection + 1 != count,
        .add = true,
        .edit = selected,
        .remove = selected,
    };
}

std::optional<size_t> SelectionAfterErase(size_t erased, size_t count)
{
    if (count == 0) {
        return std::nullopt;
    }
    // For example, erasing row 3 leaves 5 rows and selects row 2; erasing row 0 selects row 0.
    const size_t above = erased == 0 ? 0 : erased - 1;
    // Clamped to the new last row: erasing row 5 when 2 rows are left gives 4, and that becomes 1.
    return above < count ? above : count - 1;
}

}  // namespace NemvoDeveloper
