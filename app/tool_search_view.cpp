/*
 * Answers the detector's questions about this machine by passing each one to the matching RkOs
 * call. Reading a file is the one case where a failure is caught and turned into an empty result;
 * the other calls return whatever RkOs gives.
 */
#include "tool_search_view.h"

#include "rk_os.h"
#include "rk_os_lookup.h"

namespace NemvoDeveloper {

bool SystemToolSearchView::IsFile(const std::string& path) const
{
    // A path counts as a file only when it exists and is not a directory, so a folder never
    // passes.
    return RkOs::Exists(path) && !RkOs::IsDirectory(path);
}

bool SystemToolSearchView::IsFolder(const std::string& path) const
{
    return RkOs::IsDirectory(path);
}

std::vector<std::string> SystemToolSearchView::ListFolders(const std::string& path) const
{
    return RkOs::ListFolders(path);
}

std::optional<std::string> SystemToolSearchView::ReadFile(const std::string& path) const
{
    try {
        return RkOs::ReadFile(path);
    } catch (const RkOs::ReadFileException&) {
        // A locked or unreadable file is one the detector does without.
        return std::nullopt;
    }
}

std::optional<std::string> SystemToolSearchView::EnvironmentValue(const std::string& name) const
{
    return RkOs::EnvironmentValue(name);
}

std::optional<std::string> SystemToolSearchView::MachineRegistryString(const std::string& key,
                                                                        const std::string& name) const
{
    return RkOs::MachineRegistryString(key, name);
}

bool SystemToolSearchView::Is64BitSystem() const
{
    return RkOs::Is64BitSystem();
}

}  // namespace NemvoDeveloper
