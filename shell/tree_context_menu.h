#pragma once
// The project tree's context menu. Its submenu "外部プログラムで開く(&P)"
// starts empty; the external-program menus replace it when they are rebuilt.

#include "rk_menu.h"
#include "shared_images.h"

namespace NemvoDeveloper {

class TreeContextMenu {
public:
    // Item positions; 4 and 9 are separators.
    static constexpr int kOpenFilePosition = 0;
    static constexpr int kMoveUpPosition = 1;
    static constexpr int kMoveDownPosition = 2;
    static constexpr int kRenameFolderPosition = 3;
    static constexpr int kRemovePosition = 7;
    static constexpr int kExternalProgramsPosition = 10;

    explicit TreeContextMenu(const SharedImages& images);

    const RkMenu& GetMenu() const { return menu_; }
    RkMenuItem GetItem(int position) const { return menu_.GetItem(position); }
    RkMenuItem GetExternalProgramItem() const { return menu_.GetItem(kExternalProgramsPosition); }
    void SetAllEnabled(bool enabled) const;

private:
    RkMenu menu_;
};

}  // namespace NemvoDeveloper
