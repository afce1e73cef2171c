#pragma once
// Extra make targets that an extension script adds to the Makefile.

#include <string>
#include <vector>

namespace NemvoDeveloper {

struct MakeCommandEntry {
    std::string target;
    bool includedInBuild = false;
    bool includedInClean = false;
    std::vector<std::string> depends;
    std::vector<std::string> commands;
};

// Where the Makefile's extra make commands come from: the loaded extension
// script of the current structure.
class MakeCommandSource {
public:
    virtual ~MakeCommandSource() = default;
    virtual std::vector<MakeCommandEntry> GetMakeCommandEntries() = 0;
};

}  // namespace NemvoDeveloper
