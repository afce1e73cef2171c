// The program's icons: the checked-in files are exactly what the icon maker
// draws, the files are well-formed 32-bit icons, and the rasteriser puts
// shapes where they belong. Also writes the contact sheet into the build's
// artifacts for a person to look at.

#include "icon_set.h"
#include "rk_image_files.h"
#include "rk_os.h"
#include "rk_raster.h"
#include "rk_string.h"
#include "rk_little_endian.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using RkTest::Little;
using RkRaster::Box;
using RkRaster::Canvas;
using RkRaster::Rgb;

// RGBA of one pixel of a canvas.
std::vector<int> PixelAt(const std::vector<std::uint8_t>& rgba, int size, int x, int y)
{
    // Rows are size pixels of 4 bytes each, so pixel (x, y) starts at byte (y * size + x) * 4; on
    // a 16-pixel canvas, (2, 3) starts at byte 200. The caller must pass the canvas's own size and
    // a point inside it.
    const auto* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

TEST(IconFilesTest, CheckedInIconsAreWhatTheIconMakerDraws)
{
    const std::string folder = RkTest::SourcePath("shell/resources/icons");
    std::vector<std::string> expectedNames;
    for (const IconSet::Design& design : IconSet::Designs()) {
        SCOPED_TRACE(design.name);
        expectedNames.push_back(design.name + ".ico");
        const std::string path = folder + "\\" + design.name + ".ico";
        ASSERT_TRUE(RkOs::Exists(path));
        EXPECT_TRUE(RkTest::ReadBytes(path) == IconSet::IconFile(design))
            << "redraw them: build/native/tools/icon_maker/icon_maker shell/resources/icons";
    }
    // The comparison is ordered and ListDirectory sorts its names, so the designs must come in
    // name order, and any extra file in the folder fails the test.
    EXPECT_EQ(RkTest::ListDirectory(folder), expectedNames) << "every icon file comes from a design";

    // Written for a person to look at; the test does not read it back.
    const std::string artifacts = RkOs::FromPosixPath(RK_ARTIFACT_DIR);
    // RK_ARTIFACT_DIR is given in POSIX form and is converted first; the folder is made before the
    // PNG is written into it.
    RkTest::MakeDirectory(artifacts);
    RkTest::WriteBytes(artifacts + "\\icons.png", RkImageFiles::EncodePng(IconSet::ContactSheet()));
}

TEST(IconFilesTest, TheProgramHasEveryResourceIdOnceWithItsOwnPicture)
{
    std::vector<int> ids;
    std::set<std::vector<std::uint8_t>> pictures;
    for (const IconSet::Design& design : IconSet::Designs()) {
        ids.push_back(design.id);
        // The id followed by "_" must start the name, so a name like "10030_x" does not count for
        // id 1003.
        EXPECT_TRUE(StartsWith(design.name, std::to_string(design.id) + "_")) << design.name;
        // The program's own icon appears under three ids (window, small, file).
        if (design.id > 1002) {
            // The set is keyed on the whole RGBA buffer of a 16-pixel render, so a false result
            // from insert means an earlier design from 1003 on drew the same pixels. Designs 1000
            // to 1002 are never inserted, so they may share one picture.
            EXPECT_TRUE(pictures.insert(IconSet::Render(design, 16).rgba).second) << design.name << " looks like another";
        }
    }
    // The list is ascending, so the designs must be listed by increasing id. 1003 to 1031 is 29
    // ids; dropping two and adding the first three gives 30.
    std::vector<int> expected = {1000, 1001, 1002};
    for (int id = 1003; id <= 1031; ++id) {
        if (id != 1010 && id != 1020) {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(ids, expected);
}

// Parses the first design's icon by hand: a 6-byte header (reserved 0, type 1, count 2), two
// 16-byte directory entries, then each image as a 40-byte bitmap header, BGRA pixels and a 1-bit
// mask.
TEST(IconFilesTest, AnIconFileHoldsSixteenAndThirtyTwoPixelImagesWithAlphaAndMask)
{
    const IconSet::Design& design = IconSet::Designs().front();
    const std::string ico = IconSet::IconFile(design);
    // The header plus both directory entries is 6 + 2 * 16 = 38 bytes, and all of it must exist
    // before any entry is read.
    ASSERT_GE(ico.size(), 6u + 2 * 16);
    EXPECT_EQ(Little(ico, 0, 2), 0u);
    EXPECT_EQ(Little(ico, 2, 2), 1u) << "an icon, not a cursor";
    // This is an ASSERT because the loop reads exactly two entries, matched in order against
    // IconSet::kSizes.
    ASSERT_EQ(Little(ico, 4, 2), 2u);
    size_t expectedOffset = 6 + 2 * 16;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const size_t entry = 6 + i * 16;
        const int size = IconSet::kSizes[i];
        EXPECT_EQ(Little(ico, entry, 1), static_cast<std::uint32_t>(size));
        EXPECT_EQ(Little(ico, entry + 1, 1), static_cast<std::uint32_t>(size));
        // Bytes 4 to 5 hold the planes (1) and bytes 6 to 7 the bits per pixel (32). Byte 8 holds
        // the image's length and byte 12 its offset from the start of the file.
        EXPECT_EQ(Little(ico, entry + 4, 2), 1u);
        EXPECT_EQ(Little(ico, entry + 6, 2), 32u);
        const std::uint32_t bytes = Little(ico, entry + 8, 4);
        const std::uint32_t offset = Little(ico, entry + 12, 4);
        EXPECT_EQ(offset, expectedOffset);
        // Mask rows are padded to 4 bytes, so (16 + 31) / 32 * 4 = 4 bytes at both 16 and 32
        // pixels. A 16-pixel image is then 40 + 1024 + 64 = 1128 bytes, and a 32-pixel one is 40 +
        // 4096 + 128 = 4264.
        const size_t maskRow = static_cast<size_t>((size + 31) / 32 * 4);
        EXPECT_EQ(bytes, 40 + static_cast<size_t>(size * size * 4) + maskRow * static_cast<size_t>(size));
        // Images sit back to back after the directory, so the second one starts at 38 + 1128 =
        // 1166.
        expectedOffset += bytes;

        // The bitmap: height doubled for colour and mask, rows bottom-up in BGRA.
        EXPECT_EQ(Little(ico, offset, 4), 40u);
        EXPECT_EQ(Little(ico, offset + 4, 4), static_cast<std::uint32_t>(size));
        EXPECT_EQ(Little(ico, offset + 8, 4), static_cast<std::uint32_t>(size * 2));
        // Offset 14 in the bitmap header is the bit count, which must be 32 to carry alpha.
        EXPECT_EQ(Little(ico, offset + 14, 2), 32u);
        const RkImageFiles::Image image = IconSet::Render(design, size);
        // Three sample pixels (a corner, the centre and one near the top right) are checked
        // against a fresh render of the same design and size.
        for (const auto& [x, y] : {std::pair{0, 0}, {size / 2, size / 2}, {size - 1, 3}}) {
            const std::vector<int> rgba = PixelAt(image.rgba, size, x, y);
            // Render row y is file row size - 1 - y. At 16 pixels, (15, 3) lies in file row 12, at
            // byte 40 + (12 * 16 + 15) * 4 = 868 after the image's offset.
            const size_t pixel = offset + 40 + static_cast<size_t>(((size - 1 - y) * size + x) * 4);
            // Read as a little-endian word, BGRA puts blue in the low byte and alpha in the high
            // byte.
            EXPECT_EQ(Little(ico, pixel, 4), static_cast<std::uint32_t>(rgba[2] | rgba[1] << 8 | rgba[0] << 16 |
                                                                         rgba[3] << 24));
            // The mask follows all colour rows and is also stored bottom-up, with one bit per
            // pixel and the leftmost pixel in the top bit; x = 15 is byte 1 of its row, bit 0x80
            // >> 7.
            const size_t maskByte = offset + 40 + static_cast<size_t>(size * size * 4) +
                                    static_cast<size_t>(size - 1 - y) * maskRow + static_cast<size_t>(x / 8);
            const bool masked = (Little(ico, maskByte, 1) & (0x80u >> (x % 8))) != 0;
            // A mask bit is set exactly where alpha is 0; partly transparent pixels stay unmasked.
            EXPECT_EQ(masked, rgba[3] == 0) << x << "," << y;
        }
    }
    // Nothing may follow the last image, so the file's length equals the running end offset.
    EXPECT_EQ(ico.size(), expectedOffset);
}

// The expected pixels fit a 16-unit square spread over the canvas: on a 32-pixel canvas one unit
// is two pixels.
TEST(RasterTest, ShapesOnWholeUnitsCoverWholePixelsAndEdgesBetweenAreBlended)
{
    struct Case {
        int pixels;
        float left;
        int x;
        int expectedAlpha;
    };
    // A box from the given left edge to 12 units, 4 to 12 high: inside,
    // outside and on a half-covered column.
    const Case cases[] = {
        {16, 4, 4, 255}, {16, 4, 3, 0}, {16, 4, 11, 255}, {16, 4, 12, 0},
        {16, 4.5f, 4, 128}, {32, 4.5f, 8, 0}, {32, 4.5f, 9, 255}, {32, 4.25f, 8, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " px, left " + std::to_string(c.left) + ", x " + std::to_string(c.x));
        Canvas canvas(c.pixels);
        // At 16 pixels a left edge of 4.5 covers half of column 4, giving alpha 128. At 32 pixels,
        // 4.5 units is pixel 9.0, so column 8 is empty and column 9 full; 4.25 units is pixel 8.5,
        // which half-covers column 8.
        canvas.Fill(Box(c.left, 4, 12, 12), Rgb(0x336699));
        const std::vector<std::uint8_t> rgba = canvas.ToRgba();
        // The box spans 4 to 12 units vertically, so the middle row lies inside it at both sizes.
        const int y = c.pixels / 2;
        // Uncovered pixels read as all zeros. Covered pixels keep the full colour with only alpha
        // lowered, so the output is not premultiplied.
        const std::vector<int> expectedColor =
            c.expectedAlpha == 0 ? std::vector<int>{0, 0, 0, 0} : std::vector<int>{0x33, 0x66, 0x99, c.expectedAlpha};
        EXPECT_EQ(PixelAt(rgba, c.pixels, c.x, y), expectedColor);
    }
}

// Fill blends over what is already there, and Erase clears to full transparency. Border gives a
// band of the given width just inside the box, leaving the middle as it was.
TEST(RasterTest, ColoursBlendOverEachOtherAndErasingLeavesTransparency)
{
    Canvas canvas(16);
    canvas.Fill(Box(0, 0, 16, 16), Rgb(0x0000FF));
    // Half-opaque red over opaque blue mixes each channel half and half, 255 * 0.5 rounding to 128
    // for both red and blue, while alpha stays 255.
    canvas.Fill(Box(0, 0, 8, 16), Rgb(0xFF0000, 0.5f));
    canvas.Erase(Box(0, 8, 16, 16));
    // The border is filled after the erase, so its green lands on transparent pixels and shows
    // fully opaque.
    canvas.Fill(RkRaster::Border(Box(8, 8, 16, 16), 1), Rgb(0x00FF00));
    const std::vector<std::uint8_t> rgba = canvas.ToRgba();
    EXPECT_EQ(PixelAt(rgba, 16, 2, 2), (std::vector<int>{128, 0, 128, 255}));  // half red over blue
    EXPECT_EQ(PixelAt(rgba, 16, 12, 2), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(rgba, 16, 2, 12), (std::vector<int>{0, 0, 0, 0}));  // erased
    EXPECT_EQ(PixelAt(rgba, 16, 8, 12), (std::vector<int>{0, 255, 0, 255}));  // the border's inner band
    EXPECT_EQ(PixelAt(rgba, 16, 15, 15), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(rgba, 16, 12, 12), (std::vector<int>{0, 0, 0, 0}));  // inside the band
}

TEST(RasterTest, RotatedAndPlacedShapesMoveWithTheirTransform)
{
    // A square to the right of the centre, turned a quarter counter-clockwise,
    // sits above it; scaled to half and moved, it lands in the lower right.
    const RkRaster::Shape bar = Box(10, 6, 14, 10);
    Canvas turned(16);
    // A quarter turn about (8, 8) maps the bar's 10..14 by 6..10 to x 6..10 and y 2..6. So (7, 2)
    // is covered, and neither (7, 6) nor the bar's old spot (12, 8) is.
    turned.Fill(RkRaster::Rotated(bar, {8, 8}, 90), Rgb(0xFFFFFF));
    Canvas placed(16);
    // The checks fit Placed scaling about the shape's origin and then moving that origin to the
    // point. So 10..14 by 6..10 becomes 13..15 by 11..13, covering (13, 12) but not column 15 or
    // (12, 8).
    placed.Fill(RkRaster::Placed(bar, {8, 8}, 0.5f), Rgb(0xFFFFFF));
    // ToRgba is called again for each check, and only the alpha byte is compared.
    const auto alpha = [](const Canvas& canvas, int x, int y) { return PixelAt(canvas.ToRgba(), 16, x, y)[3]; };
    EXPECT_EQ(alpha(turned, 7, 2), 255);
    EXPECT_EQ(alpha(turned, 7, 6), 0);
    EXPECT_EQ(alpha(turned, 12, 8), 0);
    EXPECT_EQ(alpha(placed, 13, 12), 255);
    EXPECT_EQ(alpha(placed, 15, 12), 0);
    EXPECT_EQ(alpha(placed, 12, 8), 0);
}

TEST(ContactSheetTest, IsAnRgbaPngOfTheSheetsSize)
{
    const RkImageFiles::Image sheet = IconSet::ContactSheet();
    const std::string png = RkImageFiles::EncodePng(sheet);
    // The header chunk has fixed offsets. Its length is at 8 and its type at 12. Width and height
    // are at 16 and 20, followed by bit depth 8 and colour type 6 (RGBA) at 24 and 25. After the
    // 13 data bytes and a 4-byte CRC, the next chunk's length starts at 33.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // Reads 4 bytes as a big-endian number, the byte order of PNG fields.
    const auto big = [&](size_t offset) {
        std::uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<std::uint8_t>(png[offset + i]);
        }
        return value;
    };
    EXPECT_EQ(big(16), static_cast<std::uint32_t>(sheet.width));
    EXPECT_EQ(big(20), static_cast<std::uint32_t>(sheet.height));
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
    // Stored blocks: the pixel rows, a filter byte each, plus 5 bytes per block.
    const size_t raw = static_cast<size_t>(sheet.height) * (1 + static_cast<size_t>(sheet.width) * 4);
    // The zlib stream is 2 header bytes, stored blocks of at most 65535 bytes, and a 4-byte
    // checksum. For example, a sheet 100 pixels wide and 10 rows high has 10 * 401 = 4010 raw
    // bytes in one block, so IDAT holds 2 + 4010 + 5 + 4 = 4021.
    EXPECT_EQ(big(33), 2 + raw + 5 * ((raw + 65534) / 65535) + 4);
    EXPECT_EQ(png.substr(37, 4), "IDAT");
    // IEND carries no data, so its type sits just before its CRC, 8 bytes from the end.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

}  // namespace
