/*
 * Keeps the two external program popups hung in their places in the menus. Rebuild or ShowNone
 * produces new makers. Install then builds each popup, registers its command handler with the
 * owner, hangs it in place of the existing item, and keeps the maker so that the items' record
 * addresses stay valid. Old handler registrations are dropped before new ones are added, and
 * ShowRunningState reapplies the output-program lock after each rebuild.
 */
#include "external_program_menus.h"

#include "squirrel_vm.h"

namespace NemvoDeveloper {

ExternalProgramMenus::ExternalProgramMenus(RkPanel& owner, HBITMAP image, ChooseProgram choose)
    : owner_(owner), image_(image), choose_(std::move(choose))
{
}

void ExternalProgramMenus::Rebuild(SquirrelVM& script)
{
    // Both makers are built before anything is cleared, so a script failure thrown here leaves the
    // current menus and handlers as they were.
    RkSubMenuCommandMaker normal = MakeExternalProgramMenu(script.GetNormalMenuCommandMaker());
    RkSubMenuCommandMaker openFile = MakeExternalProgramMenu(script.GetOpenFileMenuCommandMaker());
    ClearRegistrations();
    Install(normal_, std::move(normal));
    Install(openFile_, std::move(openFile));
    ShowRunningState();
}

void ExternalProgramMenus::ShowNone()
{
    ClearRegistrations();
    Install(normal_, {});
    Install(openFile_, {});
}

void ExternalProgramMenus::Install(Menu& menu, RkSubMenuCommandMaker maker)
{
    // Without a place there is nothing to replace; the maker is not kept either, so no records are
    // held.
    if (!menu.place) {
        return;
    }
    // An empty menu gets a disabled placeholder item carrying no data, instead of an empty popup.
    if (maker.GetElements().empty()) {
        const RkMenu none = RkMenu::CreateCommandPopup();
        none.AppendItem("(なし)", 0).SetEnabled(false);
        Hang(menu, none);
    } else {
        // This runs for each popup the maker creates, nested ones included, so every level gets a
        // handler and is recorded for later removal.
        maker.SetOnCreated([this](RkSubMenuCommand& made) {
            const HMENU popup = made.GetMenu().GetHandle();
            owner_.AddMenuHandler(popup, [this](RkMenuItem item) {
                // Items with zero data, such as separators or the placeholder, carry no program
                // and are ignored.
                if (item.GetData() != 0) {
                    // A copy: the run may outlive the menu it was chosen from.
                    const Settings::ExternalProgram program = ExternalProgramItem::ProgramOf(item);
                    choose_(program);
                }
                return RkWindow::WMResult{RkWindow::WMResult::Handled, 0};
            });
            registered_.push_back(popup);
        });
        Hang(menu, maker.Make().GetMenu());
    }
    // The old popup went with its item; its records may go now.
    menu.maker = std::move(maker);
}

void ExternalProgramMenus::Hang(Menu& menu, const RkMenu& popup)
{
    const RkMenu& parent = menu.place->parent;
    const int position = menu.place->position;
    const RkMenuItem old = parent.GetItem(position);
    const std::string caption = old.GetText();
    const bool enabled = old.IsEnabled();
    // The new popup goes in at the old item's position, which pushes the old item down one place,
    // where it is deleted; its caption and enabled state were read first so the replacement keeps
    // them.
    const RkMenuItem item = parent.InsertSubMenu(position, caption, popup);
    parent.Delete(position + 1);
    item.SetBitmap(image_);
    item.SetEnabled(enabled);
    menu.popup = popup;
}

void ExternalProgramMenus::SetOutputProgramRunning(bool running)
{
    outputProgramRunning_ = running;
    ShowRunningState();
}

void ExternalProgramMenus::ShowRunningState()
{
    for (const Menu* menu : {&normal_, &openFile_}) {
        if (!menu->popup) {
            continue;
        }
        // Only the popup's own top-level items are visited, so items in nested submenus keep their
        // states.
        const int count = menu->popup->GetItemCount();
        for (int position = 0; position < count; ++position) {
            const RkMenuItem item = menu->popup->GetItem(position);
            if (item.GetData() != 0) {
                // While running, an item is disabled exactly when its program uses the output
                // edit; when not running, every visited program item is enabled.
                item.SetEnabled(!outputProgramRunning_ || !ExternalProgramItem::ProgramOf(item).UseOutputEdit);
            }
        }
    }
}

void ExternalProgramMenus::ClearRegistrations()
{
    for (const HMENU popup : registered_) {
        owner_.RemoveMenuHandlers(popup);
    }
    registered_.clear();
}

}  // namespace NemvoDeveloper
