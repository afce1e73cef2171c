/*
 * Lists each icon's id, file name and drawing, and turns drawings into images and files. A drawing
 * paints onto a Canvas: either one IconParts function or a lambda that draws a base and then a
 * badge, in that order because badges erase part of what lies under them. Render runs a drawing on
 * a square canvas of a given size, and IconFile renders it at each size in kSizes and encodes an
 * ICO. ContactSheet pastes both sizes of every design into one opaque image.
 */
#include "icon_set.h"

#include "icon_parts.h"

namespace IconSet {

namespace {

using namespace IconParts;
using RkImageFiles::Image;
using RkRaster::Canvas;

// Cube colours for the project and for the default-project template.
constexpr std::uint32_t kProjectTop = 0x8DB8F0;
constexpr std::uint32_t kProjectLeft = 0x4A8BE0;
constexpr std::uint32_t kProjectRight = 0x2C64B8;
constexpr std::uint32_t kTemplateTop = 0xF2F4F7;
constexpr std::uint32_t kTemplateLeft = 0xCDD3DB;
constexpr std::uint32_t kTemplateRight = 0xA9B2BE;
// Mark colours for the C, C++ and header page icons.
constexpr std::uint32_t kCBlue = 0x2367C9;
constexpr std::uint32_t kCppGreen = 0x1E8A5A;
constexpr std::uint32_t kHeaderPurple = 0x8447C4;

void Project(Canvas& c)
{
    Cube(c, kProjectTop, kProjectLeft, kProjectRight);
}

void Logo(Canvas& c)
{
    CodeLogo(c);
}

// Ids rise with gaps at 1010 and 1020, and each name begins with its id. With 30 entries
// ContactSheet needs three columns.
const std::vector<Design> kDesigns = {
    {1000, "1000_program", Logo},
    {1001, "1001_program_small", Logo},
    {1002, "1002_program_file", Logo},
    {1003, "1003_new_project", [](Canvas& c) { Project(c); StarBadge(c); }},
    {1004, "1004_open_project", OpenFolder},
    {1005, "1005_save_project", FloppyDisk},
    {1006, "1006_history", Clock},
    {1007, "1007_project_settings", [](Canvas& c) { Project(c); GearBadge(c); }},
    {1008, "1008_default_project", [](Canvas& c) { Cube(c, kTemplateTop, kTemplateLeft, kTemplateRight); PencilBadge(c); }},
    {1009, "1009_compile", [](Canvas& c) { Page(c); TextLines(c, 3); HammerBadge(c); }},
    {1011, "1011_make", Hammer},
    {1012, "1012_rebuild", [](Canvas& c) { CircularArrow(c); HammerBadge(c); }},
    {1013, "1013_clean", Broom},
    {1014, "1014_run", PlayTriangle},
    {1015, "1015_external_program", [](Canvas& c) { AppWindow(c); PlayBadge(c); }},
    {1016, "1016_stop_external_program", [](Canvas& c) { AppWindow(c); StopBadge(c); }},
    {1017, "1017_add_new_file", [](Canvas& c) { Page(c); StarBadge(c); }},
    {1018, "1018_add_existing_file", [](Canvas& c) { Page(c); TextLines(c, 3); PlusBadge(c); }},
    {1019, "1019_add_folder", [](Canvas& c) { Folder(c); PlusBadge(c); }},
    {1021, "1021_remove", Cross},
    {1022, "1022_move_down", [](Canvas& c) { VerticalArrow(c, false); }},
    {1023, "1023_move_up", [](Canvas& c) { VerticalArrow(c, true); }},
    {1024, "1024_rename_folder", [](Canvas& c) { Folder(c); PencilBadge(c); }},
    {1025, "1025_project", Project},
    {1026, "1026_folder", Folder},
    {1027, "1027_c_source", [](Canvas& c) { Page(c); LetterC(c, {8, 10}, 3.2f, kCBlue); }},
    {1028, "1028_cpp_source",
     [](Canvas& c) {
         Page(c);
         // The C is smaller and moved left to leave room for two pluses stacked at the right.
         LetterC(c, {6.5f, 10}, 2.6f, kCppGreen);
         SmallPlus(c, {11.5f, 8.5f}, 3, kCppGreen);
         SmallPlus(c, {11.5f, 12.5f}, 3, kCppGreen);
     }},
    {1029, "1029_resource_script", [](Canvas& c) { Page(c); Picture(c); }},
    {1030, "1030_header", [](Canvas& c) { Page(c); LetterH(c, kHeaderPurple); }},
    {1031, "1031_other_file", [](Canvas& c) { Page(c); TextLines(c, 4); }},
};

// Copies the picture onto the sheet, each pixel as a square of the given
// side, blended over what the sheet holds there.
void Paste(Image& sheet, const Image& picture, int left, int top, int magnification)
{
    // Target pixel (x, y) takes source pixel (x / m, y / m), so magnification 4 turns each pixel
    // into a 4 by 4 block. Each colour blends by source alpha, with 127 added for rounding: a
    // channel of 0 at alpha 128 over 255 gives (0 + 255*127 + 127) / 255 = 127. The sheet's alpha
    // is left as it is.
    for (int y = 0; y < picture.height * magnification; ++y) {
        for (int x = 0; x < picture.width * magnification; ++x) {
            const std::uint8_t* source =
                &picture.rgba[static_cast<size_t>(((y / magnification) * picture.width + x / magnification) * 4)];
            std::uint8_t* target = &sheet.rgba[static_cast<size_t>(((top + y) * sheet.width + left + x) * 4)];
            for (int i = 0; i < 3; ++i) {
                target[i] = static_cast<std::uint8_t>((source[i] * source[3] + target[i] * (255 - source[3]) + 127) / 255);
            }
        }
    }
}

void FillRect(Image& sheet, int left, int top, int width, int height, std::uint32_t rgb)
{
    // rgb is read as 0xRRGGBB: red from bits 16-23, green from 8-15, blue from 0-7. Every filled
    // pixel is opaque.
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            std::uint8_t* target = &sheet.rgba[static_cast<size_t>((y * sheet.width + x) * 4)];
            target[0] = static_cast<std::uint8_t>(rgb >> 16);
            target[1] = static_cast<std::uint8_t>(rgb >> 8);
            target[2] = static_cast<std::uint8_t>(rgb);
            target[3] = 255;
        }
    }
}

}  // namespace

const std::vector<Design>& Designs()
{
    return kDesigns;
}

Image Render(const Design& design, int pixels)
{
    // The canvas is square, so the image gets pixels as both width and height.
    Canvas canvas(pixels);
    design.draw(canvas);
    return {pixels, pixels, canvas.ToRgba()};
}

std::string IconFile(const Design& design)
{
    std::vector<Image> images;
    // Images follow kSizes, so each icon file holds the 16-pixel image before the 32-pixel one.
    for (const int pixels : kSizes) {
        images.push_back(Render(design, pixels));
    }
    return RkImageFiles::EncodeIco(images);
}

Image ContactSheet()
{
    // One row per icon: 16 and 32 pixels on a menu's white, on a toolbar's
    // grey and on a selection's blue, then 16 magnified four times and 32
    // twice, on white.
    constexpr int kRowHeight = 72;
    constexpr int kColumnWidth = 360;
    constexpr int kRowsPerColumn = 10;
    constexpr std::uint32_t kBackgrounds[] = {0xFFFFFF, 0xF0F0F0, 0x3A6EA5};
    // The column count rounds up: 30 designs give 3 columns and a sheet of 1080 by 720.
    const int columns = static_cast<int>((kDesigns.size() + kRowsPerColumn - 1) / kRowsPerColumn);
    Image sheet{columns * kColumnWidth, kRowsPerColumn * kRowHeight, {}};
    // Setting every byte to 255 makes the sheet opaque white, and Paste never changes alpha.
    sheet.rgba.assign(static_cast<size_t>(sheet.width * sheet.height * 4), 255);
    for (size_t i = 0; i < kDesigns.size(); ++i) {
        // Design i goes to column i / 10 and row i % 10; i = 12 lands at left 360, top 144.
        const int left = static_cast<int>(i / kRowsPerColumn) * kColumnWidth;
        const int top = static_cast<int>(i % kRowsPerColumn) * kRowHeight;
        const Image small = Render(kDesigns[i], 16);
        const Image large = Render(kDesigns[i], 32);
        int x = left + 4;
        for (const std::uint32_t background : kBackgrounds) {
            // The swatches are 60 by 40 and 64 apart. The 16 at top + 16 and the 32 at top + 8
            // both centre on the swatch's middle, top + 24.
            FillRect(sheet, x, top + 4, 60, 40, background);
            Paste(sheet, small, x + 4, top + 16, 1);
            Paste(sheet, large, x + 24, top + 8, 1);
            x += 64;
        }
        // After the swatches x is left + 196; the two 64-pixel enlargements end at left + 332,
        // inside the 360-pixel column.
        Paste(sheet, small, x + 4, top + 4, 4);
        Paste(sheet, large, x + 72, top + 4, 2);
    }
    return sheet;
}

}  // namespace IconSet
