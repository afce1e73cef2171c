/*
 * Asks the Windows shell, via SHGetFileInfoW with a wide path, for the system image list index of
 * a file's small icon; a zero return gives nothing.
 */
#include "system_icon.h"

#include "rk_wide_text.h"

#include <windows.h>

#include <shellapi.h>

namespace NemvoDeveloper {

std::optional<int> GetSystemSmallIconIndex(const std::string& path)
{
    SHFILEINFOW info{};
    if (::SHGetFileInfoW(RkToWide(path).c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON) == 0) {
        return std::nullopt;
    }
    return info.iIcon;
}

}  // namespace NemvoDeveloper
