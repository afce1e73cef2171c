/*
 * Finds the newest installed compiler toolset and Windows SDK through a ToolSearchView and turns
 * them into compiler settings for each platform. Toolsets come from the installation folders named
 * in the installer's instance records and the standard folders, with the older single-folder
 * layout found through the registry as a fallback. The SDK comes from the Kits registry roots or
 * its standard folder. For each platform, ToolsetParts and SdkParts collect tool files and folder
 * lists, and Compose drops absent folders and joins the rest with semicolons. FillDetected copies
 * found values into existing settings, and DescribeDetectedTools words the outcome for the user.
 */
#include "tool_detector.h"

#include "exception.h"
#include "rk_os_lookup.h"
#include "rk_string.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <variant>

namespace NemvoDeveloper {

namespace {

constexpr const char* kRkModule = "tool_detector";
// Each registry key is tried in its native form and then under WOW6432Node, the view where 32-bit
// registrations live on a 64-bit system.
constexpr char kWindowsKitsKey[] = "SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots";
constexpr char kWindowsKitsKey32[] = "SOFTWARE\\WOW6432Node\\Microsoft\\Windows Kits\\Installed Roots";
constexpr char kVisualStudio2015Key[] = "SOFTWARE\\Microsoft\\VisualStudio\\SxS\\VC7";
constexpr char kVisualStudio2015Key32[] = "SOFTWARE\\WOW6432Node\\Microsoft\\VisualStudio\\SxS\\VC7";
constexpr char kProgramFiles32[] = "ProgramFiles(x86)";
constexpr char kProgramFiles[] = "ProgramFiles";

// Removes every trailing backslash or slash: "C:\\VS\\\\" becomes "C:\\VS", and a path made only
// of separators becomes "".
std::string WithoutTrailingSeparators(std::string path)
{
    for (;;) {
        size_t last = std::string::npos;
        // Steps from character start to character start, so last ends as the offset of the final
        // character, or npos for an empty path.
        for (size_t i = 0; i < path.size(); i += RkCharLength(path, i)) {
            last = i;
        }
        // A lead byte is never a separator: the second byte of a character
        // that looks like one is passed over.
        if (last == std::string::npos || (path[last] != '\\' && path[last] != '/')) {
            return path;
        }
        // Erasing from last removes just that character. The loop then rescans from the start,
        // because the previous character's start cannot be found by walking backwards.
        path.erase(last);
    }
}

// A folder that an environment variable names; nothing when it is not set.
std::optional<std::string> FolderVariable(const ToolSearchView& view, const char* name)
{
    std::optional<std::string> folder = view.EnvironmentValue(name);
    // A variable set to an empty value is treated like an unset one, so no path is built on it.
    return folder && !folder->empty() ? folder : std::nullopt;
}

// Removes the folder's trailing separators, then appends each name after one backslash.
// Join("C:\\A\\", {"b", "c"}) gives "C:\\A\\b\\c". Join(folder, {}) only normalises the folder.
std::string Join(const std::string& folder, std::initializer_list<std::string_view> names)
{
    std::string path = WithoutTrailingSeparators(folder);
    for (const std::string_view name : names) {
        path += '\\';
        path += name;
    }
    return path;
}

// Version folder names: numbers separated by dots, such as 14.38.33130.
bool IsVersion(std::string_view name)
{
    // Accepts "14.38.33130" and "10". Rejects "", ".5", "5.", "1..2" and any name with other
    // characters.
    return !name.empty() && name.front() != '.' && name.back() != '.' &&
           name.find_first_not_of("0123456789.") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// Splits at dots into numbers: "10.0.22621.0" gives {10, 0, 22621, 0}. A part too large for
// unsigned long long stays 0, because from_chars leaves the value untouched on failure.
std::vector<unsigned long long> VersionNumbers(std::string_view version)
{
    std::vector<unsigned long long> numbers;
    size_t start = 0;
    for (;;) {
        // find gives npos for the last part, and min clamps it to the end, so the last number runs
        // to the end of the string.
        const size_t dot = std::min(version.find('.', start), version.size());
        unsigned long long number = 0;
        std::from_chars(version.data() + start, version.data() + dot, number);
        numbers.push_back(number);
        if (dot == version.size()) {
            return numbers;
        }
        start = dot + 1;
    }
}

bool IsNewer(std::string_view version, std::string_view than)
{
    // Vectors compare element by element. So 14.38 is newer than 14.4 because 38 > 4, and 1.2.1 is
    // newer than 1.2 because the longer of two sequences with an equal prefix is greater.
    return VersionNumbers(version) > VersionNumbers(than);
}

// The highest of the folder's version-named sub-folders that passes the
// test, or "".
template <typename Accept>
std::string HighestVersion(const ToolSearchView& view, const std::string& folder, Accept accept)
{
    std::string highest;
    for (const std::string& name : view.ListFolders(folder)) {
        // accept runs last, only for names that would beat the current highest, so its file checks
        // are made as rarely as possible. A name that fails accept does not block a lower one that
        // passes. Of two equal versions, the first listed is kept.
        if (IsVersion(name) && (highest.empty() || IsNewer(name, highest)) && accept(name)) {
            highest = name;
        }
    }
    return highest;
}

std::vector<std::string> Present(const ToolSearchView& view, std::vector<std::string> folders)
{
    // Keeps the order and removes each folder the view does not report as existing.
    std::erase_if(folders, [&](const std::string& folder) { return !view.IsFolder(folder); });
    return folders;
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items) {
        // Items are separated by ';' with none before the first: {"a", "b"} gives "a;b".
        joined += (joined.empty() ? "" : ";") + item;
    }
    return joined;
}

std::string FileIfPresent(const ToolSearchView& view, const std::string& path)
{
    // An absent file becomes "", which FillDetected treats as nothing found.
    return view.IsFile(path) ? path : std::string();
}

const char* TargetFolder(Platform platform)
{
    // Every platform other than X64 maps to the x86 folder.
    return platform == Platform::X64 ? "x64" : "x86";
}

// What one platform takes from a toolset or an SDK, before the folders
// that do not exist are left out.
struct PlatformParts {
    std::string makeTool;
    std::string compiler;
    std::string resourceCompiler;
    std::vector<std::string> include;
    std::vector<std::string> lib;
    std::vector<std::string> libpath;
};

// ------------------------------------------------------------------ toolsets

struct Toolset {
    std::string description;
    std::string version;
    std::string installation;  // the Visual Studio folder (2017 and later)
    std::string root;          // the toolset's own folder
    // Set only by Toolset2015. Tools and libraries then sit in plain bin and lib subfolders
    // instead of per-host and per-target folders, and installation is empty.
    bool layout2015 = false;
};

// Reads the top-level "installationPath" of an instance record and stops
// there: a record goes on to list every installed package, hundreds of
// kilobytes that the search has no use for.
class InstallationPathReader : public nlohmann::json_sax<nlohmann::json> {
public:
    const std::optional<std::string>& GetPath() const { return path_; }

    // A scalar counts as the value of the preceding key: after installationPath it ends parsing,
    // and anywhere else parsing goes on.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t& value) override
    {
        // Stores the string only when it directly follows the top-level key. Value then returns
        // false, which stops sax_parse.
        if (pathIsNext_) {
            path_ = value;
        }
        return Value();
    }
    bool start_object(std::size_t) override
    {
        // Objects and arrays both raise depth_, so depth_ is 1 only inside the top-level object,
        // and a nested "installationPath" is ignored.
        ++depth_;
        return Value();
    }
    bool key(string_t& name) override
    {
        // Every key resets the flag, so only the value immediately after the matching key is
        // taken.
        pathIsNext_ = depth_ == 1 && name == "installationPath";
        return true;
    }
    bool end_object() override
    {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override
    {
        ++depth_;
        return Value();
    }
    bool end_array() override
    {
        --depth_;
        return true;
    }
    // Malformed input stops parsing, and a path read before the error is kept.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Any value after the path's key ends the reading, with or without a path.
    bool Value() const { return !pathIsNext_; }

    int depth_ = 0;
    bool pathIsNext_ = false;
    std::optional<std::string> path_;
};

// The installation folder that an instance record names; nothing for a
// record without that path as a string in its top-level object, or whose
// path CP932 cannot write.
std::optional<std::string> InstallationPath(const std::string& record)
{
    InstallationPathReader reader;
    // The return value is not needed. An early stop after the path and a parse error both leave
    // the outcome in the reader.
    nlohmann::json::sax_parse(record, &reader);
    const std::optional<std::string>& path = reader.GetPath();
    return path ? RkOs::Utf8ToCp932(*path) : std::nullopt;
}

// Instances known to the installer first, then whatever lies in the
// standard folders; an instance in a standard folder comes once.
std::vector<std::string> Installations(const ToolSearchView& view)
{
    std::vector<std::string> folders;
    // Join(folder, {}) strips trailing separators, so "C:\\VS\\" and "C:\\VS" count as one folder.
    // Comparison is otherwise byte for byte, including case.
    const auto add = [&](const std::string& folder) {
        const std::string key = Join(folder, {});
        if (std::find(folders.begin(), folders.end(), key) == folders.end()) {
            folders.push_back(key);
        }
    };
    if (const auto programData = FolderVariable(view, "ProgramData")) {
        const std::string records = Join(*programData, {"Microsoft", "VisualStudio", "Packages", "_Instances"});
        std::vector<std::string> instances = view.ListFolders(records);
        // Sorted so that the order of instances, and so which of two equal toolsets wins in
        // NewestToolset, does not depend on the order of the listing.
        std::sort(instances.begin(), instances.end());
        for (const std::string& instance : instances) {
            const std::optional<std::string> record = view.ReadFile(Join(records, {instance, "state.json"}));
            // Skips records that are missing, that cannot be parsed into a path, or whose path is
            // empty.
            if (const auto path = record ? InstallationPath(*record) : std::nullopt; path && !path->empty()) {
                add(*path);
            }
        }
    }
    // Both variables are scanned. When they name the same folder, add drops the repeats.
    for (const char* variable : {kProgramFiles32, kProgramFiles}) {
        const auto programFiles = FolderVariable(view, variable);
        if (!programFiles) {
            continue;
        }
        const std::string standard = Join(*programFiles, {"Microsoft Visual Studio"});
        // Every year and edition pair is added, even one without a toolset; ToolsetOf rejects
        // those later.
        for (const std::string& year : view.ListFolders(standard)) {
            for (const std::string& edition : view.ListFolders(Join(standard, {year}))) {
                add(Join(standard, {year, edition}));
            }
        }
    }
    return folders;
}

// The toolset that the installation's default-version file names when it
// is installed, else its highest.
std::optional<Toolset> ToolsetOf(const ToolSearchView& view, const std::string& installation)
{
    const std::string tools = Join(installation, {"VC", "Tools", "MSVC"});
    std::string version;
    const std::optional<std::string> named =
        view.ReadFile(Join(installation, {"VC", "Auxiliary", "Build", "Microsoft.VCToolsVersion.default.txt"}));
    if (named) {
        // The default-version file may start with a UTF-8 byte order mark, which is removed before
        // the text is trimmed.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        std::string_view text = *named;
        if (StartsWith(text, kByteOrderMark)) {
            text.remove_prefix(kByteOrderMark.size());
        }
        version = Trim(text);
    }
    // The named version is used only if it has version form and its folder exists. Otherwise, and
    // when the file is absent, the highest version folder under VC\\Tools\\MSVC is taken.
    if (!IsVersion(version) || !view.IsFolder(Join(tools, {version}))) {
        version = HighestVersion(view, tools, [](const std::string&) { return true; });
    }
    if (version.empty()) {
        return std::nullopt;
    }
    // description is what the user sees, for example "MSVC 14.38.33130". root is that version's
    // own folder.
    return Toolset{"MSVC " + version, version, installation, Join(tools, {version})};
}

std::optional<Toolset> Toolset2015(const ToolSearchView& view)
{
    std::vector<std::string> candidates;
    // Registry folders come first, then the standard folders. The first candidate containing
    // bin\\cl.exe wins.
    for (const char* key : {kVisualStudio2015Key, kVisualStudio2015Key32}) {
        if (const auto folder = view.MachineRegistryString(key, "14.0")) {
            candidates.push_back(*folder);
        }
    }
    for (const char* variable : {kProgramFiles32, kProgramFiles}) {
        if (const auto programFiles = FolderVariable(view, variable)) {
            candidates.push_back(Join(*programFiles, {"Microsoft Visual Studio 14.0", "VC"}));
        }
    }
    for (const std::string& vc : candidates) {
        if (view.IsFile(Join(vc, {"bin", "cl.exe"}))) {
            return Toolset{"Visual Studio 2015", "14.0", "", Join(vc, {}), true};
        }
    }
    return std::nullopt;
}

std::optional<Toolset> NewestToolset(const ToolSearchView& view)
{
    std::optional<Toolset> newest;
    for (const std::string& installation : Installations(view)) {
        std::optional<Toolset> toolset = ToolsetOf(view, installation);
        // A later installation replaces the kept one only with a strictly higher version.
        if (toolset && (!newest || IsNewer(toolset->version, newest->version))) {
            newest = std::move(toolset);
        }
    }
    // The older layout is searched only when no installation yields a toolset.
    return newest ? newest : Toolset2015(view);
}

// The folder of the tools that run on this system and build for the
// platform.
std::string ToolFolder(const ToolSearchView& view, const Toolset& toolset, Platform platform)
{
    // For the older layout, x86 tools are in bin itself. For X64, the native amd64 folder is used
    // on a 64-bit system when it exists, otherwise the x86-hosted x86_amd64 folder.
    if (toolset.layout2015) {
        const std::string bin = Join(toolset.root, {"bin"});
        if (platform == Platform::X86) {
            return bin;
        }
        const std::string native = Join(bin, {"amd64"});
        return view.Is64BitSystem() && view.IsFolder(native) ? native : Join(bin, {"x86_amd64"});
    }
    // Newer layout: bin\\Hostx64\\<target> when the system is 64-bit and that folder exists,
    // otherwise bin\\Hostx86\\<target>. For example, X86 on a 64-bit system gives
    // bin\\Hostx64\\x86.
    const std::string native = Join(toolset.root, {"bin", "Hostx64", TargetFolder(platform)});
    return view.Is64BitSystem() && view.IsFolder(native) ? native
                                                         : Join(toolset.root, {"bin", "Hostx86", TargetFolder(platform)});
}

PlatformParts ToolsetParts(const ToolSearchView& view, const Toolset& toolset, Platform platform)
{
    const std::string tools = ToolFolder(view, toolset, platform);
    PlatformParts parts;
    // A missing tool comes back as "". Folder lists are not checked here; Compose filters them.
    parts.makeTool = FileIfPresent(view, Join(tools, {"nmake.exe"}));
    parts.compiler = FileIfPresent(view, Join(tools, {"cl.exe"}));
    const std::string& root = toolset.root;
    parts.include = {Join(root, {"include"}), Join(root, {"ATLMFC", "include"})};
    if (toolset.layout2015) {
        // The x86 libraries lie in the lib folders themselves.
        const auto lib = [&](std::string folder) {
            return platform == Platform::X64 ? Join(folder, {"amd64"}) : folder;
        };
        parts.lib = {lib(Join(root, {"ATLMFC", "lib"})), lib(Join(root, {"lib"}))};
    } else {
        // Only the newer layout adds the installation's Auxiliary include folder, because the
        // older one has no installation folder.
        parts.include.push_back(Join(toolset.installation, {"VC", "Auxiliary", "VS", "include"}));
        parts.lib = {Join(root, {"ATLMFC", "lib", TargetFolder(platform)}), Join(root, {"lib", TargetFolder(platform)})};
    }
    // libpath starts as a copy of the lib folders. SdkParts supplies its own metadata folders, and
    // Compose appends them.
    parts.libpath = parts.lib;
    return parts;
}

// ------------------------------------------------------------------ Windows SDK

struct WindowsSdk {
    std::string root;
    std::string version;
};

std::optional<WindowsSdk> NewestSdk(const ToolSearchView& view)
{
    std::vector<std::string> roots;
    for (const char* key : {kWindowsKitsKey, kWindowsKitsKey32}) {
        if (const auto root = view.MachineRegistryString(key, "KitsRoot10")) {
            roots.push_back(*root);
        }
    }
    if (const auto programFiles = FolderVariable(view, kProgramFiles32)) {
        roots.push_back(Join(*programFiles, {"Windows Kits", "10"}));
    }
    // Roots are tried in order, and the first with a usable version wins even if a later root
    // holds a higher one. A version counts only if its um\\windows.h exists.
    for (const std::string& root : roots) {
        const std::string include = Join(root, {"Include"});
        const std::string version = HighestVersion(
            view, include, [&](const std::string& name) { return view.IsFile(Join(include, {name, "um", "windows.h"})); });
        if (!version.empty()) {
            return WindowsSdk{Join(root, {}), version};
        }
    }
    return std::nullopt;
}

// The resource compiler of the SDK's version, else of the SDKs that kept
// it in one folder for all versions; the one that runs natively first.
std::string ResourceCompiler(const ToolSearchView& view, const WindowsSdk& sdk)
{
    // hosts becomes {x64, x86} on a 64-bit system and {x86} otherwise.
    std::vector<const char*> hosts = {"x86"};
    if (view.Is64BitSystem()) {
        hosts.insert(hosts.begin(), "x64");
    }
    // Versioned folders are searched for every host before the unversioned ones, so
    // bin\\<version>\\x86\\rc.exe is preferred to bin\\x64\\rc.exe.
    for (const bool versioned : {true, false}) {
        for (const char* host : hosts) {
            const std::string folder = versioned ? Join(sdk.root, {"bin", sdk.version, host}) : Join(sdk.root, {"bin", host});
            if (view.IsFile(Join(folder, {"rc.exe"}))) {
                return Join(folder, {"rc.exe"});
            }
        }
    }
    return {};
}

PlatformParts SdkParts(const ToolSearchView& view, const WindowsSdk& sdk, Platform platform)
{
    PlatformParts parts;
    parts.resourceCompiler = ResourceCompiler(view, sdk);
    for (const char* part : {"ucrt", "um", "shared", "winrt", "cppwinrt"}) {
        parts.include.push_back(Join(sdk.root, {"Include", sdk.version, part}));
    }
    for (const char* part : {"ucrt", "um"}) {
        parts.lib.push_back(Join(sdk.root, {"Lib", sdk.version, part, TargetFolder(platform)}));
    }
    // These folders are listed without a check; Compose drops the ones that do not exist.
    parts.libpath = {Join(sdk.root, {"UnionMetadata", sdk.version}), Join(sdk.root, {"References", sdk.version})};
    return parts;
}

// ------------------------------------------------------------------ putting it together

Settings::Compiler Compose(const ToolSearchView& view, const PlatformParts& toolset, const PlatformParts& sdk)
{
    // Toolset folders come before SDK folders. Folders that do not exist are removed before the
    // list is joined.
    const auto list = [&](const std::vector<std::string>& first, const std::vector<std::string>& second) {
        std::vector<std::string> items = first;
        items.insert(items.end(), second.begin(), second.end());
        return JoinList(Present(view, items));
    };
    Settings::Compiler compiler;
    compiler.MakeCommandPath = toolset.makeTool;
    compiler.CompilerPath = toolset.compiler;
    compiler.ResourceCompilerPath = sdk.resourceCompiler;
    compiler.EnvironmentVariableInclude = list(toolset.include, sdk.include);
    compiler.EnvironmentVariableLib = list(toolset.lib, sdk.lib);
    compiler.EnvironmentVariableLibpath = list(toolset.libpath, sdk.libpath);
    return compiler;
}

}  // namespace

const Settings::Compiler& DetectedTools::GetCompiler(Platform platform) const
{
    switch (platform) {
    case Platform::X86: return x86;
    case Platform::X64: return x64;
    }
    // Any Platform value other than the two cases.
    throw InternalException(RK_HERE);
}

DetectedTools DetectTools(const ToolSearchView& view)
{
    const std::optional<Toolset> toolset = NewestToolset(view);
    const std::optional<WindowsSdk> sdk = NewestSdk(view);
    DetectedTools found;
    // An empty string marks what was not found; DescribeDetectedTools tests these two fields for
    // emptiness.
    found.toolset = toolset ? toolset->description : "";
    found.sdkVersion = sdk ? sdk->version : "";
    const auto compose = [&](Platform platform) {
        // A missing toolset or SDK contributes empty parts, so the other one still fills its own
        // fields.
        return Compose(view, toolset ? ToolsetParts(view, *toolset, platform) : PlatformParts{},
                       sdk ? SdkParts(view, *sdk, platform) : PlatformParts{});
    };
    found.x86 = compose(Platform::X86);
    found.x64 = compose(Platform::X64);
    return found;
}

DetectedTools DetectSystemTools()
{
    return DetectTools(SystemToolSearchView());
}

void FillDetected(Settings::Compiler& compiler, const Settings::Compiler& detected, DetectedFill fill)
{
    for (const auto& field : Settings::Compiler::Fields()) {
        // Every field of a compiler's settings is a string.
        const auto member = std::get<std::string Settings::Compiler::*>(field.member);
        const std::string& found = detected.*member;
        std::string& value = compiler.*member;
        // A detected empty value never overwrites anything. kAllFields replaces every field that
        // was found, while the other mode fills only empty fields. For example, with CompilerPath
        // set and EnvironmentVariableInclude empty, only the include list is taken.
        if (!found.empty() && (fill == DetectedFill::kAllFields || value.empty())) {
            value = found;
        }
    }
}

std::string DescribeDetectedTools(const DetectedTools& tools)
{
    if (!tools.FoundAnything()) {
        return "見つかりません。Build Tools は visualstudio.microsoft.com から入手できます。";
    }
    // Checked in this order: nothing found, toolset without SDK, SDK without toolset, then both.
    if (tools.sdkVersion.empty()) {
        return "検出: " + tools.toolset + "（Windows SDK は見つかりません）";
    }
    if (tools.toolset.empty()) {
        return "検出: Windows SDK " + tools.sdkVersion + "（コンパイラは見つかりません）";
    }
    return "検出: " + tools.toolset + "、Windows SDK " + tools.sdkVersion;
}

}  // namespace NemvoDeveloper
