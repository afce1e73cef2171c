#pragma once
// The search for the Microsoft tools that the two compiler pages share, and
// what it found last: the findings the sheet started with, replaced by each
// search the user asks for.

#include "tool_detector.h"

#include <optional>
#include <string>

namespace NemvoDeveloper {

class ToolDetection {
public:
    // Searches the machine again and keeps the findings.
    const DetectedTools& Detect();
    void Keep(DetectedTools found) { last_ = std::move(found); }

    // The pages' line: the last findings, or how to search before any.
    std::string Describe() const;

private:
    std::optional<DetectedTools> last_;
};

}  // namespace NemvoDeveloper
