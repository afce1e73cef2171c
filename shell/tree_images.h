#pragma once
// The tree's one image list: the program's shared images first, so that an
// element's own image keeps its shared index, then each system small icon
// that an item needs, copied in on its first use. The system list itself
// cannot serve: its indices would collide with the program's own images.

#include "project.h"
#include "rk_image_list.h"

#include <unordered_map>

namespace NemvoDeveloper {

class TreeImages {
public:
    // A copy of the shared list; the shared list itself stays as it is.
    explicit TreeImages(const RkImageList& shared);

    const RkImageList& GetList() const { return list_; }
    // The element's image in this list (see element_icon.h for the rule).
    int IndexOf(const Project::Element& element, bool useOriginalIcon);

private:
    RkImageList list_;
    RkImageList system_;
    // System small-icon index -> index in this list.
    std::unordered_map<int, int> copied_;
};

}  // namespace NemvoDeveloper
