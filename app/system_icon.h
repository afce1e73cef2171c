#pragma once
// The shell's small-icon index of a file in the system image list. Only the
// Windows shell has one; elsewhere there is none and the element shows its
// own image.

#include <optional>
#include <string>

namespace NemvoDeveloper {

std::optional<int> GetSystemSmallIconIndex(const std::string& path);

}  // namespace NemvoDeveloper
