#pragma once
// Reading the little-endian numbers of icon and bitmap files in tests.

#include <cstdint>
#include <string>

namespace RkTest {

// The unsigned number of count bytes (1 to 4) at the offset.
inline std::uint32_t Little(const std::string& bytes, size_t offset, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    }
    return value;
}

}  // namespace RkTest
