// A PNG writer for screenshots: 8-bit RGB rows, filter 0, in a zlib stream
// of stored (uncompressed) deflate blocks. Big, but needs no library.

#include "rk_gui_kit.h"

#include <array>

namespace RkGui {

namespace {

// Encodes an Image as a PNG file. EncodePng lays out each row as a filter byte 0 followed by R, G
// and B bytes. It wraps those raw bytes in a zlib stream of stored deflate blocks that ends with
// their Adler-32. It then frames the header, the data and the end marker as chunks. AppendChunk
// writes each chunk's length, type and data, then a CRC-32 over the type and data, using a table
// that CrcTable builds on its first call.
const std::array<uint32_t, 256>& CrcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                // 0xEDB88320 is the reflected CRC-32 polynomial that PNG uses.
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void AppendBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void AppendChunk(std::string& out, const char* type, const std::string& data)
{
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    // The chunk CRC covers the type and the data but not the length.
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    AppendBigEndian(out, PngCrc32(typed));
}

}  // namespace

uint32_t PngCrc32(std::string_view bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (char byte : bytes) {
        c = CrcTable()[(c ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

uint32_t PngAdler32(std::string_view bytes)
{
    uint32_t a = 1;
    uint32_t b = 0;
    for (char byte : bytes) {
        a = (a + static_cast<uint8_t>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::string Image::EncodePng() const
{
    std::string raw;
    // Each row takes one filter byte plus three per pixel; a 100×2 image gives 2 × 301 = 602
    // bytes.
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = At(x, y);
            raw += static_cast<char>((pixel >> 16) & 0xFF);
            raw += static_cast<char>((pixel >> 8) & 0xFF);
            raw += static_cast<char>(pixel & 0xFF);
        }
    }

    std::string zlib = "\x78\x01";
    constexpr size_t kBlock = 65535;
    size_t offset = 0;
    // A do-while, so an empty image still gets one final block of length 0. For 70000 raw bytes
    // the blocks are 65535 and 4465, and only the second is marked last.
    do {
        const size_t length = std::min(kBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        zlib += static_cast<char>(last ? 1 : 0);
        // A stored block's length is little-endian, followed by its one's complement.
        zlib += static_cast<char>(length & 0xFF);
        zlib += static_cast<char>(length >> 8);
        zlib += static_cast<char>(~length & 0xFF);
        zlib += static_cast<char>((~length >> 8) & 0xFF);
        zlib.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    // The zlib trailer is the Adler-32 of the uncompressed bytes, big-endian.
    AppendBigEndian(zlib, PngAdler32(raw));

    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(width));
    AppendBigEndian(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, filter 0, no interlace

    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", zlib);
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace RkGui
