#pragma once
// The part of nmake's Makefile language that the generated Makefiles use:
// comment lines beginning with '#', macro definitions "NAME = value",
// dependency lines "targets : dependents" and "targets :: dependents"
// (several rules for one target), and command lines indented below them.
// Macros are expanded with $(NAME) (an undefined one from the environment,
// else empty) and $$; names are words separated by blanks, and double quotes
// keep blanks and colons inside one name.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace RkFakeMake {

// A refusal as nmake words it, one whole line such as
// "NMAKE : fatal error U1073: don't know how to make 'x'"; the double then
// ends with exit code 2.
class MakeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Rule {
    std::string target;
    std::vector<std::string> dependents;
    // Expanded, without their indentation.
    std::vector<std::string> commands;
};

class Makefile {
public:
    // Throws MakeError for a line that is neither of the kinds above; the
    // message names the file and line as nmake does.
    Makefile(std::string_view text, const std::string& fileName);

    // Every rule of the target, in file order; empty when none defines it.
    // Names compare as Windows file names: letters of either case match.
    std::vector<const Rule*> RulesOf(std::string_view target) const;

    std::string Expand(std::string_view text) const;

private:
    void ReadLine(std::string_view line, int number, const std::string& fileName);

    std::map<std::string, std::string> macros_;
    std::vector<Rule> rules_;
    // Indexes into rules_ of the rules the last dependency line made.
    std::vector<size_t> openRules_;
};

// Words separated by blanks or tabs, double quotes removed.
std::vector<std::string> SplitWords(std::string_view text);

// The name with the letters of its single-byte characters in lower case:
// equal folded names name the same file.
std::string FoldName(std::string_view name);

}  // namespace RkFakeMake
