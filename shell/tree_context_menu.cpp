/*
 * Builds the popup from the command table's context-menu slots in order, putting the
 * external-program submenu at kExternalProgramsPosition and a separator in each empty slot. It
 * keeps every command item by id for FindCommand.
 */
#include "tree_context_menu.h"

#include "command_table.h"
#include "icon_ids.h"

namespace NemvoDeveloper {

TreeContextMenu::TreeContextMenu(const SharedImages& images) : menu_(RkMenu::CreatePopup())
{
    const std::vector<const CommandRow*> slots = SlotsOf(&CommandRow::contextMenu, kExternalProgramsPosition + 1);
    for (int slot = 0; slot < static_cast<int>(slots.size()); ++slot) {
        const CommandRow* row = slots[static_cast<size_t>(slot)];
        // This position gets the submenu whatever its row holds, so GetExternalProgramItem finds
        // the submenu by index.
        if (slot == kExternalProgramsPosition) {
            menu_.AppendSubMenu("外部プログラムで開く(&P)", RkMenu::CreatePopup())
                .SetBitmap(images.GetBitmap(ND_ICON_EXTERNAL_PROGRAM).GetHandle());
        } else if (row == nullptr) {
            menu_.AppendSeparator();
        } else {
            const RkMenuItem item = menu_.AppendItem(MenuCaption(*row), static_cast<UINT>(row->id));
            if (row->icon != 0) {
                item.SetBitmap(images.GetBitmap(row->icon).GetHandle());
            }
            commandItems_.emplace(row->id, item);
        }
    }
}

std::optional<RkMenuItem> TreeContextMenu::FindCommand(int command) const
{
    const auto found = commandItems_.find(command);
    // Empty for a command the menu does not carry.
    return found == commandItems_.end() ? std::nullopt : std::optional<RkMenuItem>(found->second);
}

}  // namespace NemvoDeveloper
