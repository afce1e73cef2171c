/*
 * The script slots of a make command entry, each tied to the member that holds it.
 */
#include "make_command_entry.h"

namespace NemvoDeveloper {

const FieldTable<MakeCommandEntry>& MakeCommandEntry::Fields()
{
    using E = MakeCommandEntry;
    // Built once, on the first call, and shared by every later call.
    static const FieldTable<E> fields = {
        {nullptr, "target", &E::target},
        {nullptr, "included_in_build", &E::includedInBuild},
        {nullptr, "included_in_clean", &E::includedInClean},
        {nullptr, "depends", &E::depends},
        {nullptr, "commands", &E::commands},
    };
    return fields;
}

}  // namespace NemvoDeveloper
