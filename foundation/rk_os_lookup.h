#pragma once
// What the program may learn about the machine besides reading files:
// folder listings, environment variables, registry values and the width of
// the system. Lookups never fail: what cannot be read is simply not there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RkOs {

// The names of the folders directly inside a folder, without "." and "..";
// empty when it cannot be listed.
std::vector<std::string> ListFolders(const std::string& path);

// The value of an environment variable; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);

// A string value of a key under HKEY_LOCAL_MACHINE, as the program's own
// width sees the registry; nothing when the key or value is missing or is
// not a string. Systems without a registry have no values.
std::optional<std::string> MachineRegistryString(const std::string& key, const std::string& name);

// True on a 64-bit system, whatever the program's own width.
bool Is64BitSystem();

// UTF-8 text (as JSON and XML files hold it) in CP932; nothing when it is
// not valid UTF-8 or holds a character that CP932 cannot write.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

}  // namespace RkOs
