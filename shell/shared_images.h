#pragma once
// The program's icons, loaded once before any window exists and kept for
// the whole run in three parallel forms: the icons themselves, a bitmap of
// each for menu items, and one image list for the tool bars and the tree.
// Image index i is the i-th icon resource of kIconIds.

#include "icon_ids.h"
#include "rk_image_list.h"

#include <array>
#include <vector>

namespace NemvoDeveloper {

class SharedImages {
public:
    // All but the program file's own icon, in id order.
    static constexpr std::array<int, 29> kIconIds = {
        ND_ICON_PROGRAM,          ND_ICON_PROGRAM_SMALL,  ND_ICON_NEW_PROJECT,      ND_ICON_OPEN_PROJECT,
        ND_ICON_SAVE_PROJECT,     ND_ICON_HISTORY,        ND_ICON_PROJECT_SETTINGS, ND_ICON_DEFAULT_PROJECT,
        ND_ICON_COMPILE,          ND_ICON_MAKE,           ND_ICON_REBUILD,          ND_ICON_CLEAN,
        ND_ICON_RUN,              ND_ICON_EXTERNAL_PROGRAM, ND_ICON_STOP_EXTERNAL_PROGRAM, ND_ICON_ADD_NEW_FILE,
        ND_ICON_ADD_EXISTING_FILE, ND_ICON_ADD_FOLDER,    ND_ICON_REMOVE,           ND_ICON_MOVE_DOWN,
        ND_ICON_MOVE_UP,          ND_ICON_RENAME_FOLDER,  ND_ICON_PROJECT,          ND_ICON_FOLDER,
        ND_ICON_C_SOURCE,         ND_ICON_CPP_SOURCE,     ND_ICON_RESOURCE_SCRIPT,  ND_ICON_HEADER,
        ND_ICON_OTHER_FILE};

    // Throws RkWindowsSystemCallException when a resource is missing.
    SharedImages();

    // The image-list index of an icon resource.
    static int IndexOf(int iconId);

    // The large (32 pixel) icon.
    const RkIcon& GetIcon(int iconId) const { return icons_[static_cast<size_t>(IndexOf(iconId))]; }
    const RkIcon& GetSmallIcon(int iconId) const { return smallIcons_[static_cast<size_t>(IndexOf(iconId))]; }
    const RkBmpImage& GetBitmap(int iconId) const { return bitmaps_[static_cast<size_t>(IndexOf(iconId))]; }
    // 16 by 16 pixels, 32-bit colour.
    const RkImageList& GetImageList() const { return imageList_; }

private:
    std::vector<RkIcon> icons_;
    std::vector<RkIcon> smallIcons_;
    std::vector<RkBmpImage> bitmaps_;
    RkImageList imageList_;
};

}  // namespace NemvoDeveloper
