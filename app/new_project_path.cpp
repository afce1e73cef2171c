/*
 * Builds the path of a new project file from a folder and a name. For example, "app" gives
 * "folder\app.nmp", while "app.NMP" gives "app.NMP.nmp".
 */
#include "new_project_path.h"

#include "rk_string.h"

namespace NemvoDeveloper {

std::string ComposeNewProjectPath(std::string_view folder, std::string_view fileName)
{
    constexpr std::string_view kExtension = ".nmp";
    std::string path = std::string(folder) + "\\" + std::string(fileName);
    if (!EndsWith(path, kExtension)) {
        path += kExtension;
    }
    return path;
}

}  // namespace NemvoDeveloper
