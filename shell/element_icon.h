#pragma once
// The pictures of project elements: the program's own icon of each kind of
// element, or for files the shell's small icon of their type.

#include "project.h"

#include <optional>

namespace NemvoDeveloper {

// The shared icon of the element's kind (icon_ids.h).
int GetOwnIcon(const Project::Element& element);

// The index in the system's small-icon list when the element shows the
// shell's icon, none when it shows its own. The project and folders always
// show their own; other files always ask the shell first; the remaining
// files ask it only when useOriginalIcon is false. A file the shell has no
// icon for shows its own.
std::optional<int> GetSystemImageIndex(const Project::Element& element, bool useOriginalIcon);

}  // namespace NemvoDeveloper
