#pragma once
// The main window's menu bar: the command table's items in the popups and
// submenus below, which the main frame fills at run time where they hold no
// commands (the history, the structures, the external programs).

#include "command_table.h"
#include "rk_menu.h"
#include "shared_images.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace NemvoDeveloper {

class MainMenu {
public:
    // The test menu "開発中" is added only in test mode.
    MainMenu(const SharedImages& images, bool testMode);

    const RkMenu& GetBar() const { return bar_; }
    // A popup of the bar or a submenu inside one.
    const RkMenu& GetMenu(MenuId id) const { return menus_.at(id); }
    // The item that holds a submenu in its parent; its submenu may have been
    // replaced since.
    RkMenuItem GetSubMenuItem(MenuId id) const { return subMenuItems_.at(id); }
    // The slot of a submenu in its parent.
    static int SlotOf(MenuId id);

    // The item that carries a command, when the menu bar has one.
    std::optional<RkMenuItem> FindCommand(int command) const;
    // The submenu items that need an open project (the commands' own items
    // follow their commands).
    const std::vector<RkMenuItem>& GetProjectItems() const { return projectItems_; }

private:
    RkMenu Build(MenuId id);

    const SharedImages& images_;
    RkMenu bar_;
    std::map<MenuId, RkMenu> menus_;
    std::map<MenuId, RkMenuItem> subMenuItems_;
    std::unordered_map<int, RkMenuItem> commandItems_;
    std::vector<RkMenuItem> projectItems_;
};

}  // namespace NemvoDeveloper
