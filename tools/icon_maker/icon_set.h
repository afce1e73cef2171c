#pragma once
// The program's icons: for each resource id its role, how it is drawn, and
// the icon file made of its 16 and 32 pixel images.

#include "rk_image_files.h"
#include "rk_raster.h"

#include <functional>
#include <string>
#include <vector>

namespace IconSet {

struct Design {
    int id;
    // The file name without extension, e.g. "1025_project".
    std::string name;
    std::function<void(RkRaster::Canvas&)> draw;
};

// Every icon of the program in resource id order.
const std::vector<Design>& Designs();

// The sizes every icon file holds, in the order of its images.
constexpr int kSizes[] = {16, 32};

RkImageFiles::Image Render(const Design& design, int pixels);

// The .ico file of the design.
std::string IconFile(const Design& design);

// All icons at both sizes and, magnified, on light and dark backgrounds:
// the picture a person looks at to judge them.
RkImageFiles::Image ContactSheet();

}  // namespace IconSet
