/*
 * Builds the tree's image list and turns an element into an index in it. The constructor copies
 * the shared list and opens the system small-icon list. IndexOf returns the element's shared index
 * when it has no system image; otherwise it copies that system icon into the list on first use and
 * reuses the remembered index afterwards.
 */
#include "tree_images.h"

#include "element_icon.h"
#include "rk_system_call.h"
#include "shared_images.h"

#include <commctrl.h>

namespace NemvoDeveloper {

namespace {

constexpr const char* kRkModule = "tree_images";

// Throws with the last error when the copy fails, so a TreeImages is never built around a null
// list handle.
RkImageList Duplicate(const RkImageList& list)
{
    HIMAGELIST copy = ::ImageList_Duplicate(list.GetHandle());
    if (copy == nullptr) {
        RK_THROW_LAST_ERROR("ImageList_Duplicate");
    }
    return RkImageList(copy, true);
}

}  // namespace

TreeImages::TreeImages(const RkImageList& shared) : list_(Duplicate(shared)), system_(RkImageList::SystemSmallIcons())
{
}

int TreeImages::IndexOf(const Project::Element& element, bool useOriginalIcon)
{
    const std::optional<int> system = GetSystemImageIndex(element, useOriginalIcon);
    if (!system) {
        // The list starts with the shared images.
        return SharedImages::IndexOf(GetOwnIcon(element));
    }
    // try_emplace inserts a placeholder only for a system index not seen before; then the icon is
    // appended and the placeholder replaced by its new index. On any later call added is false and
    // the stored index comes back without touching the list.
    const auto [found, added] = copied_.try_emplace(*system, 0);
    if (added) {
        found->second = list_.AddIcon(system_.GetIcon(*system));
    }
    return found->second;
}

}  // namespace NemvoDeveloper
