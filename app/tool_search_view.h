#pragma once
// The part of a machine where the tool detector looks: folders and files, a
// few environment variables and registry values. The program looks at the
// machine it runs on; tests lay out machines of their own.

#include <optional>
#include <string>
#include <vector>

namespace NemvoDeveloper {

class ToolSearchView {
public:
    virtual ~ToolSearchView() = default;

    virtual bool IsFile(const std::string& path) const = 0;
    virtual bool IsFolder(const std::string& path) const = 0;
    // The names of the folders inside a folder; empty when it cannot be listed.
    virtual std::vector<std::string> ListFolders(const std::string& path) const = 0;
    // A whole file; nothing when it is missing or cannot be read.
    virtual std::optional<std::string> ReadFile(const std::string& path) const = 0;
    virtual std::optional<std::string> EnvironmentValue(const std::string& name) const = 0;
    // A string value of a key under HKEY_LOCAL_MACHINE.
    virtual std::optional<std::string> MachineRegistryString(const std::string& key, const std::string& name) const = 0;
    virtual bool Is64BitSystem() const = 0;
};

// The machine the program runs on.
class SystemToolSearchView : public ToolSearchView {
public:
    bool IsFile(const std::string& path) const override;
    bool IsFolder(const std::string& path) const override;
    std::vector<std::string> ListFolders(const std::string& path) const override;
    std::optional<std::string> ReadFile(const std::string& path) const override;
    std::optional<std::string> EnvironmentValue(const std::string& name) const override;
    std::optional<std::string> MachineRegistryString(const std::string& key, const std::string& name) const override;
    bool Is64BitSystem() const override;
};

}  // namespace NemvoDeveloper
