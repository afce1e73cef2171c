#include "element_icon.h"

#include "rk_wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>

namespace NemvoDeveloper {

namespace {

// The index of the file's small icon in the system image list.
std::optional<int> SystemSmallIconIndex(const std::string& path)
{
    SHFILEINFOW info{};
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

int GetOwnIconNumber(const Project::Element& element)
{
    if (Is<Project::ProjectElement>(element)) {
        return 22;
    }
    if (Is<Project::Directory>(element)) {
        return 23;
    }
    if (Is<Project::CSourceFile>(element)) {
        return 24;
    }
    if (Is<Project::CppSourceFile>(element)) {
        return 25;
    }
    if (Is<Project::ResourceScriptFile>(element)) {
        return 26;
    }
    if (Is<Project::HeaderFile>(element)) {
        return 27;
    }
    return 28;
}

int GetElementImageIndex(const Project::Element& element, bool useOriginalIcon, int ownImageBase)
{
    const int ownImage = ownImageBase + GetOwnIconNumber(element);
    const bool asksTheShell = Is<Project::OtherFile>(element) || (Is<Project::File>(element) && !useOriginalIcon);
    if (!asksTheShell) {
        return ownImage;
    }
    return SystemSmallIconIndex(element.GetProject()->GetDirectoryPath() + "\\" + element.GetText()).value_or(ownImage);
}

}  // namespace NemvoDeveloper
