#pragma once
// The two file formats the icon maker writes: Windows icon files with
// 32-bit images, and PNG for pictures people look at.

#include <cstdint>
#include <string>
#include <vector>

namespace RkImageFiles {

// A square or rectangular picture: straight-alpha RGBA bytes, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// An .ico file holding the images in the given order, each as a 32-bit
// bitmap with alpha and the AND mask older systems use (set where a pixel
// is fully transparent).
std::string EncodeIco(const std::vector<Image>& images);

// An 8-bit RGBA PNG, stored without compression.
std::string EncodePng(const Image& image);

}  // namespace RkImageFiles
