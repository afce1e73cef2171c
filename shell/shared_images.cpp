/*
 * Loads each icon of kIconIds at 32 and at 16 pixels, and from the small one makes a menu bitmap
 * and an image-list entry, so every store shares one index per id.
 */
#include "shared_images.h"

#include "exception.h"

#include <algorithm>

namespace NemvoDeveloper {

namespace {

constexpr int kLargeSize = 32;
constexpr int kSmallSize = 16;

}  // namespace

SharedImages::SharedImages()
    : imageList_(RkImageList::Create(kSmallSize, kSmallSize, ILC_COLOR32 | ILC_MASK,
                                     static_cast<int>(kIconIds.size()), 0))
{
    for (const int id : kIconIds) {
        icons_.push_back(RkIcon::FromResource(id, kLargeSize));
        smallIcons_.push_back(RkIcon::FromResource(id, kSmallSize));
        bitmaps_.push_back(smallIcons_.back().ToBitmap());
        imageList_.AddIcon(smallIcons_.back());
    }
}

int SharedImages::IndexOf(int iconId)
{
    // A linear search over kIconIds; an id missing from it throws instead of giving an index.
    const auto found = std::find(kIconIds.begin(), kIconIds.end(), iconId);
    if (found == kIconIds.end()) {
        throw InternalException("shared_images", __LINE__);
    }
    return static_cast<int>(found - kIconIds.begin());
}

}  // namespace NemvoDeveloper
