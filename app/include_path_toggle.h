#pragma once
// Switches a path between its relative form (to the project folder) and its
// absolute form, as the project settings offer for include paths and
// libraries.

#include <string>

namespace NemvoDeveloper {

// A relative path becomes absolute against the base folder; an absolute one
// becomes relative to it, or stays as it is when no relative path exists
// (another drive).
std::string ToggleRelativePath(const std::string& path, const std::string& baseFolder);

}  // namespace NemvoDeveloper
