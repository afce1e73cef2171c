/*
 * Fills the main tool bar from the command table's main-bar slots, giving the external-programs
 * command a drop-down button, then places the structure selector over a wide separator. The bar is
 * subclassed so that WM_COMMAND from the selector is passed on to the parent window.
 */
#include "main_tool_bar.h"

#include "command_ids.h"
#include "command_table.h"

namespace NemvoDeveloper {

using namespace CommandId;

namespace {

// The structure selector sits in the gap after the project settings button.
constexpr size_t kSelectorSlot = 5;
constexpr int kSeparatorWidth = 8;
constexpr int kSelectorGap = 128;
constexpr int kSelectorX = 110;
constexpr int kSelectorY = 2;
constexpr int kSelectorWidth = 120;
constexpr int kSelectorListHeight = 120;

}  // namespace

bool MainToolBar::CreatedInternal()
{
    if (!RkFlatToolBar::CreatedInternal()) {
        return false;
    }
    SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    SetImageList(images_.GetImageList().GetHandle());
    const std::vector<const CommandRow*> slots = SlotsOf(&CommandRow::mainBar);
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        if (const CommandRow* row = slots[slot]) {
            const BYTE style = row->id == kExternalPrograms ? BTNS_DROPDOWN : BTNS_BUTTON;
            AddButton(row->id, SharedImages::IndexOf(row->icon), style);
        } else {
            // Slot 5 widens to 128 pixels to leave room for the 120-pixel selector placed at x
            // 110, a fixed position that holds only while the buttons before it keep their width.
            AddSeparator(slot == kSelectorSlot ? kSelectorGap : kSeparatorWidth);
        }
    }
    // The selector's notifications reach the main frame through the bar.
    Subclass();
    AddMessageHandler(WM_COMMAND, [](WPARAM, LPARAM) { return WMResult{WMResult::PassToParent, 0}; });
    structureSelector_.Create(CreateParameter(this, kStructureSelector));
    // The height includes the opened list, not only the closed control.
    structureSelector_.MoveWindow(kSelectorX, kSelectorY, kSelectorWidth, kSelectorListHeight);
    structureSelector_.Show();
    return true;
}

}  // namespace NemvoDeveloper
