/*
 * Implements the byte-string helpers: CP932-aware scanning that steps over double-byte characters,
 * integer parsing, prefix and suffix tests, trimming, NUL-separated lists, hexadecimal byte pairs
 * and line-break conversion. Each function works on its arguments alone and shares no state.
 */
#include "rk_string.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

size_t RkWholeCharactersLength(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        // Only a lead byte in the last position is cut: for "A" followed by a lead byte the result
        // is 1, while an earlier lead byte always takes the next byte as its trail.
        if (RkIsLeadByte(text[i]) && i + 1 == text.size()) {
            return i;
        }
        // RkCharLength gives 2 for a lead byte that has a following byte, so the loop never lands
        // on a trail byte.
        i += RkCharLength(text, i);
    }
    return i;
}

bool ToInt(const std::string& text, int& value, int base)
{
    // Without this check, strtol's end pointer would equal the end of an empty text, and the empty
    // text would count as success.
    if (text.empty()) {
        value = 0;
        return false;
    }
    char* end = nullptr;
    // errno is cleared first because strtol sets it only on overflow.
    errno = 0;
    const long converted = std::strtol(text.c_str(), &end, base);
    // Windows' long has 32 bits: a number beyond them is stored clamped, as
    // strtol clamps it there, whatever the width of this system's long.
    value = static_cast<int>(std::clamp<long>(converted, INT_MIN, INT_MAX));
    const bool inRange = errno != ERANGE && converted >= INT_MIN && converted <= INT_MAX;
    // Trailing characters fail: "12x" stores 12 and returns false. Leading blanks are skipped by
    // strtol and accepted.
    return inRange && end == text.c_str() + text.size();
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's size, so a prefix longer than the text compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    if (suffix.empty()) {
        return true;
    }
    return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string Trim(std::string_view text, bool left, bool right)
{
    constexpr std::string_view blanks = " \t\r\n";
    if (left) {
        const size_t first = text.find_first_not_of(blanks);
        // When the text is all blanks it is dropped entirely, so the right-hand trim then sees an
        // empty view.
        text.remove_prefix(first == std::string_view::npos ? text.size() : first);
    }
    if (right) {
        const size_t last = text.find_last_not_of(blanks);
        text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
    }
    return std::string(text);
}

std::vector<std::string> SplitAtNul(const char* buffer, size_t length)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start < length) {
        size_t end = start;
        while (end < length && buffer[end] != '\0') {
            ++end;
        }
        // An empty item ends the list: "a\0b\0\0c" gives a and b, since the double NUL stops it,
        // the form JoinWithNul writes.
        if (end == start) {
            break;
        }
        items.emplace_back(buffer + start, end - start);
        // An item that runs to the end of the buffer without a NUL is still taken.
        start = end + 1;
    }
    return items;
}

std::string JoinWithNul(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items) {
        joined += item;
        joined += '\0';
    }
    // The extra NUL makes the list end with two NULs; an empty list gives a single NUL.
    joined += '\0';
    return joined;
}

std::string RkReplaceSeparators(std::string_view text, char from, char to)
{
    std::string result(text);
    // Stepping by whole characters keeps a trail byte equal to from, such as a '\\' trail byte,
    // from being replaced.
    for (size_t i = 0; i < result.size(); i += RkCharLength(result, i)) {
        if (result[i] == from) {
            result[i] = to;
        }
    }
    return result;
}

std::string ToHexPairs(const std::vector<unsigned char>& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::optional<std::vector<unsigned char>> FromHexPairs(std::string_view text)
{
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

std::string ToCrLf(std::string_view text)
{
    std::string converted;
    // Room is reserved for about one added CR per 16 bytes, and the string grows past that when
    // needed.
    converted.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            converted += "\r\n";
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            converted += "\r\n";
            ++i;
        } else {
            converted += text[i];
        }
    }
    return converted;
}
