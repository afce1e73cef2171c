/*
 * Turns the build tool's command line into BuildOptions with RkCommandLine. Four options each take
 * one argument, exactly one project file is required, and -c cannot be given with -t. Every
 * problem is reported as a BuildOptionsError carrying a message for the user. Relative project and
 * settings paths are made full with QualifyPath.
 */
#include "build_options.h"

#include "rk_command_line.h"
#include "rk_path.h"

#include <array>
#include <optional>
#include <utility>

namespace NemvoDeveloper {

namespace {

const std::array<std::pair<const char*, BuildKind>, 3> kCommands = {{
    {"build", BuildKind::kMake},
    {"rebuild", BuildKind::kRebuild},
    {"clean", BuildKind::kClean},
}};

// The -t word must match a table name exactly; any other word, including one in different case, is
// an error.
BuildKind CommandKind(const std::string& command)
{
    for (const auto& [name, kind] : kCommands) {
        if (command == name) {
            return kind;
        }
    }
    throw BuildOptionsError("-t には build、rebuild、clean のいずれかを指定してください。\r\n指定 : " + command);
}

std::optional<std::string> ArgumentOf(const RkCommandLine::Option& option)
{
    if (!option.GetResult().IsSpecified()) {
        return std::nullopt;
    }
    // When the option is given, only its first argument is used.
    return option.GetResult().GetArguments().front();
}

}  // namespace

const char* const kBuildUsage = "使い方 : NemvoBuild.exe [-s 構成名] [-t build|rebuild|clean] [-c ファイル] "
                                "[-settings 設定ファイル] プロジェクトファイル";

BuildOptions ParseBuildOptions(const std::string& commandLine, const std::string& defaultSettingsPath)
{
    RkCommandLine::Parser parser;
    const auto define = [&parser](const char* name, const char* text) {
        RkCommandLine::Option* option = parser.DefineArgumentOption(name, false, false, false);
        option->AddOptionString(text);
        return option;
    };
    const RkCommandLine::Option* structure = define("structure", "s");
    const RkCommandLine::Option* command = define("command", "t");
    const RkCommandLine::Option* compile = define("compile", "c");
    const RkCommandLine::Option* settings = define("settings", "settings");

    std::vector<std::string> operands;
    try {
        operands = parser.Parse(commandLine);
    } catch (const RkCommandLine::Exception& e) {
        throw BuildOptionsError("コマンドライン引数でエラーが発生しました。\r\n情報 : " + e.GetDebugText());
    }
    // The first operand is the program's own name.
    if (operands.size() != 2) {
        throw BuildOptionsError("プロジェクトファイルを一つ指定してください。");
    }
    // This is checked before the -t word is looked at, so giving both fails even when that word is
    // invalid.
    if (compile->GetResult().IsSpecified() && command->GetResult().IsSpecified()) {
        throw BuildOptionsError("-c と -t は一緒には指定できません。");
    }

    BuildOptions options;
    options.projectPath = QualifyPath(operands[1]);
    options.structure = ArgumentOf(*structure);
    // -c makes a single-file compile; otherwise -t chooses the kind; with neither, the kind keeps
    // the BuildOptions default.
    if (const std::optional<std::string> file = ArgumentOf(*compile)) {
        options.kind = BuildKind::kCompile;
        options.compileFile = *file;
    } else if (const std::optional<std::string> name = ArgumentOf(*command)) {
        options.kind = CommandKind(*name);
    }
    const std::optional<std::string> settingsPath = ArgumentOf(*settings);
    // A given settings path is made full; otherwise the caller's default is used as it is.
    options.settingsPath = settingsPath ? QualifyPath(*settingsPath) : defaultSettingsPath;
    return options;
}

}  // namespace NemvoDeveloper
