/*
 * Builds the menu bar from a fixed table of popups and submenus merged with the command table's
 * rows. The constructor appends each top-level popup, and Build recurses through the table: for
 * one menu it places the table's children at their slots, asks SlotsOf for the command rows, and
 * fills each slot with a submenu, a command or a separator. Along the way it records each built
 * menu, the item holding each submenu, each command's item and the submenu items that need a
 * project, and the lookups answer from these afterwards.
 */
#include "main_menu.h"

#include "exception.h"
#include "icon_ids.h"

#include <algorithm>

namespace NemvoDeveloper {

namespace {

// The menu bar's own entries: its popups and the submenus inside them.
struct SubMenu {
    MenuId id;
    MenuId parent;  // kNone: a popup of the bar
    // The position among the parent's slots; when a command row shares that slot, the submenu
    // takes it.
    int slot;
    const char* caption;
    int icon = 0;
    // The item holding this submenu is collected into projectItems_.
    bool needsProject = false;
    // Its items are told by position: the main frame fills it at run time.
    bool byPosition = false;
};

// SlotOf reports the slot from here, while the constructor appends the bar's popups in table
// order, so the bar's slots must follow their order in this table.
constexpr SubMenu kSubMenus[] = {
    {MenuId::kFile, MenuId::kNone, 0, "ファイル(&F)"},
    {MenuId::kHistory, MenuId::kFile, 4, "履歴(&H)", ND_ICON_HISTORY, false, true},
    {MenuId::kProject, MenuId::kNone, 1, "プロジェクト(&P)"},
    {MenuId::kBuild, MenuId::kNone, 2, "ビルド(&B)"},
    {MenuId::kStructures, MenuId::kBuild, 0, "現在のプロジェクト構成(&P)", 0, false, true},
    {MenuId::kRun, MenuId::kNone, 3, "実行(&E)"},
    {MenuId::kTools, MenuId::kNone, 4, "ツール(&T)"},
    {MenuId::kFolder, MenuId::kTools, 3, "プロジェクトフォルダを開く(&O)"},
    {MenuId::kExternal, MenuId::kTools, 4, "外部プログラム(&E)", ND_ICON_EXTERNAL_PROGRAM, true},
    {MenuId::kHelp, MenuId::kNone, 5, "ヘルプ(&H)"},
    {MenuId::kTest, MenuId::kNone, 6, "開発中"},
};

// Throws InternalException for an id with no row, such as kNone.
const SubMenu& Find(MenuId id)
{
    const auto found = std::find_if(std::begin(kSubMenus), std::end(kSubMenus),
                                    [id](const SubMenu& menu) { return menu.id == id; });
    if (found == std::end(kSubMenus)) {
        throw InternalException("main_menu", __LINE__);
    }
    return *found;
}

}  // namespace

MainMenu::MainMenu(const SharedImages& images, bool testMode)
    : images_(images), bar_(RkMenu::CreateMenuBar())
{
    for (const SubMenu& menu : kSubMenus) {
        if (menu.parent == MenuId::kNone && (menu.id != MenuId::kTest || testMode)) {
            bar_.AppendSubMenu(menu.caption, Build(menu.id));
        }
    }
}

int MainMenu::SlotOf(MenuId id)
{
    return Find(id).slot;
}

// Slot by slot: a command, one of the menu's submenus, or a separator.
RkMenu MainMenu::Build(MenuId id)
{
    const SubMenu& menu = Find(id);
    const RkMenu built = menu.byPosition ? RkMenu::CreateCommandPopup() : RkMenu::CreatePopup();
    // Recorded before the children are built, so GetMenu reaches nested menus as well as the bar's
    // popups.
    menus_.emplace(menu.id, built);
    std::vector<const SubMenu*> children;
    for (const SubMenu& child : kSubMenus) {
        if (child.parent == menu.id) {
            // Grows the list until the highest child slot fits; e.g. kTools' children at slots 3
            // and 4 give five entries, with null at 0 to 2.
            children.resize(std::max(children.size(), static_cast<size_t>(child.slot) + 1), nullptr);
            children[static_cast<size_t>(child.slot)] = &child;
        }
    }
    // rows.size() decides how many slots are laid out; a child whose slot lies beyond it is not
    // appended.
    const std::vector<const CommandRow*> rows = SlotsOf(menu.id, children.size());
    for (size_t slot = 0; slot < rows.size(); ++slot) {
        const SubMenu* child = slot < children.size() ? children[slot] : nullptr;
        // A slot with neither a submenu nor a command becomes a separator.
        if (rows[slot] == nullptr && child == nullptr) {
            built.AppendSeparator();
            continue;
        }
        // The child menu is built recursively before it is appended, so its own menus and items
        // are registered first.
        const RkMenuItem item = child != nullptr ? built.AppendSubMenu(child->caption, Build(child->id))
                                                 : built.AppendItem(MenuCaption(*rows[slot]), rows[slot]->id);
        const int icon = child != nullptr ? child->icon : rows[slot]->icon;
        if (icon != 0) {
            item.SetBitmap(images_.GetBitmap(icon).GetHandle());
        }
        if (child != nullptr) {
            subMenuItems_.emplace(child->id, item);
            if (child->needsProject) {
                projectItems_.push_back(item);
            }
        } else {
            commandItems_.emplace(rows[slot]->id, item);
        }
    }
    return built;
}

std::optional<RkMenuItem> MainMenu::FindCommand(int command) const
{
    const auto found = commandItems_.find(command);
    // Empty when no built slot carried that command id.
    return found == commandItems_.end() ? std::nullopt : std::optional<RkMenuItem>(found->second);
}

}  // namespace NemvoDeveloper
