/*
 * Counts errors, warnings and place-naming lines in output that arrives in pieces. Each complete
 * line is counted into totals_ once, when its LF arrives. The unfinished tail stays in lastLine_,
 * and the getters count it on a copy of the totals, so a later Add can still complete that line.
 */
#include "message_tally.h"

#include "compiler_message.h"

#include <algorithm>

namespace NemvoDeveloper {

void MessageTally::Add(std::string_view text)
{
    // A line split over two calls, such as "a: err" and then "or\n", is joined in lastLine_ and
    // counted only once.
    for (size_t lineBreak = text.find('\n'); lineBreak != std::string_view::npos; lineBreak = text.find('\n')) {
        KeepLineStart(text.substr(0, lineBreak));
        Count(lastLine_, totals_);
        lastLine_.clear();
        text.remove_prefix(lineBreak + 1);
    }
    KeepLineStart(text);
}

void MessageTally::Reset()
{
    *this = MessageTally();
}

MessageCounts MessageTally::GetCounts() const
{
    return WithLastLine().counts;
}

bool MessageTally::HasPlaces() const
{
    return WithLastLine().places > 0;
}

MessageTally::Totals MessageTally::WithLastLine() const
{
    Totals totals = totals_;
    // The copy keeps the const getters from counting the partial line into totals_.
    Count(lastLine_, totals);
    return totals;
}

void MessageTally::Count(std::string_view line, Totals& totals)
{
    // Strips the CR of a CR LF, which stays on the line when splitting at LF.
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    switch (ClassifyMessage(line)) {
    case MessageKind::kError:
        ++totals.counts.errors;
        break;
    case MessageKind::kWarning:
        ++totals.counts.warnings;
        break;
    case MessageKind::kNone:
        break;
    }
    if (FindMessagePlace(line)) {
        ++totals.places;
    }
}

void MessageTally::KeepLineStart(std::string_view piece)
{
    // The min keeps the subtraction from going below zero once the line already holds
    // kKeptLineStart bytes; after that, nothing more is appended.
    lastLine_.append(piece.substr(0, kKeptLineStart - std::min(lastLine_.size(), kKeptLineStart)));
}

}  // namespace NemvoDeveloper
