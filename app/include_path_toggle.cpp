/*
 * Flips a path between relative and absolute against a base folder, keeping an absolute path as it
 * is when no relative form results.
 */
#include "include_path_toggle.h"

#include "rk_path.h"

namespace NemvoDeveloper {

std::string ToggleRelativePath(const std::string& path, const std::string& baseFolder)
{
    if (IsRelative(path)) {
        return Canonicalize(baseFolder + "\\" + path);
    }
    return MakeRelative(baseFolder, true, path, false).value_or(path);
}

}  // namespace NemvoDeveloper
