#pragma once
// Where a new project's file goes, from the folder and the file name the
// user gave.

#include <string>
#include <string_view>

namespace NemvoDeveloper {

// folder + "\" + file name, with ".nmp" appended unless it already ends so
// (case counts). Neither part is checked: an empty folder gives a path on
// the root of the current drive, an empty name the file ".nmp".
std::string ComposeNewProjectPath(std::string_view folder, std::string_view fileName);

}  // namespace NemvoDeveloper
