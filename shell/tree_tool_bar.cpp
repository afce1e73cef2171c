/*
 * Fills the tree tool bar once its window exists: it sets the shared image list and adds one item
 * per tree-bar slot of the command table.
 */
#include "tree_tool_bar.h"

#include "command_table.h"

namespace NemvoDeveloper {

bool TreeToolBar::CreatedInternal()
{
    // When the base class fails to finish creation, nothing is added and the failure is passed on.
    if (!RkFlatToolBar::CreatedInternal()) {
        return false;
    }
    SetImageList(images_.GetImageList().GetHandle());
    constexpr int kSeparatorWidth = 8;
    // A null row marks a gap between groups and becomes a separator of kSeparatorWidth; each other
    // row becomes a button with its command id and its shared image index.
    for (const CommandRow* row : SlotsOf(&CommandRow::treeBar)) {
        row != nullptr ? static_cast<void>(AddButton(row->id, SharedImages::IndexOf(row->icon)))
                       : static_cast<void>(AddSeparator(kSeparatorWidth));
    }
    return true;
}

}  // namespace NemvoDeveloper
