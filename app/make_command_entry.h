#pragma once
// Extra make targets that an extension script adds to the Makefile.

#include "record_field.h"

#include <string>
#include <vector>

namespace NemvoDeveloper {

struct MakeCommandEntry {
    std::string target;
    bool includedInBuild = false;
    bool includedInClean = false;
    std::vector<std::string> depends;
    std::vector<std::string> commands;

    // The slots a script's entry has; entries are not stored in files.
    static const FieldTable<MakeCommandEntry>& Fields();
};

// Where the Makefile's extra make commands come from: the loaded extension
// script of the current structure.
class MakeCommandSource {
public:
    virtual ~MakeCommandSource() = default;
    virtual std::vector<MakeCommandEntry> GetMakeCommandEntries() = 0;
};

}  // namespace NemvoDeveloper
