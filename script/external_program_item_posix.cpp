#include "squirrel_vm.h"

namespace NemvoDeveloper {

// Without the window framework there are no menus to be placed in.
void ExternalProgramItem::OnInserted(const RkMenuItem&)
{
}

}  // namespace NemvoDeveloper
