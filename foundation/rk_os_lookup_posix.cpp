/*
 * Answers the lookups of rk_os_lookup.h on POSIX systems. Folders come from opendir and readdir,
 * environment values from getenv and text conversion from iconv. The registry is always empty, and
 * the system width is the program's own pointer width.
 */
#include "rk_os_lookup.h"

#include "rk_os.h"

#include <dirent.h>
#include <iconv.h>

#include <cstdlib>
#include <memory>

namespace RkOs {

std::vector<std::string> ListFolders(const std::string& path)
{
    std::vector<std::string> names;
    // The unique_ptr closes the folder on every return.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(ToPosixPath(path).c_str()), ::closedir);
    if (!folder) {
        return names;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        // Each entry is checked through IsDirectory with the program's backslash path. That stats
        // it, so a link to a folder counts as a folder.
        if (name != "." && name != ".." && IsDirectory(path + "\\" + name)) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::string> EnvironmentValue(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> MachineRegistryString(const std::string&, const std::string&)
{
    return std::nullopt;
}

bool Is64BitSystem()
{
    return sizeof(void*) == 8;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8)
{
    // A converter that cannot be opened gives nothing. So does iconv's -1 on a byte it cannot read
    // or a character CP932 lacks, rather than a partial result.
    const iconv_t handle = ::iconv_open("CP932", "UTF-8");
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    const std::unique_ptr<void, int (*)(iconv_t)> converter(handle, ::iconv_close);
    std::string input(utf8);
    // CP932 never needs more bytes than UTF-8 for the same character.
    std::string output(input.size(), '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    if (::iconv(converter.get(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

}  // namespace RkOs
