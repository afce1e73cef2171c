// Icons compared by their pixels: the program's are drawn inside it by the
// probe, a file's resources here, with the same drawing code.

#include "rk_driver_internal.h"

#include "rk_driver_probe_protocol.h"
#include "rk_wide_text.h"

#include <cstring>

namespace RkDriver {

namespace {

// Converts the probe's unsigned size to int and copies the pixels.
Image ToImage(const RkDriverProbe::DrawnIcon& drawn)
{
    return {static_cast<int>(drawn.width), static_cast<int>(drawn.height), drawn.pixels};
}

}  // namespace

Image WindowIcon(const Window& window, bool small)
{
    const std::string reply =
        Internal::AskProbe(window, small ? RkDriverProbe::kSmallIcon : RkDriverProbe::kLargeIcon);
    // An empty reply means the probe drew no icon for the window, which gives an empty Image
    // rather than a failure.
    if (reply.empty()) {
        return {};
    }
    RkDriverProbe::DrawnIcon drawn;
    // The reply is width and height as 32-bit values followed by width × height 32-bit pixels;
    // e.g. 16 × 16 needs 8 + 1024 = 1032 bytes, checked before any pixel is copied.
    if (reply.size() < 2 * sizeof(uint32_t)) {
        throw Failure("the probe's icon cannot be read");
    }
    std::memcpy(&drawn.width, reply.data(), sizeof(uint32_t));
    std::memcpy(&drawn.height, reply.data() + sizeof(uint32_t), sizeof(uint32_t));
    const size_t count = static_cast<size_t>(drawn.width) * drawn.height;
    if (reply.size() != 2 * sizeof(uint32_t) + count * sizeof(uint32_t)) {
        throw Failure("the probe's icon has the wrong size");
    }
    drawn.pixels.resize(count);
    std::memcpy(drawn.pixels.data(), reply.data() + 2 * sizeof(uint32_t), count * sizeof(uint32_t));
    return ToImage(drawn);
}

Image ResourceIcon(const std::string& file, int resourceId, int size)
{
    // Loaded as a data and image-resource file, so none of its code runs here.
    HMODULE module = ::LoadLibraryExW(RkToWide(file).c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        throw Failure("cannot load the resources of " + file);
    }
    auto* icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, size, size, 0));
    // Drawn by the same function the probe uses inside the program, so both sides' pixels come
    // from one drawing path.
    const RkDriverProbe::DrawnIcon drawn = RkDriverProbe::DrawIcon(icon);
    // The icon and module are released before the check, so the failure below leaks neither.
    if (icon != nullptr) {
        ::DestroyIcon(icon);
    }
    ::FreeLibrary(module);
    if (drawn.pixels.empty()) {
        throw Failure("no icon " + std::to_string(resourceId) + " in " + file);
    }
    return ToImage(drawn);
}

}  // namespace RkDriver
