/*
 * Runs or keeps the tool search and describes its last findings, or how to start one.
 */
#include "tool_detection.h"

namespace NemvoDeveloper {

const DetectedTools& ToolDetection::Detect()
{
    last_ = DetectSystemTools();
    return *last_;
}

std::string ToolDetection::Describe() const
{
    return last_ ? DescribeDetectedTools(*last_) : "「自動検出」で Build Tools と Windows SDK を探して入力します。";
}

}  // namespace NemvoDeveloper
