// nmake.exe: the make tool that tests configure instead of Microsoft's. It
// checks how it is called and what the Makefile asks for as nmake would,
// writes what the test's script says, and leaves behind the files a real
// build would make.
//
// Command line: "<path>\nmake.exe" /f "<Makefile>" [/a] TARGET...
//   (the Makefile path must be in double quotes; /a is accepted and
//   changes nothing, since every run builds everything it reaches).
// Every start appends its line to nmake-log.txt beside the program (see
// rk_double_support.h). Then, in order:
// 1. Refusals, each one line on standard error and exit code 2:
//      NMAKE : fatal error U1065: invalid option '<option>'
//      NMAKE : fatal error U1064: no makefile or no target given
//      NMAKE : fatal error U1052: file '<Makefile>' not found
//      <Makefile>(<line>) : fatal error U1034/U1035: syntax error ...
//      NMAKE : fatal error U1047: macro '<name>' is defined in terms of itself
//      NMAKE : fatal error U1071: cycle in dependency tree for target '<name>'
//      NMAKE : fatal error U1073: don't know how to make '<name>'
//    The last one comes for a target that no rule defines and for a
//    dependent, reached from the targets, that no rule makes and that does
//    not exist as a file (relative to the working folder).
// 2. The script nmake-script.txt beside the program (named after the
//    program, like its log), read on every run when it exists (commands in nmake_script.h; the run's target for "when" is
//    the targets joined by blanks). A script it cannot read ends the run
//    with exit code 3 and a line on standard error.
// 3. When the script's exit code is 0, the effects of the rules reached, in
//    the order a make tool runs them: "del" commands delete the files they
//    name; a rule with any other command except "set" makes its target:
//    the Makefile's $(TARGET) becomes a copy of echo_target.exe from beside
//    this program, and any other target with an extension becomes a small
//    placeholder file; missing folders are created.
// The exit code is the script's.

#include "nmake_makefile.h"
#include "nmake_script.h"
#include "rk_double_support.h"

#include "rk_exception.h"
#include "rk_os.h"
#include "rk_path.h"
#include "rk_string.h"
#include "rk_wide_text.h"

#include <windows.h>

#include <set>

namespace {

using RkFakeMake::FoldName;
using RkFakeMake::MakeError;
using RkFakeMake::Makefile;
using RkFakeMake::Rule;

constexpr int kRefused = 2;
constexpr int kBadScript = 3;

struct Invocation {
    std::string makefilePath;
    std::vector<std::string> targets;
};

// The command line after the program's own name.
std::string_view ArgumentText(std::string_view commandLine)
{
    size_t end = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        end = commandLine.find('"', 1);
        end = end == std::string_view::npos ? commandLine.size() : end + 1;
    } else {
        end = std::min(commandLine.find(' '), commandLine.size());
    }
    return commandLine.substr(end);
}

Invocation ReadCommandLine(std::string_view commandLine)
{
    const std::string arguments = Trim(ArgumentText(commandLine));
    const std::string option = FoldName(arguments.substr(0, 4));
    if (arguments.empty()) {
        throw MakeError("NMAKE : fatal error U1064: no makefile or no target given");
    }
    if (option != "/f \"" && option != "-f \"") {
        throw MakeError("NMAKE : fatal error U1065: invalid option '" + RkFakeMake::SplitWords(arguments)[0] +
                        "' (expected /f and the makefile in double quotes)");
    }
    const size_t close = arguments.find('"', 4);
    if (close == std::string::npos) {
        throw MakeError("NMAKE : fatal error U1065: invalid option '/f' (the makefile's closing quote is missing)");
    }
    Invocation invocation{arguments.substr(4, close - 4), {}};
    for (const std::string& word : RkFakeMake::SplitWords(arguments.substr(close + 1))) {
        if (word[0] != '/' && word[0] != '-') {
            invocation.targets.push_back(word);
        } else if (FoldName(word.substr(1)) != "a") {
            throw MakeError("NMAKE : fatal error U1065: invalid option '" + word.substr(1) + "'");
        }
    }
    if (invocation.targets.empty()) {
        throw MakeError("NMAKE : fatal error U1064: no makefile or no target given");
    }
    return invocation;
}

// The rules reached from the targets, each after the rules of its
// dependents, as a make tool runs them.
class RuleOrder {
public:
    explicit RuleOrder(const Makefile& makefile) : makefile_(makefile) {}

    void Require(const std::string& name)
    {
        const std::vector<const Rule*> rules = makefile_.RulesOf(name);
        if (rules.empty()) {
            if (!FileExists(name)) {
                throw MakeError("NMAKE : fatal error U1073: don't know how to make '" + name + "'");
            }
            return;
        }
        const std::string key = FoldName(name);
        if (done_.count(key) != 0) {
            return;
        }
        if (!pending_.insert(key).second) {
            throw MakeError("NMAKE : fatal error U1071: cycle in dependency tree for target '" + name + "'");
        }
        for (const Rule* rule : rules) {
            for (const std::string& dependent : rule->dependents) {
                Require(dependent);
            }
            order_.push_back(rule);
        }
        pending_.erase(key);
        done_.insert(key);
    }

    const std::vector<const Rule*>& Rules() const { return order_; }

private:
    const Makefile& makefile_;
    std::set<std::string> pending_;
    std::set<std::string> done_;
    std::vector<const Rule*> order_;
};

void MakeFolderOf(const std::string& path)
{
    // The folder creation wants a full path.
    RkOs::CreateDirectories(GetDirectoryPart(QualifyPath(path)));
}

// The program a command runs, in lower case, without the prefixes '@'
// (silent) and '-' (exit code ignored).
std::string ProgramOf(const std::vector<std::string>& words)
{
    const size_t start = words.empty() ? std::string::npos : words[0].find_first_not_of("@-");
    return start == std::string::npos ? std::string() : FoldName(std::string_view(words[0]).substr(start));
}

// Runs what the double can run of the rule's commands; true when one of
// them would make the rule's target.
bool RunCommands(const Rule& rule)
{
    bool makesTarget = false;
    for (const std::string& command : rule.commands) {
        const std::vector<std::string> words = RkFakeMake::SplitWords(command);
        const std::string program = ProgramOf(words);
        if (program == "del") {
            for (size_t i = 1; i < words.size(); ++i) {
                if (words[i][0] != '/') {
                    ::DeleteFileW(RkToWide(words[i]).c_str());
                }
            }
        } else if (program != "set") {
            makesTarget = true;
        }
    }
    return makesTarget;
}

void MakeTarget(const std::string& target, const std::string& programTarget)
{
    MakeFolderOf(target);
    if (FoldName(target) == FoldName(programTarget)) {
        const std::string program = JoinPath(GetModuleDirectory(), "echo_target.exe");
        if (!::CopyFileW(RkToWide(program).c_str(), RkToWide(target).c_str(), FALSE)) {
            throw MakeError("NMAKE : fatal error U1077: cannot copy '" + program + "' to '" + target + "'");
        }
    } else if (!SelectPathParts(target, false, false, false, true).empty()) {
        RkOs::WriteFileAtomically(target, "placeholder made by the make tool double\r\n");
    }
}

int Run()
{
    const Invocation invocation = ReadCommandLine(RkDouble::CommandLine());
    const std::optional<std::string> text = RkOs::ReadFile(invocation.makefilePath);
    if (!text) {
        throw MakeError("NMAKE : fatal error U1052: file '" + invocation.makefilePath + "' not found");
    }
    const Makefile makefile(*text, invocation.makefilePath);
    RuleOrder order(makefile);
    std::string targets;
    for (const std::string& target : invocation.targets) {
        order.Require(target);
        targets += (targets.empty() ? "" : " ") + target;
    }

    const std::string scriptPath = RkDouble::OwnPathWithoutExtension() + "-script.txt";
    const int exitCode = RkFakeMake::RunScript(RkOs::ReadFile(scriptPath).value_or(""), targets, scriptPath);
    if (exitCode == 0) {
        const std::vector<std::string> programTarget = RkFakeMake::SplitWords(makefile.Expand("$(TARGET)"));
        for (const Rule* rule : order.Rules()) {
            if (RunCommands(*rule)) {
                MakeTarget(rule->target, programTarget.empty() ? "" : programTarget[0]);
            }
        }
    }
    return exitCode;
}

}  // namespace

int main()
{
    RkDouble::LogStart();
    try {
        return Run();
    } catch (const MakeError& error) {
        RkDouble::WriteError(std::string(error.what()) + "\r\n");
        return kRefused;
    } catch (const RkFakeMake::ScriptError& error) {
        RkDouble::WriteError(std::string(error.what()) + "\r\n");
        return kBadScript;
    } catch (const RkException& error) {
        RkDouble::WriteError("NMAKE : fatal error U1077: " + error.GetDebugText() + "\r\n");
        return kRefused;
    }
}
