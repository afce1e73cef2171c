#pragma once
// An external-program menu as a script builds it: programs, separators and
// sub-menus, in order. The side that owns menus turns it into a real menu
// (shell/external_program_item).

#include "settings.h"

#include <string>
#include <vector>

namespace NemvoDeveloper {

struct ExternalProgramMenuEntry {
    enum class Kind { kProgram, kSeparator, kSubMenu };

    static ExternalProgramMenuEntry Program(Settings::ExternalProgram program)
    {
        return {Kind::kProgram, {}, std::move(program), {}};
    }
    static ExternalProgramMenuEntry Separator() { return {Kind::kSeparator, {}, {}, {}}; }
    static ExternalProgramMenuEntry SubMenu(std::string label, std::vector<ExternalProgramMenuEntry> entries)
    {
        return {Kind::kSubMenu, std::move(label), {}, std::move(entries)};
    }

    Kind kind;
    std::string label;                              // a sub-menu's
    Settings::ExternalProgram program;              // a program's; its Name is the item's label
    std::vector<ExternalProgramMenuEntry> entries;  // a sub-menu's
};

using ExternalProgramMenu = std::vector<ExternalProgramMenuEntry>;

}  // namespace NemvoDeveloper
