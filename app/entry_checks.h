#pragma once
// What the project settings accept as a new list entry or a new structure
// name. Texts compare byte for byte: "win32" is another entry than "WIN32",
// "release" another structure than "Release".

#include "project.h"

#include <optional>
#include <string>
#include <vector>

namespace NemvoDeveloper {

// True when the text is not empty and equals no entry.
bool IsNewEntry(const std::vector<std::string>& entries, const std::string& text);

// Why a structure cannot be made with that name as a copy of the chosen
// one (the message shown to the user), or nothing when it can.
std::optional<std::string> RefuseNewStructure(const Project::StructureList& structures, const std::string& name,
                                              bool sourceChosen);

}  // namespace NemvoDeveloper
