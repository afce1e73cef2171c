/*
 * Squirrel source texts for classes and menus. MakeCommandEntry's constructor gives each entry its
 * own empty depends and commands arrays instead of sharing the class defaults of null. SubMenu
 * pairs a name with an items array. The menu script sorts the configured external programs into
 * the two menus that the readback code walks.
 */
#include "squirrel_vm_scripts.h"

namespace NemvoDeveloper {

// The classes and menus every enabled machine starts with. LF line breaks;
// the user's script sees them exactly as written here.
const char* const kMakeCommandEntryScript = R"SCRIPT(
class MakeCommandEntry {
  constructor ( target ) {
    this.target = target;
    this.included_in_build = false;
    this.included_in_clean = false;
    this.depends = [];
    this.commands = [];
  }

  target            = null;
  included_in_build = false;
  included_in_clean = false;
  depends           = null;
  commands          = null;
}
)SCRIPT";

// Separator is null because the menu reader turns a null item into a separator, so scripts can
// write SubMenu.Separator in an items array.
const char* const kSubMenuScript = R"SCRIPT(
class SubMenu {
  static Separator = null;

  constructor( name, items ) {
    this.name = name;
    this.items = items;
  }

  name = null;
  items = null;
}
)SCRIPT";

// Needs SubMenu and Developer.settings.external_programs to exist first; each program is cloned,
// so later edits to a menu item leave the settings' own entry untouched.
const char* const kExternalProgramMenuScript = R"SCRIPT(
Developer.external_program_menu_normal    <- SubMenu( "", [] );
Developer.external_program_menu_open_file <- SubMenu( "", [] );
foreach ( program in Developer.settings.external_programs ) {
  if ( program.for_open_file ) {
    Developer.external_program_menu_open_file.items.append( clone program );
  }
  else {
    Developer.external_program_menu_normal.items.append( clone program );
  }
}
)SCRIPT";

}  // namespace NemvoDeveloper
