/*
 * Supplies the stored-name tables, which pair each platform, target kind, optimization and runtime
 * library value with two texts, and the field tables, which list the property and structure fields
 * in file order with their keys and script names. The Project itself keeps its path, its
 * properties and three flat lists of shared pointers. Reset empties those lists, and AddDirectory
 * and AddFile append to them, handing back a raw pointer that the list keeps alive. The path
 * helpers resolve element text against the folder of path_, so their results depend on the path
 * having been set.
 */
#include "project.h"

#include "exception.h"
#include "rk_path.h"
#include "rk_string.h"

namespace NemvoDeveloper {

namespace {

// Shown when the root element is asked for its stored text.
constexpr RkSourcePosition kRootIsNeverStored{"project", 62};

}  // namespace

// Built once, on the first call, as a function-local static, and returned by reference, so callers
// may hold the reference for the rest of the program.
const std::vector<StoredName<Platform>>& StoredNames<Platform>::Table()
{
    static const std::vector<StoredName<Platform>> table = {
        {Platform::X86, "X86", "x86"},
        {Platform::X64, "X64", "x64"},
    };
    return table;
}

const std::vector<StoredName<Project::TargetKind>>& StoredNames<Project::TargetKind>::Table()
{
    using Kind = Project::TargetKind;
    static const std::vector<StoredName<Kind>> table = {
        {Kind::Windows, "Windows", "Windowsアプリケーション"},
        {Kind::Console, "Console", "コンソールアプリケーション"},
        {Kind::DynamicLinkLibrary, "DynamicLinkLibrary", "ダイナミックリンクライブラリ"},
        {Kind::StaticLibrary, "StaticLibrary", "スタティックライブラリ"},
    };
    return table;
}

const std::vector<StoredName<Project::OptimizeKind>>& StoredNames<Project::OptimizeKind>::Table()
{
    using Kind = Project::OptimizeKind;
    static const std::vector<StoredName<Kind>> table = {
        {Kind::NoSpecify, "NoSpecify", "指定なし"},
        {Kind::NoOptimize, "NoOptimize", "無効 (/Od)"},
        {Kind::Smallest, "Smallest", "サイズの最小化 (/O1)"},
        {Kind::Fastest, "Fastest", "実行速度の最大化 (/O2)"},
        {Kind::Full, "Full", "最大限の最適化 (/Ox)"},
    };
    return table;
}

const std::vector<StoredName<Project::RuntimeLibrary>>& StoredNames<Project::RuntimeLibrary>::Table()
{
    using Library = Project::RuntimeLibrary;
    static const std::vector<StoredName<Library>> table = {
        {Library::Static, "Static", "マルチスレッド (/MT)"},
        {Library::StaticDebug, "StaticDebug", "マルチスレッド デバッグ (/MTd)"},
        {Library::Dynamic, "Dynamic", "マルチスレッド DLL (/MD)"},
        {Library::DynamicDebug, "DynamicDebug", "マルチスレッド デバッグ DLL (/MDd)"},
    };
    return table;
}

const FieldTable<Project::Properties>& Project::Properties::Fields()
{
    using P = Properties;
    static const FieldTable<P> fields = {
        {"Name", "name", &P::Name},
        {"UseIcon", "use_icon", &P::UseIcon},
        {"IconFilePath", "icon_file_path", &P::IconFilePath},
        {"IconFileIndex", "icon_file_index", &P::IconFileIndex},
    };
    return fields;
}

const FieldTable<Project::Structure>& Project::Structure::Fields()
{
    using S = Structure;
    // The platform's script name is nullptr because the platform has no script member. Enumerated
    // fields are given through Enumeration rather than as a plain member pointer.
    static const FieldTable<S> fields = {
        {"Name", "name", &S::Name},
        {"Platform", nullptr, Enumeration<&S::Platform>()},
        {"TargetKind", "target_kind", Enumeration<&S::TargetKind>()},
        {"OutputDirectoryName", "output_directory_name", &S::OutputDirectoryName},
        {"TargetName", "target_name", &S::TargetName},
        {"TargetArgument", "target_argument", &S::TargetArgument},
        {"TargetCurrentDirectory", "target_current_directory", &S::TargetCurrentDirectory},
        {"TargetUseOutputEdit", "target_use_output_edit", &S::TargetUseOutputEdit},
        {"TargetUseInputDialog", "target_use_input_dialog", &S::TargetUseInputDialog},
        {"OptimizeKind", "optimize_kind", Enumeration<&S::OptimizeKind>()},
        {"RuntimeLibrary", "runtime_library", Enumeration<&S::RuntimeLibrary>()},
        {"UseException", "use_exception", &S::UseException},
        {"UsePrecompiledHeader", "use_precompile_header", &S::UsePrecompiledHeader},
        {"PrecompiledHeaderSource", "precompiled_header_source", &S::PrecompiledHeaderSource},
        {"PrecompiledHeaderHeader", "precompiled_header_header", &S::PrecompiledHeaderHeader},
        {"PrecompiledHeaderForceInclude", "precompiled_header_force_include", &S::PrecompiledHeaderForceInclude},
        {"IncludePath", "include_paths", &S::IncludePath},
        {"Define", "defines", &S::Define},
        {"WarningLevel", "warning_level", &S::WarningLevel},
        {"NoWarning", "no_warnings", &S::NoWarning},
        {"ErrorIfWarning", "error_if_warning", &S::ErrorIfWarning},
        {"LibraryPath", "library_paths", &S::LibraryPath},
        {"NoLogo", "no_logo", &S::NoLogo},
        {"CompilerOtherOption", "compiler_other_option", &S::CompilerOtherOption},
        {"ResourceCompilerOption", "resource_compiler_option", &S::ResourceCompilerOption},
        {"ExtensionScriptPath", "extension_script_path", &S::ExtensionScriptPath},
    };
    return fields;
}

// The root's text is the project name, which Reset and Load copy from the properties. The root is
// never written as an element entry, so any request for its stored text is an internal error.
std::string Project::ProjectElement::GetStoredText() const
{
    throw InternalException(kRootIsNeverStored);
}

// Takes the element's own text, swaps its extension for the one the subclass gives (obj, or res
// for a resource script), and joins the result under the output folder.
std::string Project::SourceFile::GetObjectPath(const std::string& outputFolderPath) const
{
    return JoinPath(outputFolderPath, ChangeExtension(GetText(), GetObjectExtension()));
}

// root_ holds this pointer, which is one reason copying is deleted. Reset("") then starts from an
// empty path, default properties and empty lists.
Project::Project() : root_(this)
{
    Reset("");
}

// The element tree is not touched here. Clearing the lists releases elements that the tree may
// still point to, unless another shared pointer keeps them alive.
void Project::Reset(const std::string& path)
{
    path_ = path;
    properties_ = Properties();
    root_.SetText(properties_.Name);
    directories_.clear();
    files_.clear();
    structures_.clear();
}

std::string Project::GetDirectoryPath() const
{
    return GetDirectoryPart(path_);
}

std::string Project::GetOutputFolderPath(const Structure& structure) const
{
    // Plain concatenation without canonicalizing. An empty OutputDirectoryName leaves the project
    // folder with a trailing backslash.
    return GetDirectoryPath() + "\\" + structure.OutputDirectoryName;
}

Project::Directory* Project::AddDirectory(const std::string& name)
{
    auto directory = std::make_shared<Directory>(this, name);
    directories_.push_back(directory);
    return directory.get();
}

// Endings are tested in the order written and the first match decides the class. A path that
// matches none, such as a .txt file, becomes an OtherFile.
Project::File* Project::AddFile(const std::string& relativePath)
{
    const auto endsWithAny = [&relativePath](std::initializer_list<const char*> endings) {
        for (const char* ending : endings) {
            if (EndsWith(relativePath, ending)) {
                return true;
            }
        }
        return false;
    };
    std::shared_ptr<File> file;
    if (endsWithAny({".c"})) {
        file = std::make_shared<CSourceFile>(this, relativePath);
    } else if (endsWithAny({".cpp", ".cxx", ".cp", ".cc"})) {
        file = std::make_shared<CppSourceFile>(this, relativePath);
    } else if (endsWithAny({".rc"})) {
        file = std::make_shared<ResourceScriptFile>(this, relativePath);
    } else if (endsWithAny({".h", ".hxx", ".hpp"})) {
        file = std::make_shared<HeaderFile>(this, relativePath);
    } else {
        file = std::make_shared<OtherFile>(this, relativePath);
    }
    files_.push_back(file);
    return file.get();
}

std::string Project::MakeRelativePath(const std::string& path) const
{
    // No path is not the project folder's root.
    if (path.empty()) {
        return {};
    }
    const std::optional<std::string> relative = MakeRelative(path_, false, path, false);
    return Canonicalize(relative.value_or(path));
}

std::string Project::GetAbsolutePath(const std::string& elementText) const
{
    // Relative text is appended to the project folder and absolute text is kept as it is; both are
    // then canonicalized. For example, "..\x.ico" in project folder "C:\p" becomes
    // Canonicalize("C:\p\..\x.ico").
    return Canonicalize(IsRelative(elementText) ? GetDirectoryPath() + "\\" + elementText : elementText);
}

std::string Project::GetIconFileAbsolutePath() const
{
    return GetAbsolutePath(properties_.IconFilePath);
}

void Project::ForEachFile(const std::function<void(File&, int)>& function)
{
    int index = 0;
    for (const std::shared_ptr<Element>& element : files_) {
        // The static_cast relies on files_ holding only File objects, as AddFile and Load ensure.
        // The index counts from 0 in list order.
        function(static_cast<File&>(*element), index++);
    }
}

std::string GetDefaultProjectPath()
{
    // The folder of the running module, followed by "\default.nmp".
    return GetModuleDirectory() + "\\default.nmp";
}

}  // namespace NemvoDeveloper
