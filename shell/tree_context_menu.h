#pragma once
// The project tree's context menu: the command table's context-menu items
// and the submenu "外部プログラムで開く(&P)", which starts empty and which
// the external-program menus replace when they are rebuilt.

#include "rk_menu.h"
#include "shared_images.h"

#include <optional>
#include <unordered_map>

namespace NemvoDeveloper {

class TreeContextMenu {
public:
    static constexpr int kExternalProgramsPosition = 10;

    explicit TreeContextMenu(const SharedImages& images);

    const RkMenu& GetMenu() const { return menu_; }
    // The item that carries a command, when the menu has one.
    std::optional<RkMenuItem> FindCommand(int command) const;
    RkMenuItem GetExternalProgramItem() const { return menu_.GetItem(kExternalProgramsPosition); }

private:
    RkMenu menu_;
    std::unordered_map<int, RkMenuItem> commandItems_;
};

}  // namespace NemvoDeveloper
