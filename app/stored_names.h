#pragma once
// Enumerations whose values are stored in files by name: one process-wide
// table per enumeration, looked up both ways (names match exactly).

#include <map>
#include <optional>
#include <string>

namespace NemvoDeveloper {

template <typename E>
struct StoredNames;  // specialised next to each enumeration: static const std::map<E, std::string>& Table();

template <typename E>
std::string ToStoredName(E value)
{
    const auto& table = StoredNames<E>::Table();
    const auto found = table.find(value);
    return found == table.end() ? std::string() : found->second;
}

template <typename E>
std::optional<E> FromStoredName(const std::string& name)
{
    static const std::map<std::string, E> reverse = [] {
        std::map<std::string, E> names;
        for (const auto& [value, text] : StoredNames<E>::Table()) {
            names.emplace(text, value);
        }
        return names;
    }();
    const auto found = reverse.find(name);
    return found == reverse.end() ? std::nullopt : std::optional<E>(found->second);
}

}  // namespace NemvoDeveloper
