#pragma once

namespace NemvoDeveloper {

// The MakeCommandEntry class.
extern const char* const kMakeCommandEntryScript;
// The SubMenu class.
extern const char* const kSubMenuScript;
// The two external-program menus, filled from the settings.
extern const char* const kExternalProgramMenuScript;

}  // namespace NemvoDeveloper
