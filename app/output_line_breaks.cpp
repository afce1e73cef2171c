/*
 * Converts line breaks piece by piece. A CR that ends one piece is held and put back in front of
 * the next piece.
 */
#include "output_line_breaks.h"

#include "rk_string.h"

namespace NemvoDeveloper {

std::string OutputLineBreaks::Convert(std::string_view piece)
{
    std::string text;
    // The extra byte leaves room for a held CR.
    text.reserve(piece.size() + 1);
    if (holdingCr_) {
        text += '\r';
    }
    text += piece;
    // For example, "a\r" returns "a" and holds the CR, and the next piece "\nb" then gives
    // "\r\nb".
    holdingCr_ = !text.empty() && text.back() == '\r';
    if (holdingCr_) {
        text.pop_back();
    }
    return ToCrLf(text);
}

}  // namespace NemvoDeveloper
