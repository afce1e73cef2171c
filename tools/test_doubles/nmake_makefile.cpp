/*
 * Reads a Makefile line by line into macros and rules and expands $(NAME) references on demand.
 * The constructor hands each line and its number to ReadLine, which tells indented command lines
 * from macro definitions and dependency lines. A dependency line makes one Rule per target and
 * keeps their indexes in openRules_, so the indented lines below it append their commands to all
 * of them. Macros are stored unexpanded and expanded when a line is read, so a dependency or
 * command line sees only the macros defined above it, while the public Expand sees them all.
 */
#include "nmake_makefile.h"

#include "rk_double_support.h"
#include "rk_string.h"

#include <cstdlib>

namespace RkFakeMake {

namespace {

// Deeper than any sensible chain of macros: beyond it a macro refers to
// itself.
constexpr int kMaxMacroDepth = 64;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameCharacter(char c)
{
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text before a '#' that stands outside double quotes.
std::string_view WithoutComment(std::string_view line)
{
    bool quoted = false;
    // Steps by whole characters as RkCharLength measures them, so the second byte of a two-byte
    // character is never tested as '"' or '#'.
    for (size_t i = 0; i < line.size(); i += RkCharLength(line, i)) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The length of "NAME" in "NAME = value", or 0 when the line defines no macro.
size_t MacroNameLength(std::string_view line)
{
    size_t length = 0;
    while (length < line.size() && IsNameCharacter(line[length])) {
        ++length;
    }
    size_t i = length;
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    // "CC = cl" gives 2; "a b = c" gives 0, since 'b' rather than '=' follows the blanks; "= x"
    // and "x: y" give 0.
    return length > 0 && i < line.size() && line[i] == '=' ? length : 0;
}

// A colon right after a lone letter that starts a word, before a path
// separator, is a drive ("C:\x"), not the separator of a dependency line.
bool IsDriveColon(std::string_view line, size_t i)
{
    // In "C:\in.obj" the colon at 1 follows a lone letter and precedes '\', so it is a drive; in
    // "out.exe: C:\in.obj" the colon at 7 follows "xe", so it separates.
    return i >= 1 && IsAsciiLetter(line[i - 1]) && (i == 1 || IsBlank(line[i - 2])) && i + 1 < line.size() &&
           (line[i + 1] == '\\' || line[i + 1] == '/');
}

// Position of the ':' or "::" that separates targets from dependents.
size_t FindSeparator(std::string_view line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); i += RkCharLength(line, i)) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ':' && !quoted && !IsDriveColon(line, i)) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string Location(const std::string& fileName, int number)
{
    return fileName + "(" + std::to_string(number) + ") : ";
}

// Works byte by byte: a '$' at the end, "$(" with no later ')' and "$X" stay literal, and "$$"
// gives one '$'. The depth counts nested expansions, so "A = $(B)" with "B = $(A)" reaches 64
// levels and throws U1047.
std::string Expand(std::string_view text, const std::map<std::string, std::string>& macros, int depth)
{
    std::string expanded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$' || i + 1 >= text.size()) {
            expanded += text[i];
        } else if (text[i + 1] == '$') {
            expanded += '$';
            ++i;
        } else if (text[i + 1] == '(' && text.find(')', i) != std::string_view::npos) {
            const size_t close = text.find(')', i);
            const std::string name(text.substr(i + 2, close - i - 2));
            if (depth >= kMaxMacroDepth) {
                throw MakeError("NMAKE : fatal error U1047: macro '" + name + "' is defined in terms of itself");
            }
            if (const auto macro = macros.find(name); macro != macros.end()) {
                expanded += Expand(macro->second, macros, depth + 1);
            } else if (const char* environment = std::getenv(name.c_str())) {
                expanded += environment;
            }
            i = close;
        } else {
            expanded += text[i];
        }
    }
    return expanded;
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    // A quote toggles quoting and marks a word, so `a "b c" ""` gives "a", "b c" and an empty
    // word.
    for (size_t i = 0; i < text.size(); i += RkCharLength(text, i)) {
        if (text[i] == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (IsBlank(text[i]) && !quoted) {
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word.append(text.substr(i, RkCharLength(text, i)));
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

std::string FoldName(std::string_view name)
{
    std::string folded;
    for (size_t i = 0; i < name.size(); i += RkCharLength(name, i)) {
        // A trail byte may look like a letter: only single-byte characters fold.
        if (RkCharLength(name, i) == 2) {
            folded.append(name.substr(i, 2));
        } else {
            folded += FoldCase(name[i]);
        }
    }
    return folded;
}

Makefile::Makefile(std::string_view text, const std::string& fileName)
{
    int number = 0;
    for (const std::string_view line : RkDouble::SplitLines(text)) {
        ReadLine(line, ++number, fileName);
    }
}

void Makefile::ReadLine(std::string_view line, int number, const std::string& fileName)
{
    const std::string trimmed = Trim(line);
    // A '#' after leading blanks also makes a comment line, because the test uses the trimmed
    // text.
    if (trimmed.empty() || trimmed[0] == '#') {
        return;
    }
    if (IsBlank(line[0])) {
        // An indented line with no dependency line open above it, for example right after a macro
        // definition, is refused.
        if (openRules_.empty()) {
            throw MakeError(Location(fileName, number) + "fatal error U1035: syntax error : expected ':' or '=' separator");
        }
        for (const size_t rule : openRules_) {
            rules_[rule].commands.push_back(Expand(trimmed));
        }
        return;
    }
    // Any unindented line closes the open rules, so later indented lines no longer join them.
    openRules_.clear();
    if (const size_t length = MacroNameLength(line)) {
        // The value starts after the first '='; only its comment and outer blanks are removed
        // here.
        const std::string_view value = line.substr(line.find('=') + 1);
        macros_[std::string(line.substr(0, length))] = Trim(WithoutComment(value));
        return;
    }
    const std::string expanded = Expand(WithoutComment(line));
    const size_t separator = FindSeparator(expanded);
    if (separator == std::string::npos) {
        throw MakeError(Location(fileName, number) + "fatal error U1034: syntax error : separator missing");
    }
    // ':' and "::" are read alike: every dependency line adds new rules, so repeated lines for one
    // target accumulate.
    const bool doubleColon = separator + 1 < expanded.size() && expanded[separator + 1] == ':';
    const std::vector<std::string> dependents = SplitWords(expanded.substr(separator + (doubleColon ? 2 : 1)));
    // "a b : c" makes two rules, each with dependents {"c"}; nothing before the separator makes no
    // rule and leaves no rule open.
    for (const std::string& target : SplitWords(expanded.substr(0, separator))) {
        openRules_.push_back(rules_.size());
        rules_.push_back(Rule{target, dependents, {}});
    }
}

std::vector<const Rule*> Makefile::RulesOf(std::string_view target) const
{
    const std::string folded = FoldName(target);
    std::vector<const Rule*> found;
    for (const Rule& rule : rules_) {
        if (FoldName(rule.target) == folded) {
            found.push_back(&rule);
        }
    }
    return found;
}

std::string Makefile::Expand(std::string_view text) const
{
    return RkFakeMake::Expand(text, macros_, 0);
}

}  // namespace RkFakeMake
