#pragma once
// The command line of the console build:
//     NemvoBuild.exe [-s STRUCTURE] [-t build|rebuild|clean] [-c FILE] [-settings INI] PROJECT.nmp

#include "build_steps.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace NemvoDeveloper {

struct BuildOptions {
    std::string projectPath;
    // None: the project's first structure.
    std::optional<std::string> structure;
    BuildKind kind = BuildKind::kMake;
    // The file to compile, as given; only with kCompile.
    std::string compileFile;
    std::string settingsPath;
};

// A command line that names no build; the text says what is wrong.
class BuildOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The usage line for the error output.
extern const char* const kBuildUsage;

// Parses the whole command line, the program's name first. Relative paths
// stand for the current folder; without -settings the settings file is
// defaultSettingsPath. Throws BuildOptionsError.
BuildOptions ParseBuildOptions(const std::string& commandLine, const std::string& defaultSettingsPath);

}  // namespace NemvoDeveloper
