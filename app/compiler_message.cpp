#include "compiler_message.h"

#include "rk_string.h"

#include <algorithm>

namespace NemvoDeveloper {

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the file part: up to the first opening character after
// the file's start. Neither '(' nor ':' can be the second byte of a
// double-byte character, so a plain search is safe.
size_t FileLength(std::string_view text, char open)
{
    const size_t start = IsAsciiLetter(text[0]) && text.size() > 1 && text[1] == ':' ? 2 : 1;
    return std::min(text.find(open, start), text.size());
}

// Skips a word that must come next; false when it does not.
bool SkipWord(std::string_view& text, std::string_view word)
{
    if (!text.starts_with(word)) {
        return false;
    }
    text.remove_prefix(word.size());
    return true;
}

// The code of a message: one of the tools' letters, then digits.
bool IsToolCode(std::string_view text)
{
    for (const std::string_view letters : {"LNK", "CVT", "RC", "C", "D"}) {
        if (text.starts_with(letters)) {
            return text.size() > letters.size() && IsDigit(text[letters.size()]);
        }
    }
    return false;
}

}  // namespace

MessageKind ClassifyMessage(std::string_view line)
{
    // Neither ':' nor ' ' can be the second byte of a double-byte
    // character, so a plain search is safe.
    const size_t origin = line.find(": ");
    if (origin == std::string_view::npos || line.find_first_not_of(" \t") >= origin) {
        return MessageKind::kNone;
    }
    std::string_view rest = line.substr(origin + 2);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    SkipWord(rest, "Command line ");
    MessageKind kind = MessageKind::kNone;
    if (SkipWord(rest, "fatal error ") || SkipWord(rest, "error ")) {
        kind = MessageKind::kError;
    } else if (SkipWord(rest, "warning ")) {
        kind = MessageKind::kWarning;
    }
    return IsToolCode(rest) ? kind : MessageKind::kNone;
}

std::optional<MessagePlace> ParseMessagePlace(std::string_view text, char open, char close)
{
    if (text.empty()) {
        return std::nullopt;
    }
    const size_t fileLength = FileLength(text, open);
    size_t i = fileLength + 1;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i >= text.size() || !IsDigit(text[i])) {
        return std::nullopt;
    }
    const size_t digits = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    int line = 0;
    if (i >= text.size() || text[i] != close || !ToInt(std::string(text.substr(digits, i - digits)), line)) {
        return std::nullopt;
    }
    return MessagePlace{std::string(text.substr(0, fileLength)), line};
}

std::optional<MessagePlace> FindMessagePlace(std::string_view line)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view trimmed = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
    if (std::optional<MessagePlace> place = ParseMessagePlace(trimmed, '(', ')')) {
        return place;
    }
    return ParseMessagePlace(trimmed, ':', ':');
}

}  // namespace NemvoDeveloper
