#pragma once
// What a line of tool output says: compiler messages name a file and a
// line as "src\main.c(12): error ..." or "C:\p\a.c:30: warning", and a
// double-click on such a line opens the file there; the compiler's, the
// linker's and the resource compiler's lines tell errors from warnings.

#include <optional>
#include <string>
#include <string_view>

namespace NemvoDeveloper {

struct MessagePlace {
    std::string file;
    int line = 0;

    bool operator==(const MessagePlace&) const = default;
};

// Reads file, the opening character, blanks, digits and the closing
// character from the start of the text. The first character always
// belongs to the file, and so does a drive "X:" at its start.
std::optional<MessagePlace> ParseMessagePlace(std::string_view text, char open, char close);

// The place of a whole output line, without the blanks, tabs, CR and LF
// around it: first as file(line), else as file:line:.
std::optional<MessagePlace> FindMessagePlace(std::string_view line);

enum class MessageKind { kNone, kError, kWarning };

// A line of cl, link, rc or cvtres: its origin (a file, a file and a line,
// or the tool's name), then ": " and "error", "fatal error" or "warning"
// (cl's "Command line " before them too), then the tool's code, as in
// "LINK : fatal error LNK1104: ...". The make tool's own lines ("NMAKE :
// fatal error U1077") are neither: they only repeat that a tool failed.
MessageKind ClassifyMessage(std::string_view line);

}  // namespace NemvoDeveloper
