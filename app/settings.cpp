/*
 * Loads and saves the environment settings in an INI file. The "Compiler" section holds both
 * platforms' tool fields, with keys suffixed X86 or X64, together with the editor and view
 * options. The shortcuts go in a "ShortcutKey" section, and each external program gets a numbered
 * section: ExternalProgram0, ExternalProgram1 and so on. Compiler and ExternalProgram fields go
 * through their field tables via ReadFields and WriteFields, while the remaining members are
 * handled one by one with explicit defaults. Read resets each compiler and the program list before
 * filling them, so keys absent from the file give defaults instead of earlier values.
 */
#include "settings.h"

#include "exception.h"
#include "record_ini.h"
#include "rk_ini_file.h"
#include "rk_path.h"

#include <unordered_set>
#include <utility>

namespace NemvoDeveloper {

namespace {

// Shown when a structure names a platform the settings have no tools for.
constexpr RkSourcePosition kUnknownPlatform{"settings", 85};
constexpr char kExternalProgramSection[] = "ExternalProgram";

// The order here sets the order in which platforms are read and written. The suffix is appended to
// every Compiler key, so CompilerPath becomes CompilerPathX64.
const std::pair<Platform, const char*> kPlatformSuffixes[] = {{Platform::X86, "X86"}, {Platform::X64, "X64"}};

// Pairs a key in the ShortcutKey section with the Settings member it fills, so Read and Write walk
// the same list.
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

}  // namespace

const FieldTable<Settings::Compiler>& Settings::Compiler::Fields()
{
    using C = Compiler;
    // Each entry is the INI key, the script name and the member. The table is built once, on first
    // use.
    static const FieldTable<C> fields = {
        {"MakeCommandPath", "make_command_path", &C::MakeCommandPath},
        {"CompilerPath", "compiler_path", &C::CompilerPath},
        {"ResourceCompilerPath", "resource_compiler_path", &C::ResourceCompilerPath},
        {"EnvironmentVariableInclude", "environment_variable_include", &C::EnvironmentVariableInclude},
        {"EnvironmentVariableLib", "environment_variable_lib", &C::EnvironmentVariableLib},
        {"EnvironmentVariableLibpath", "environment_variable_libpath", &C::EnvironmentVariableLibpath},
    };
    return fields;
}

const FieldTable<Settings::ExternalProgram>& Settings::ExternalProgram::Fields()
{
    using P = ExternalProgram;
    // Entry order is the order in which WriteFields emits keys into each program section.
    static const FieldTable<P> fields = {
        {"Name", "name", &P::Name},
        {"ForOpenFile", "for_open_file", &P::ForOpenFile},
        {"Path", "path", &P::Path},
        {"Argument", "argument", &P::Argument},
        {"CurrentDirectory", "current_directory", &P::CurrentDirectory},
        {"UseOutputEdit", "use_output_edit", &P::UseOutputEdit},
        {"UseInputDialog", "use_input_dialog", &P::UseInputDialog},
    };
    return fields;
}

std::string Settings::Compiler::GetLinkerPath() const
{
    // The linker path is never stored; it is always derived from whatever CompilerPath holds at
    // call time.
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
    // Delegates to the const overload and removes const from its result, so both overloads share
    // one switch.
    return const_cast<Compiler&>(std::as_const(*this).GetCompiler(platform));
}

const Settings::Compiler& Settings::GetCompiler(Platform platform) const
{
    switch (platform) {
    case Platform::X86: return x86_;
    case Platform::X64: return x64_;
    }
    // Reached only for a Platform value outside the two cases, such as an integer cast to
    // Platform.
    throw InternalException(kUnknownPlatform);
}

void Settings::Read()
{
    RkIniFile file(filePath_);
    const RkIniFile::Section compiler = file.GetSection("Compiler");
    for (const auto& [platform, suffix] : kPlatformSuffixes) {
        // Reset first: ReadFields leaves fields with missing keys untouched, so without this a
        // second Read would keep values from the first.
        GetCompiler(platform) = Compiler();
        ReadFields(compiler, GetCompiler(platform), Compiler::Fields(), suffix);
    }
    EditorPath = compiler.GetString("EditorPath", "");
    EditorArgument = compiler.GetString("EditorArgument", "");
    // The defaults given here match the member initialisers in the class, so a missing key gives
    // the same value as a fresh Settings.
    TreeUseOriginalIcon = compiler.GetBool("TreeUseOriginalIcon", true);
    ExtensionScriptPath = compiler.GetString("ExtensionScriptPath", "");
    ProjectHistoryCountMax = compiler.GetInt("ProjectHistoryCountMax", 15);

    const RkIniFile::Section shortcuts = file.GetSection("ShortcutKey");
    for (const ShortcutKeyEntry& entry : kShortcutKeys) {
        // Each shortcut is stored as hex text and written through the member pointer held in the
        // table.
        this->*entry.field = RkShortcutKey::FromHex(shortcuts.GetString(entry.name, ""));
    }

    // Section names are collected once, so the numbered loop can test presence by name.
    std::unordered_set<std::string> sections;
    for (const RkIniFile::Section& section : file.GetSections()) {
        sections.insert(section.GetName());
    }
    ExternalPrograms.clear();
    // Stops at the first missing number: with ExternalProgram0 and ExternalProgram2 only one
    // program is read. emplace_back yields a default-built program, which ReadFields then fills.
    for (size_t n = 0; sections.contains(kExternalProgramSection + std::to_string(n)); ++n) {
        ReadFields(file.GetSection(kExternalProgramSection + std::to_string(n)), ExternalPrograms.emplace_back(),
                   ExternalProgram::Fields());
    }
}

void Settings::Write() const
{
    RkIniFile file(filePath_);
    RkIniFile::Section compiler = file.GetSection("Compiler");
    for (const auto& [platform, suffix] : kPlatformSuffixes) {
        WriteFields(compiler, GetCompiler(platform), Compiler::Fields(), suffix);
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

    // Programs are renumbered from 0 on every write, so the list order becomes the section
    // numbering.
    for (size_t n = 0; n < ExternalPrograms.size(); ++n) {
        RkIniFile::Section section = file.GetSection(kExternalProgramSection + std::to_string(n));
        WriteFields(section, ExternalPrograms[n], ExternalProgram::Fields());
    }
    // Ends the numbering for the next read.
    file.GetSection(kExternalProgramSection + std::to_string(ExternalPrograms.size())).DeleteSection();
    // Runs last, after every section has been set and the terminating section removed.
    file.Flush();
}

}  // namespace NemvoDeveloper
