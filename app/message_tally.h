#pragma once
// The compiler messages of an output as its text arrives, piece by piece:
// how many lines are errors and warnings, and how many name a place to
// open. Counting as the lines come keeps a long output from being read
// twice.

#include <cstddef>
#include <string>
#include <string_view>

namespace NemvoDeveloper {

struct MessageCounts {
    int errors = 0;
    int warnings = 0;

    bool operator==(const MessageCounts&) const = default;
};

class MessageTally {
public:
    // Text with its line breaks as LF or CR LF, split anywhere.
    void Add(std::string_view text);
    void Reset();

    // Both count the last line, also before its line break has come.
    MessageCounts GetCounts() const;
    bool HasPlaces() const;

private:
    // Only a line's start tells what it is; a very long line keeps no more.
    static constexpr size_t kKeptLineStart = 1024;

    struct Totals {
        MessageCounts counts;
        size_t places = 0;
    };

    static void Count(std::string_view line, Totals& totals);
    Totals WithLastLine() const;
    void KeepLineStart(std::string_view piece);

    // The start of the line that has no line break yet.
    std::string lastLine_;
    Totals totals_;
};

}  // namespace NemvoDeveloper
