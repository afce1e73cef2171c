#pragma once
// Tool output arrives in pieces as the pipe delivers it, so the CR and the
// LF of one line break may come in two pieces. The box shows every line
// break as CR LF; a CR at the end of a piece waits for the next piece to
// tell whether it begins a CR LF.

#include <string>
#include <string_view>

namespace NemvoDeveloper {

class OutputLineBreaks {
public:
    // The piece with every LF or CR LF as CR LF, with the CR held from the
    // last piece in front and without a CR at its own end (held instead).
    std::string Convert(std::string_view piece);
    // Forgets a held CR (the box was emptied).
    void Reset() { holdingCr_ = false; }
    bool IsHoldingCr() const { return holdingCr_; }

private:
    bool holdingCr_ = false;
};

}  // namespace NemvoDeveloper
