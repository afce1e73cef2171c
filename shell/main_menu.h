#pragma once
// The main window's menu bar, built from one table, with the submenus that
// the main frame fills at run time: the history, the structures, and the
// external programs.

#include "rk_menu.h"
#include "shared_images.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace NemvoDeveloper {

class MainMenu {
public:
    // The test menu "開発中" is added only in test mode.
    MainMenu(const SharedImages& images, bool testMode);

    const RkMenu& GetBar() const { return bar_; }
    const RkMenu& GetHistoryMenu() const { return history_; }
    const RkMenu& GetStructureMenu() const { return structures_; }
    const RkMenu& GetToolsMenu() const { return tools_; }
    // The Tools item "外部プログラム(&E)", whose submenu is replaced whenever
    // the external-program menus are rebuilt.
    RkMenuItem GetExternalProgramItem() const;
    RkMenuItem GetKillExternalProgramItem() const;

    // The item that carries a command, when the menu bar has one.
    std::optional<RkMenuItem> FindCommand(int command) const;
    // The items that need an open project.
    const std::vector<RkMenuItem>& GetProjectItems() const { return projectItems_; }

private:
    struct Entry;
    void Fill(const RkMenu& menu, const std::vector<Entry>& entries);

    const SharedImages& images_;
    RkMenu bar_;
    RkMenu history_;
    RkMenu structures_;
    RkMenu folder_;
    RkMenu external_;
    RkMenu tools_;
    std::unordered_map<int, RkMenuItem> commandItems_;
    std::vector<RkMenuItem> projectItems_;
};

}  // namespace NemvoDeveloper
