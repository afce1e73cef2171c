#include "settings.h"

#include "exception.h"
#include "rk_ini_file.h"
#include "rk_path.h"

#include <unordered_set>
#include <utility>

namespace NemvoDeveloper {

namespace {

constexpr const char* kModule = "settings";
constexpr char kExternalProgramSection[] = "ExternalProgram";

struct CompilerKey {
    const char* name;
    std::string Settings::Compiler::*field;
};

const CompilerKey kCompilerKeys[] = {
    {"MakeCommandPath", &Settings::Compiler::MakeCommandPath},
    {"CompilerPath", &Settings::Compiler::CompilerPath},
    {"ResourceCompilerPath", &Settings::Compiler::ResourceCompilerPath},
    {"EnvironmentVariableInclude", &Settings::Compiler::EnvironmentVariableInclude},
    {"EnvironmentVariableLib", &Settings::Compiler::EnvironmentVariableLib},
    {"EnvironmentVariableLibpath", &Settings::Compiler::EnvironmentVariableLibpath},
};

const std::pair<Platform, const char*> kPlatformSuffixes[] = {{Platform::X86, "X86"}, {Platform::X64, "X64"}};

struct ShortcutKeyEntry {
    const char* name;
    RkShortcutKey Settings::*field;
};

const ShortcutKeyEntry kShortcutKeys[] = {
    {"CompileKey", &Settings::CompileKey},
    {"BuildKey", &Settings::BuildKey},
    {"RebuildKey", &Settings::RebuildKey},
    {"ExecuteKey", &Settings::ExecuteKey},
};

Settings::ExternalProgram ReadExternalProgram(const RkIniFile::Section& section)
{
    Settings::ExternalProgram program;
    program.Name = section.GetString("Name", "");
    program.ForOpenFile = section.GetBool("ForOpenFile", false);
    program.Path = section.GetString("Path", "");
    program.Argument = section.GetString("Argument", "");
    program.CurrentDirectory = section.GetString("CurrentDirectory", "");
    program.UseOutputEdit = section.GetBool("UseOutputEdit", false);
    program.UseInputDialog = section.GetBool("UseInputDialog", false);
    return program;
}

void WriteExternalProgram(RkIniFile::Section section, const Settings::ExternalProgram& program)
{
    section.SetString("Name", program.Name);
    section.SetBool("ForOpenFile", program.ForOpenFile);
    section.SetString("Path", program.Path);
    section.SetString("Argument", program.Argument);
    section.SetString("CurrentDirectory", program.CurrentDirectory);
    section.SetBool("UseOutputEdit", program.UseOutputEdit);
    section.SetBool("UseInputDialog", program.UseInputDialog);
}

}  // namespace

std::string Settings::Compiler::GetLinkerPath() const
{
    return GetDirectoryPart(CompilerPath) + "\\link.exe";
}

std::string Settings::Compiler::GetLibrarianPath() const
{
    return GetDirectoryPart(CompilerPath) + "\\lib.exe";
}

std::string Settings::DefaultFilePath()
{
    return GetModulePathWithExtension("ini");
}

Settings::Compiler& Settings::GetCompiler(Platform platform)
{
    return const_cast<Compiler&>(std::as_const(*this).GetCompiler(platform));
}

const Settings::Compiler& Settings::GetCompiler(Platform platform) const
{
    switch (platform) {
    case Platform::X86: return x86_;
    case Platform::X64: return x64_;
    }
    throw InternalException(kModule, 85);
}

void Settings::Read()
{
    RkIniFile file(filePath_);
    const RkIniFile::Section compiler = file.GetSection("Compiler");
    for (const auto& [platform, suffix] : kPlatformSuffixes) {
        for (const CompilerKey& key : kCompilerKeys) {
            GetCompiler(platform).*key.field = compiler.GetString(key.name + std::string(suffix), "");
        }
    }
    EditorPath = compiler.GetString("EditorPath", "");
    EditorArgument = compiler.GetString("EditorArgument", "");
    TreeUseOriginalIcon = compiler.GetBool("TreeUseOriginalIcon", true);
    ExtensionScriptPath = compiler.GetString("ExtensionScriptPath", "");
    ProjectHistoryCountMax = compiler.GetInt("ProjectHistoryCountMax", 15);

    const RkIniFile::Section shortcuts = file.GetSection("ShortcutKey");
    for (const ShortcutKeyEntry& entry : kShortcutKeys) {
        this->*entry.field = RkShortcutKey::FromHex(shortcuts.GetString(entry.name, ""));
    }

    std::unordered_set<std::string> sections;
    for (const RkIniFile::Section& section : file.GetSections()) {
        sections.insert(section.GetName());
    }
    ExternalPrograms.clear();
    for (size_t n = 0; sections.contains(kExternalProgramSection + std::to_string(n)); ++n) {
        ExternalPrograms.push_back(ReadExternalProgram(file.GetSection(kExternalProgramSection + std::to_string(n))));
    }
}

void Settings::Write() const
{
    RkIniFile file(filePath_);
    RkIniFile::Section compiler = file.GetSection("Compiler");
    for (const auto& [platform, suffix] : kPlatformSuffixes) {
        for (const CompilerKey& key : kCompilerKeys) {
            compiler.SetString(key.name + std::string(suffix), GetCompiler(platform).*key.field);
        }
    }
    compiler.SetString("EditorPath", EditorPath);
    compiler.SetString("EditorArgument", EditorArgument);
    compiler.SetBool("TreeUseOriginalIcon", TreeUseOriginalIcon);
    compiler.SetString("ExtensionScriptPath", ExtensionScriptPath);
    compiler.SetInt("ProjectHistoryCountMax", ProjectHistoryCountMax);

    RkIniFile::Section shortcuts = file.GetSection("ShortcutKey");
    for (const ShortcutKeyEntry& entry : kShortcutKeys) {
        shortcuts.SetString(entry.name, (this->*entry.field).ToHex());
    }

    for (size_t n = 0; n < ExternalPrograms.size(); ++n) {
        WriteExternalProgram(file.GetSection(kExternalProgramSection + std::to_string(n)), ExternalPrograms[n]);
    }
    // Ends the numbering for the next read.
    file.GetSection(kExternalProgramSection + std::to_string(ExternalPrograms.size())).DeleteSection();
    file.Flush();
}

}  // namespace NemvoDeveloper
