/*
 * Gives each placed menu item its program's address as data.
 */
#include "rk_menu.h"
#include "squirrel_vm.h"

namespace NemvoDeveloper {

void ExternalProgramItem::OnInserted(const RkMenuItem& item)
{
    item.SetData(reinterpret_cast<ULONG_PTR>(&program_));
}

}  // namespace NemvoDeveloper
