#pragma once
// The environment settings: the tools of each platform, the editor, the
// external programs, the build shortcut keys and the view options, kept in
// the INI file beside the executable.

#include "project.h"
#include "record_field.h"
#include "rk_shortcut_key.h"

#include <string>
#include <vector>

namespace NemvoDeveloper {

class Settings {
public:
    struct Compiler {
        std::string MakeCommandPath;
        std::string CompilerPath;
        std::string ResourceCompilerPath;
        std::string EnvironmentVariableInclude;
        std::string EnvironmentVariableLib;
        std::string EnvironmentVariableLibpath;

        // link.exe and lib.exe beside the compiler.
        std::string GetLinkerPath() const;
        std::string GetLibrarianPath() const;

        // The fields with their keys (followed by "X86" or "X64" in the
        // file) and script names.
        static const FieldTable<Compiler>& Fields();
    };

    struct ExternalProgram {
        std::string Name;
        bool ForOpenFile = false;
        std::string Path;
        std::string Argument;
        std::string CurrentDirectory;
        bool UseOutputEdit = false;
        bool UseInputDialog = false;

        // The fields in the order of the settings file, with their keys and
        // script names.
        static const FieldTable<ExternalProgram>& Fields();
    };

    // The executable's path with the extension "ini".
    static std::string DefaultFilePath();

    explicit Settings(std::string filePath = DefaultFilePath()) : filePath_(std::move(filePath)) {}

    const std::string& GetFilePath() const { return filePath_; }
    void Read();
    // Throws RkWindowsSystemCallException when the file cannot be written.
    void Write() const;

    // Throws InternalException for a platform other than X86 and X64.
    Compiler& GetCompiler(Platform platform);
    const Compiler& GetCompiler(Platform platform) const;

    std::string EditorPath;
    std::string EditorArgument;
    bool TreeUseOriginalIcon = true;
    RkShortcutKey CompileKey;
    RkShortcutKey BuildKey;
    RkShortcutKey RebuildKey;
    RkShortcutKey ExecuteKey;
    std::vector<ExternalProgram> ExternalPrograms;
    std::string ExtensionScriptPath;
    int ProjectHistoryCountMax = 15;

private:
    std::string filePath_;
    Compiler x86_;
    Compiler x64_;
};

}  // namespace NemvoDeveloper
