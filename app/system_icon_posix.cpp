/*
 * The file's path is ignored, because this platform has no shell image list.
 */
#include "system_icon.h"

namespace NemvoDeveloper {

std::optional<int> GetSystemSmallIconIndex(const std::string&)
{
    return std::nullopt;
}

}  // namespace NemvoDeveloper
