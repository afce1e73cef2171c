/*
 * Chooses the picture a project tree element shows. GetOwnIcon tests the element's runtime type
 * against an ordered table of element kinds using dynamic_cast. GetSystemImageIndex decides
 * whether a file should instead show the shell's small icon for its type, and if so asks the shell
 * for that icon's index in the system image list, using the file's full path.
 */
#include "element_icon.h"

#include "icon_ids.h"
#include "rk_wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <utility>

namespace NemvoDeveloper {

namespace {

// The index of the file's small icon in the system image list.
std::optional<int> SystemSmallIconIndex(const std::string& path)
{
    SHFILEINFOW info{};
    // A zero return means the shell gave no icon for the path, and the caller then falls back to
    // the element's own icon.
    if (::SHGetFileInfoW(RkToWide(path).c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON) == 0) {
        return std::nullopt;
    }
    return info.iIcon;
}

template <typename T>
bool Is(const Project::Element& element)
{
    return dynamic_cast<const T*>(&element) != nullptr;
}

}  // namespace

int GetOwnIcon(const Project::Element& element)
{
    // Order matters: the first kind whose test passes wins, so an element matching several classes
    // gets the earlier entry's icon, and one matching none gets ND_ICON_OTHER_FILE.
    constexpr std::pair<bool (*)(const Project::Element&), int> kIcons[] = {
        {&Is<Project::ProjectElement>, ND_ICON_PROJECT},   {&Is<Project::Directory>, ND_ICON_FOLDER},
        {&Is<Project::CSourceFile>, ND_ICON_C_SOURCE},     {&Is<Project::CppSourceFile>, ND_ICON_CPP_SOURCE},
        {&Is<Project::ResourceScriptFile>, ND_ICON_RESOURCE_SCRIPT}, {&Is<Project::HeaderFile>, ND_ICON_HEADER},
    };
    for (const auto& [is, icon] : kIcons) {
        if (is(element)) {
            return icon;
        }
    }
    return ND_ICON_OTHER_FILE;
}

std::optional<int> GetSystemImageIndex(const Project::Element& element, bool useOriginalIcon)
{
    // OtherFile elements ask the shell whatever useOriginalIcon says, and other File elements ask
    // only when it is false; anything that is not a File keeps its own icon.
    const bool asksTheShell = Is<Project::OtherFile>(element) || (Is<Project::File>(element) && !useOriginalIcon);
    if (!asksTheShell) {
        return std::nullopt;
    }
    // The element's text is taken as relative to the project folder: folder "D:\\work" and text
    // "src\\a.c" give "D:\\work\\src\\a.c".
    return SystemSmallIconIndex(element.GetProject()->GetDirectoryPath() + "\\" + element.GetText());
}

}  // namespace NemvoDeveloper
