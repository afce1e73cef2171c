#pragma once
// The search for the Microsoft tools that the two compiler pages share, and
// what it found last: the findings the sheet started with, replaced by each
// search the user asks for.

#include "tool_detector.h"

#include <functional>
#include <optional>
#include <string>

namespace NemvoDeveloper {

class ToolDetection {
public:
    using Detector = std::function<DetectedTools()>;

    explicit ToolDetection(Detector detector) : detector_(std::move(detector)) {}

    // Searches again and keeps the findings.
    const DetectedTools& Detect();
    void Keep(DetectedTools found) { last_ = std::move(found); }

    // The pages' line: the last findings, or how to search before any.
    std::string Describe() const;

private:
    Detector detector_;
    std::optional<DetectedTools> last_;
};

}  // namespace NemvoDeveloper
