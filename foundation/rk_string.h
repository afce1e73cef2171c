#pragma once
// Byte-string helpers. Every text is CP932: a lead byte (0x81-0x9F,
// 0xE0-0xFC) starts a two-byte character whose trail byte may look like
// '\\' or a letter, so scanners must step over whole characters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline bool RkIsLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Length in bytes of the character that starts at text[i] (1 or 2).
inline size_t RkCharLength(std::string_view text, size_t i)
{
    return RkIsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

// The length of text without a last lead byte whose trail byte has not come
// yet; text[0] must start a character. Characters are told apart from the
// start, since a trail byte may look like a lead byte too.
size_t RkWholeCharactersLength(std::string_view text);

// True when text is not empty and converts completely, without range error,
// by strtol in the given base. The value is stored even on failure, clamped
// to 32 bits as the Windows strtol clamps it.
bool ToInt(const std::string& text, int& value, int base = 10);

bool StartsWith(std::string_view text, std::string_view prefix);

// A text equal to the suffix does not end with it: only a longer text does.
bool EndsWith(std::string_view text, std::string_view suffix);

// Removes blanks, tabs, CR and LF from the start and/or the end.
std::string Trim(std::string_view text, bool left = true, bool right = true);

// Items each ended by a NUL; stops at the first empty item or at the end.
std::vector<std::string> SplitAtNul(const char* buffer, size_t length);

// Each item followed by a NUL, then one more NUL.
std::string JoinWithNul(const std::vector<std::string>& items);

// Bytes as two lower-case hexadecimal digits each, in order.
std::string ToHexPairs(const std::vector<unsigned char>& bytes);
// Pairs of hexadecimal digits back to bytes; nothing when a pair holds any
// other character (signs and blanks included) or a digit is left over.
std::optional<std::vector<unsigned char>> FromHexPairs(std::string_view text);

// Every line break written as LF or CR LF as CR LF, as the output boxes
// show text.
std::string ToCrLf(std::string_view text);

// Replaces every '\\' with '/' or the other way round, stepping over CP932
// double-byte characters.
std::string RkReplaceSeparators(std::string_view text, char from, char to);
