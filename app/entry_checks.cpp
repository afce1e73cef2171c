/*
 * Decides whether a new list entry or structure name may be added, giving the first reason that
 * applies.
 */
#include "entry_checks.h"

#include <algorithm>

namespace NemvoDeveloper {

bool IsNewEntry(const std::vector<std::string>& entries, const std::string& text)
{
    // An empty text is never new, even against an empty list.
    return !text.empty() && std::find(entries.begin(), entries.end(), text) == entries.end();
}

std::optional<std::string> RefuseNewStructure(const Project::StructureList& structures, const std::string& name,
                                              bool sourceChosen)
{
    if (name.empty()) {
        return "作成する構成名を入力してください。";
    }
    // An empty name is reported before a duplicate one, and both come before a missing source
    // structure.
    const bool exists = std::any_of(structures.begin(), structures.end(),
                                    [&](const auto& structure) { return structure->Name == name; });
    if (exists) {
        return "構成名 " + name + " は既に存在します。";
    }
    if (!sourceChosen) {
        return "コピー元となる構成を選んでください。";
    }
    return std::nullopt;
}

}  // namespace NemvoDeveloper
