#pragma once
// The images of project elements in the tree's image list. The program's
// own image of an element is ownImageBase + its own icon number:
//     22 project, 23 folder, 24 C source, 25 C++ source,
//     26 resource script, 27 header, 28 any other file.
// Files may show the shell's small icon for their type instead.

#include "project.h"

#include <optional>

namespace NemvoDeveloper {

int GetOwnIconNumber(const Project::Element& element);

// The project and folders always show their own image; other files always
// ask the shell first; the remaining files ask it only when
// useOriginalIcon is false. A file the shell has no icon for shows its own.
int GetElementImageIndex(const Project::Element& element, bool useOriginalIcon, int ownImageBase);
// The index in the system's small-icon list when the element shows the
// shell's icon (by the rule above), none when it shows its own image.
std::optional<int> GetSystemImageIndex(const Project::Element& element, bool useOriginalIcon);

}  // namespace NemvoDeveloper
