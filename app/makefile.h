#pragma once
// The Makefile of a structure as text: the built-in template filled from the
// project, the structure, the compiler settings of its platform and the
// extra make commands of the project script. Composing touches no file;
// Developer::CreateMakefile makes the folders and writes it.

#include "make_command_entry.h"
#include "project.h"
#include "settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace NemvoDeveloper {

struct MakefileText {
    std::string text;                        // LF line breaks, as the template has them
    std::vector<std::string> objectFolders;  // where the object files go, each once, in file order
};

MakefileText ComposeMakefile(const Project& project, const Project::Structure& structure,
                             const Settings::Compiler& compiler, const std::vector<MakeCommandEntry>& makeCommands);

// Whether a text is a Makefile that this program wrote, of any version: one
// of its first lines is the template's "## by" line. Anything else at the
// Makefile's path is the user's and must not be written over.
bool IsOwnMakefile(std::string_view text);

// The compiler flags of a structure, each part after one blank.
std::string ComposeCompilerFlags(const Project::Structure& structure);

}  // namespace NemvoDeveloper
