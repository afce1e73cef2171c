#pragma once
// Enumerations whose values are stored in files by name and offered to the
// user by caption: one process-wide table per enumeration, in the order the
// values are offered, looked up both ways (names match exactly).

#include <optional>
#include <string>
#include <vector>

namespace NemvoDeveloper {

template <typename E>
struct StoredName {
    E value;
    const char* name;
    const char* caption;
};

template <typename E>
struct StoredNames;  // specialised next to each enumeration: static const std::vector<StoredName<E>>& Table();

template <typename E>
std::string ToStoredName(E value)
{
    for (const StoredName<E>& entry : StoredNames<E>::Table()) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return {};
}

template <typename E>
std::optional<E> FromStoredName(const std::string& name)
{
    for (const StoredName<E>& entry : StoredNames<E>::Table()) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

}  // namespace NemvoDeveloper
