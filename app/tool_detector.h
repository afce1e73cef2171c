#pragma once
// Finds the Microsoft C/C++ tools on a machine and sets them up for each
// platform as the tools' own environment script (vcvarsall) would: the
// newest toolset of Visual Studio or its Build Tools (2017 and later, else
// 2015) and the newest Windows SDK 10/11. Only folders, files and registry
// values are read; no program is started. Whatever cannot be read (a broken
// instance record, a locked folder) is passed over.

#include "settings.h"
#include "tool_search_view.h"

#include <string>

namespace NemvoDeveloper {

struct DetectedTools {
    // "MSVC 14.38.33130" or "Visual Studio 2015"; empty without a compiler.
    std::string toolset;
    // "10.0.22621.0"; empty without a Windows SDK.
    std::string sdkVersion;
    // Fields that nothing was found for are empty.
    Settings::Compiler x86;
    Settings::Compiler x64;

    // Throws InternalException for a platform other than X86 and X64.
    const Settings::Compiler& GetCompiler(Platform platform) const;
    bool FoundAnything() const { return !toolset.empty() || !sdkVersion.empty(); }
};

DetectedTools DetectTools(const ToolSearchView& view);

// Detection on the machine the program runs on.
DetectedTools DetectSystemTools();

// Puts the detected values into the compiler's fields: into the empty ones
// only, or over whatever they hold. A field that nothing was found for is
// left as it is either way.
enum class DetectedFill { kEmptyFields, kAllFields };
void FillDetected(Settings::Compiler& compiler, const Settings::Compiler& detected, DetectedFill fill);

// One line for the compiler pages: what was found, or that nothing was and
// where the tools come from.
std::string DescribeDetectedTools(const DetectedTools& tools);

}  // namespace NemvoDeveloper
