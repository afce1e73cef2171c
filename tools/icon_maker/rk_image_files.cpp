/*
 * Encodes RGBA images, read as top-down rows of four bytes per pixel, into ICO and PNG byte
 * strings without a compression library. EncodeIco writes the icon directory and one entry per
 * image, then each image's bitmap from IconBitmap in the same order. EncodePng writes IHDR, one
 * IDAT whose zlib stream StoredZlib builds from stored (uncompressed) deflate blocks, and IEND,
 * each framed by PutChunk with a CRC-32. ICO fields are little-endian via PutLittle; PNG lengths,
 * sizes and checksums are big-endian via PutBig.
 */
#include "rk_image_files.h"

namespace RkImageFiles {

namespace {

constexpr std::uint32_t kBitmapInfoHeaderSize = 40;
constexpr std::uint32_t kIconDirectorySize = 6;
constexpr std::uint32_t kIconEntrySize = 16;
// A stored block's length field has 16 bits.
constexpr size_t kMaxStoredBlock = 65535;

// Up to four bytes.
void PutLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void PutBig(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// Mask rows are padded to whole 32-bit words.
std::uint32_t MaskRowBytes(const Image& image)
{
    // A 16 or 32 pixel wide image needs 4 bytes per row, a 33 wide one 8.
    return static_cast<std::uint32_t>((image.width + 31) / 32 * 4);
}

// The bitmap of one icon image: header, colour rows and mask rows, both
// from the bottom up.
std::string IconBitmap(const Image& image)
{
    std::string bitmap;
    const auto pixels = static_cast<std::uint32_t>(image.width * image.height);
    PutLittle(bitmap, kBitmapInfoHeaderSize, 4);
    PutLittle(bitmap, static_cast<std::uint32_t>(image.width), 4);
    // The header's height counts colour rows and mask rows together, so it is twice the image's.
    PutLittle(bitmap, static_cast<std::uint32_t>(image.height * 2), 4);  // colour and mask
    PutLittle(bitmap, 1, 2);                                             // planes
    PutLittle(bitmap, 32, 2);                                            // bits per pixel
    PutLittle(bitmap, 0, 4);                                             // no compression
    // For 16 by 16, the 1024 colour bytes plus 16 mask rows of 4 bytes give 1088.
    PutLittle(bitmap, pixels * 4 + MaskRowBytes(image) * static_cast<std::uint32_t>(image.height), 4);
    // These 16 bytes complete the 40-byte header after 24 bytes of fields.
    bitmap.append(16, '\0');  // resolution and palette
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
            // RGBA is swapped to the bitmap's BGRA order.
            bitmap += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
                       static_cast<char>(p[3])};
        }
    }
    for (int y = image.height - 1; y >= 0; --y) {
        std::string row(MaskRowBytes(image), '\0');
        for (int x = 0; x < image.width; ++x) {
            // Only fully transparent pixels get their mask bit, highest bit first: x = 9 sets 0x40
            // in byte 1.
            if (image.rgba[static_cast<size_t>((y * image.width + x) * 4 + 3)] == 0) {
                row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
            }
        }
        bitmap += row;
    }
    return bitmap;
}

std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1) is all ones when the low bit is set, so the polynomial is applied
            // only then.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::uint32_t Adler32(const std::string& bytes)
{
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    for (const char byte : bytes) {
        // Both sums are taken modulo 65521, as Adler-32 requires.
        low = (low + static_cast<std::uint8_t>(byte)) % 65521;
        high = (high + low) % 65521;
    }
    return (high << 16) | low;
}

void PutChunk(std::string& png, const char* type, const std::string& data)
{
    // The length counts only the data; the CRC covers type and data.
    PutBig(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    PutBig(png, Crc32(typed));
}

// A zlib stream of stored deflate blocks.
std::string StoredZlib(const std::string& raw)
{
    std::string stream = "\x78\x01";
    // The offset == 0 test gives empty input one final block of length 0. 70000 bytes give blocks
    // of 65535 and 4465, and only the last gets the final flag. Each length is followed by its
    // one's complement.
    for (size_t offset = 0; offset == 0 || offset < raw.size(); offset += kMaxStoredBlock) {
        const size_t length = std::min(kMaxStoredBlock, raw.size() - offset);
        stream += static_cast<char>(offset + length >= raw.size() ? 1 : 0);
        PutLittle(stream, static_cast<std::uint32_t>(length), 2);
        PutLittle(stream, static_cast<std::uint32_t>(~length & 0xFFFF), 2);
        stream += raw.substr(offset, length);
    }
    PutBig(stream, Adler32(raw));
    return stream;
}

}  // namespace

std::string EncodeIco(const std::vector<Image>& images)
{
    std::string ico;
    PutLittle(ico, 0, 2);  // reserved
    PutLittle(ico, 1, 2);  // icon
    PutLittle(ico, static_cast<std::uint32_t>(images.size()), 2);
    std::string bitmaps;
    // Bitmaps start after the directory and all entries: 6 + 2 * 16 = 38 for two images. A 16 by
    // 16 bitmap takes 1128 bytes, so the next one begins at 1166.
    auto offset = static_cast<std::uint32_t>(kIconDirectorySize + kIconEntrySize * images.size());
    for (const Image& image : images) {
        const std::string bitmap = IconBitmap(image);
        // A side of 256 or more is written as 0.
        ico += static_cast<char>(image.width < 256 ? image.width : 0);
        ico += static_cast<char>(image.height < 256 ? image.height : 0);
        PutLittle(ico, 0, 2);   // no palette, reserved
        PutLittle(ico, 1, 2);   // planes
        PutLittle(ico, 32, 2);  // bits per pixel
        PutLittle(ico, static_cast<std::uint32_t>(bitmap.size()), 4);
        PutLittle(ico, offset, 4);
        offset += static_cast<std::uint32_t>(bitmap.size());
        bitmaps += bitmap;
    }
    return ico + bitmaps;
}

std::string EncodePng(const Image& image)
{
    std::string header;
    PutBig(header, static_cast<std::uint32_t>(image.width));
    PutBig(header, static_cast<std::uint32_t>(image.height));
    header += {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, filter 0, no interlace
    std::string raw;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // Each row starts with filter byte 0, so raw holds height * (1 + 4 * width) bytes.
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(&image.rgba[static_cast<size_t>(y) * rowBytes]), rowBytes);
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", "");
    return png;
}

}  // namespace RkImageFiles
