#include "element_icon.h"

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
    constexpr std::pair<bool (*)(const Project::Element&), int> kNumbers[] = {
        {&Is<Project::ProjectElement>, 22}, {&Is<Project::Directory>, 23},          {&Is<Project::CSourceFile>, 24},
        {&Is<Project::CppSourceFile>, 25},  {&Is<Project::ResourceScriptFile>, 26}, {&Is<Project::HeaderFile>, 27},
    };
    for (const auto& [is, number] : kNumbers) {
        if (is(element)) {
            return number;
        }
    }
    return 28;  // any other file
}

std::optional<int> GetSystemImageIndex(const Project::Element& element, bool useOriginalIcon)
{
    const bool asksTheShell = Is<Project::OtherFile>(element) || (Is<Project::File>(element) && !useOriginalIcon);
    if (!asksTheShell) {
        return std::nullopt;
    }
    return SystemSmallIconIndex(element.GetProject()->GetDirectoryPath() + "\\" + element.GetText());
}

int GetElementImageIndex(const Project::Element& element, bool useOriginalIcon, int ownImageBase)
{
    return GetSystemImageIndex(element, useOriginalIcon).value_or(ownImageBase + GetOwnIconNumber(element));
}

}  // namespace NemvoDeveloper
