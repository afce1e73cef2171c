#pragma once
// The program's icons, loaded once before any window exists and kept for
// the whole run in three parallel forms: the icons themselves, a bitmap of
// each for menu items, and one image list for the tool bars and the tree.
// Image index i is the i-th icon resource of kIconIds.

#include "rk_image_list.h"

#include <array>
#include <vector>

namespace NemvoDeveloper {

class SharedImages {
public:
    // Resource 1002 is the executable's own icon; 1010 and 1020 do not exist.
    static constexpr std::array<int, 29> kIconIds = {1000, 1001, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1011,
                                                     1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1021, 1022,
                                                     1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031};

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
