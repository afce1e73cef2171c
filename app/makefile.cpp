/*
 * Fills the built-in nmake template to give a Makefile's text. Single values such as tool paths
 * and flags are set by name, and each repeated block gets one instance per file, library,
 * precompiled-header part and extra make command. The helpers share one numbering rule: an item's
 * number is its one-based position. This keeps names such as OBJn, LIBn and ADDn the same in the
 * block that defines a variable and in the blocks that use it. ComposeMakefile parses the template
 * before it sets any value, and it renders only after every block has been added.
 */
#include "makefile.h"

#include "exception.h"
#include "makefile_template.h"
#include "rk_path.h"
#include "rk_text_template.h"

#include <unordered_set>

namespace NemvoDeveloper {

namespace {

constexpr const char* kRkModule = "makefile";
constexpr char kApplicationName[] = "Nemvo Derivezez";
// The template's first lines: an empty one, then the "## by" line.
constexpr size_t kOwnMarkLines = 3;
using Block = RkTextTemplate::InternalDocument;

// An empty result for NoSpecify still becomes a part of its own, because ComposeCompilerFlags puts
// a blank in front of every part. A kind outside the listed cases reaches the throw.
const char* OptimizeFlag(Project::OptimizeKind kind)
{
    switch (kind) {
    case Project::OptimizeKind::NoSpecify: return "";
    case Project::OptimizeKind::NoOptimize: return "/Od";
    case Project::OptimizeKind::Smallest: return "/O1";
    case Project::OptimizeKind::Fastest: return "/O2";
    case Project::OptimizeKind::Full: return "/Ox";
    }
    throw InternalException(RK_HERE);
}

const char* RuntimeLibraryFlag(Project::RuntimeLibrary library)
{
    switch (library) {
    case Project::RuntimeLibrary::Static: return "/MT";
    case Project::RuntimeLibrary::StaticDebug: return "/MTd";
    case Project::RuntimeLibrary::Dynamic: return "/MD";
    case Project::RuntimeLibrary::DynamicDebug: return "/MDd";
    }
    throw InternalException(RK_HERE);
}

// StaticLibrary needs no switch, because ComposeMakefile then puts the librarian in LINK instead
// of the linker.
const char* SubSystem(Project::TargetKind kind)
{
    switch (kind) {
    case Project::TargetKind::Windows: return "/SUBSYSTEM:WINDOWS";
    case Project::TargetKind::Console: return "/SUBSYSTEM:CONSOLE";
    case Project::TargetKind::DynamicLinkLibrary: return "/DLL";
    case Project::TargetKind::StaticLibrary: return "";
    }
    throw InternalException(RK_HERE);
}

// Adds one instance of block per item, with the item under key; an empty list adds none.
void AddRepetitions(RkTextTemplate& document, const char* block, const std::vector<std::string>& items,
                    const char* key)
{
    for (const std::string& item : items) {
        document.AddBlockInstance(block, [&](Block& repetition) { repetition.SetValue(key, item); });
    }
}

void AddNumbered(RkTextTemplate& document, const char* block, size_t number)
{
    document.AddBlockInstance(block, [number](Block& repetition) {
        repetition.SetValue("number", std::to_string(number));
    });
}

// The files block and the compile rules; the folders the objects go to are
// added to folders, each once.
void AddFiles(RkTextTemplate& document, const Project& project, const Project::Structure& s,
              std::vector<std::string>& folders)
{
    // Object folders already listed, so each folder goes into folders once while the list keeps
    // the order of the files.
    std::unordered_set<std::string> seen;
    const Project::ElementList& files = project.GetFiles();
    for (size_t index = 0; index < files.size(); ++index) {
        const auto* source = dynamic_cast<const Project::SourceFile*>(files[index].get());
        if (source == nullptr) {
            continue;
        }
        // Numbers follow the position in the whole file list, skipped entries included. With a
        // header first and a.cpp second, a.cpp becomes SRC2 and OBJ2, and there is no SRC1.
        const size_t n = index + 1;
        const std::string objectPath = source->GetObjectPath(s.OutputDirectoryName);
        document.AddBlockInstance("files", [&](Block& files) {
            files.SetValue("number", std::to_string(n));
            files.SetValue("source_path", source->GetStoredText());
            files.SetValue("object_path", objectPath);
        });
        // The object path is relative to the project folder, so its folder is made absolute for
        // the caller that creates it.
        const std::string objectFolder = GetDirectoryPart(project.GetDirectoryPath() + "\\" + objectPath);
        if (seen.insert(objectFolder).second) {
            folders.push_back(objectFolder);
        }
        AddNumbered(document, "obj_all", n);
        // Resource scripts are built by RC through their own rule, so they never get the
        // compiler's rule or the precompiled-header options.
        if (dynamic_cast<const Project::ResourceScriptFile*>(source) != nullptr) {
            AddNumbered(document, "resource_compile", n);
        } else if (s.UsePrecompiledHeader && source->GetText() == s.PrecompiledHeaderSource) {
            // Compiled only by the precompiled-header rule.
            AddNumbered(document, "precompiled_header_source_object", n);
        } else {
            document.AddBlockInstance("file_compile", [&](Block& compile) {
                compile.SetValue("number", std::to_string(n));
                // Whether this compile line gets PCH_U_OPT follows UsePrecompiledHeader.
                compile.AddBlockInstance("precompiled_header_options", s.UsePrecompiledHeader);
            });
        }
    }
}

void AddLibraries(RkTextTemplate& document, const Project::Structure& s)
{
    for (size_t i = 0; i < s.LibraryPath.size(); ++i) {
        document.AddBlockInstance("libs", [&](Block& libs) {
            libs.SetValue("number", std::to_string(i + 1));
            libs.SetValue("lib_path", s.LibraryPath[i]);
        });
    }
    // A second pass, so that LIB_ALL lists the same numbers as the LIBn definitions above it.
    for (size_t i = 0; i < s.LibraryPath.size(); ++i) {
        AddNumbered(document, "lib_all", i + 1);
    }
}

void AddPrecompiledHeader(RkTextTemplate& document, const Project::Structure& s)
{
    if (!s.UsePrecompiledHeader) {
        return;
    }
    const auto file = [&document](const char* block, const std::string& path) {
        document.AddBlockInstance(block, [&path](Block& repetition) { repetition.SetValue("file", path); });
    };
    file("precompiled_header_source", s.PrecompiledHeaderSource);
    file("precompiled_header_header", s.PrecompiledHeaderHeader);
    // For example, header "stdafx.h" with output folder "Debug" gives stdafx.pch inside Debug.
    file("precompiled_header_object", JoinPath(s.OutputDirectoryName, ChangeExtension(s.PrecompiledHeaderHeader, "pch")));
    // The force-include option follows the structure's choice, while the compile rule is always
    // added once a precompiled header is used.
    document.AddBlockInstance("precompiled_header_force_include", s.PrecompiledHeaderForceInclude);
    document.AddBlockInstance("precompiled_header_compile", true);
}

void AddMakeCommands(RkTextTemplate& document, const std::vector<MakeCommandEntry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const MakeCommandEntry& entry = entries[i];
        const size_t m = i + 1;
        document.AddBlockInstance("additional", [&](Block& additional) {
            additional.SetValue("number", std::to_string(m));
            additional.SetValue("target", entry.target);
        });
        // ADD_ALL is a prerequisite of the target, so this entry runs on every build.
        if (entry.includedInBuild) {
            AddNumbered(document, "additional_all", m);
        }
        // ADD_CLEAN is a prerequisite of clean.
        if (entry.includedInClean) {
            AddNumbered(document, "additional_clean", m);
        }
        document.AddBlockInstance("additional_compile", [&](Block& compile) {
            compile.SetValue("number", std::to_string(m));
            // The depends and commands lists are nested inside this instance, so each extra target
            // gets only its own lists.
            AddRepetitions(compile, "depends", entry.depends, "file");
            AddRepetitions(compile, "commands", entry.commands, "command");
        });
    }
}

}  // namespace

bool IsOwnMakefile(std::string_view text)
{
    // The mark stops at " ver. ", so a Makefile written by any version of the program matches.
    const std::string mark = std::string("## by ") + kApplicationName + " ver. ";
    // Looks at no more than kOwnMarkLines lines. For "\n## by ... ver. x\n", the first line is
    // empty and the second line matches.
    for (size_t line = 0; line < kOwnMarkLines && !text.empty(); ++line) {
        const size_t end = text.find('\n');
        if (text.substr(0, end).starts_with(mark)) {
            return true;
        }
        // A last line without an LF takes the rest of the text, which empties text and ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return false;
}

std::string ComposeCompilerFlags(const Project::Structure& s)
{
    std::string flags;
    const auto add = [&flags](const std::string& part) {
        flags += ' ';
        flags += part;
    };
    add(OptimizeFlag(s.OptimizeKind));
    add(RuntimeLibraryFlag(s.RuntimeLibrary));
    if (s.UseException) {
        add("/EHsc");
    }
    // The cast makes the level print as a number. For example, Fastest, Dynamic, exceptions, level
    // 3, nologo and no other option give " /O2 /MD /EHsc /W3 /nologo ".
    add(s.WarningLevel == 5 ? "/Wall" : "/W" + std::to_string(static_cast<unsigned>(s.WarningLevel)));
    if (s.ErrorIfWarning) {
        add("/WX");
    }
    if (s.NoLogo) {
        add("/nologo");
    }
    // An empty option still adds its blank, which leaves a trailing space.
    add(s.CompilerOtherOption);
    return flags;
}

MakefileText ComposeMakefile(const Project& project, const Project::Structure& s, const Settings::Compiler& compiler,
                             const std::vector<MakeCommandEntry>& makeCommands)
{
    RkTextTemplate document;
    // The template must be parsed before any value or block is set on it.
    document.Parse(kMakefileTemplate);
    document.SetValue("application_name", kApplicationName);
    document.SetValue("application_version", "1.1.2");
    document.SetValue("make_command_directory", GetDirectoryPart(compiler.MakeCommandPath));
    document.SetValue("compiler_path", compiler.CompilerPath);
    // A static library is made by the librarian, so LINK names that tool and sub_system stays
    // empty.
    document.SetValue("linker_path", s.TargetKind == Project::TargetKind::StaticLibrary ? compiler.GetLibrarianPath()
                                                                                         : compiler.GetLinkerPath());
    AddRepetitions(document, "includes", s.IncludePath, "include");
    AddRepetitions(document, "defines", s.Define, "define");
    for (const int number : s.NoWarning) {
        document.AddBlockInstance("no_warning", [number](Block& b) { b.SetValue("number", std::to_string(number)); });
    }
    document.SetValue("compiler_flags", ComposeCompilerFlags(s));
    document.SetValue("environment_variable_include", compiler.EnvironmentVariableInclude);
    document.SetValue("environment_variable_lib", compiler.EnvironmentVariableLib);
    document.SetValue("environment_variable_libpath", compiler.EnvironmentVariableLibpath);
    document.SetValue("resource_compiler_path", compiler.ResourceCompilerPath);
    // Without nologo, the flags start with a blank, which is harmless to nmake.
    document.SetValue("resource_compiler_flags", std::string(s.NoLogo ? "/nologo" : "") + " " + s.ResourceCompilerOption);
    document.SetValue("target", project.GetOutputFolderPath(s) + "\\" + s.TargetName);
    document.SetValue("sub_system", SubSystem(s.TargetKind));

    MakefileText makefile;
    // AddFiles writes the object folders straight into the result while it adds the files block.
    AddFiles(document, project, s, makefile.objectFolders);
    AddLibraries(document, s);
    AddPrecompiledHeader(document, s);
    AddMakeCommands(document, makeCommands);
    // Render runs only after every block has been added.
    makefile.text = document.Render();
    return makefile;
}

}  // namespace NemvoDeveloper
