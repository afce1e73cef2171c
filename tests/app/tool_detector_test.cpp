/*
 * Tests DetectTools, which looks for MSVC toolsets and Windows SDKs, on FakeMachine, an in-memory
 * ToolSearchView made of files, folders, environment variables, registry values and a 64-bit flag.
 * Helpers lay out toolsets, SDKs, default-version files and instance records the way the installer
 * does, and each test then checks the detected paths and versions. The groups cover the path lists
 * placed in each Settings::Compiler field, the choice of toolset across instances and versions,
 * the choice of SDK root and version, and machines with nothing on them. The last tests cover
 * FillDetected merging results into a user's fields and DescribeDetectedTools's message.
 */
#include "tool_detector.h"

#include "rk_string.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace NemvoDeveloper;

// A machine made of a few files and folders, the environment variables of
// a 64-bit Windows and no registry values until a test adds them.
class FakeMachine : public ToolSearchView {
public:
    // Only these three variables are set, so no ProgramW6432 or other value is there to lean on.
    FakeMachine()
    {
        environment_ = {
            {"ProgramData", "C:\\ProgramData"},
            {"ProgramFiles", "C:\\Program Files"},
            {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
        };
    }

    // The file and every folder on its way.
    void AddFile(const std::string& path, const std::string& contents = "")
    {
        // Adding a file again replaces its contents.
        files_[path] = contents;
        AddFolder(Parent(path));
    }
    void AddFolder(const std::string& path)
    {
        // Walks up from the path, inserting it and each ancestor that still has a separator. For
        // C:\A\B this inserts C:\A\B and C:\A but not the bare C:.
        for (std::string folder = path; Parent(folder).size() > 0; folder = Parent(folder)) {
            folders_.insert(folder);
        }
    }
    // A file that exists and cannot be read.
    void AddLockedFile(const std::string& path)
    {
        AddFile(path);
        // Still added as a file, so IsFile is true while ReadFile fails.
        locked_.insert(path);
    }
    void RemoveEnvironment(const std::string& name) { environment_.erase(name); }
    void SetRegistry(const std::string& key, const std::string& name, const std::string& value)
    {
        // The registry key and value name are joined with "|" into one map key.
        registry_[key + "|" + name] = value;
    }
    void Set32BitSystem() { is64Bit_ = false; }

    bool IsFile(const std::string& path) const override
    {
        // Only paths added by AddFile count as files; a folder is never a file.
        return files_.contains(path);
    }
    bool IsFolder(const std::string& path) const override
    {
        return folders_.contains(path);
    }
    std::vector<std::string> ListFolders(const std::string& path) const override
    {
        std::vector<std::string> names;
        // Scans every folder and keeps the direct children of path, dropping the path and its
        // separator from the front of each.
        for (const std::string& folder : folders_) {
            if (Parent(folder) == path) {
                names.push_back(folder.substr(path.size() + 1));
            }
        }
        // The system lists in an order of its own.
        std::reverse(names.begin(), names.end());
        return names;
    }
    std::optional<std::string> ReadFile(const std::string& path) const override
    {
        const auto file = files_.find(path);
        // A locked file reads as absent, like a file that does not exist.
        if (file == files_.end() || locked_.contains(path)) {
            return std::nullopt;
        }
        return file->second;
    }
    std::optional<std::string> EnvironmentValue(const std::string& name) const override
    {
        const auto value = environment_.find(name);
        return value == environment_.end() ? std::nullopt : std::optional(value->second);
    }
    std::optional<std::string> MachineRegistryString(const std::string& key, const std::string& name) const override
    {
        const auto value = registry_.find(key + "|" + name);
        return value == registry_.end() ? std::nullopt : std::optional(value->second);
    }
    // true unless Set32BitSystem was called.
    bool Is64BitSystem() const override { return is64Bit_; }

private:
    // Up to the last separator that is not the second byte of a character.
    static std::string Parent(const std::string& path)
    {
        // With no separator the parent is empty, which ends AddFolder's walk.
        size_t separator = 0;
        // Steps a whole character at a time, so a double-byte character's trail byte is never
        // taken for a separator.
        for (size_t i = 0; i < path.size(); i += RkCharLength(path, i)) {
            if (path[i] == '\\') {
                separator = i;
            }
        }
        return path.substr(0, separator);
    }

    std::map<std::string, std::string> files_;
    std::set<std::string> folders_;
    std::set<std::string> locked_;
    std::map<std::string, std::string> environment_;
    std::map<std::string, std::string> registry_;
    bool is64Bit_ = true;
};

// The default Build Tools 2022 installation, the SDK root, the installer's record folder, and the
// registry key for SDK roots.
const std::string kBuildTools2022 = "C:\\Program Files (x86)\\Microsoft Visual Studio\\2022\\BuildTools";
const std::string kKits = "C:\\Program Files (x86)\\Windows Kits\\10";
const std::string kInstances = "C:\\ProgramData\\Microsoft\\VisualStudio\\Packages\\_Instances";
const std::string kKitsKey = "SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots";

std::string Msvc(const std::string& installation, const std::string& version)
{
    // The folder of one toolset version inside an installation.
    return installation + "\\VC\\Tools\\MSVC\\" + version;
}

// A toolset as the installer lays it: the tools for both hosts and
// targets, its headers and libraries, ATL and MFC.
void AddToolset(FakeMachine& machine, const std::string& installation, const std::string& version)
{
    const std::string msvc = Msvc(installation, version);
    for (const char* host : {"Hostx64", "Hostx86"}) {
        for (const char* target : {"x64", "x86"}) {
            for (const char* tool : {"nmake.exe", "cl.exe"}) {
                machine.AddFile(msvc + "\\bin\\" + host + "\\" + target + "\\" + tool);
            }
        }
    }
    machine.AddFolder(msvc + "\\include");
    machine.AddFolder(msvc + "\\ATLMFC\\include");
    for (const char* target : {"x64", "x86"}) {
        machine.AddFolder(msvc + "\\lib\\" + target);
        machine.AddFolder(msvc + "\\ATLMFC\\lib\\" + target);
    }
    // The auxiliary include folder is per installation, outside the version folder.
    machine.AddFolder(installation + "\\VC\\Auxiliary\\VS\\include");
}

void SetDefaultToolset(FakeMachine& machine, const std::string& installation, const std::string& text)
{
    // The text is stored unchanged, so tests can add line ends, a byte order mark, or a bad value.
    machine.AddFile(installation + "\\VC\\Auxiliary\\Build\\Microsoft.VCToolsVersion.default.txt", text);
}

// A Windows SDK of one version with its headers, libraries, metadata and
// resource compiler.
void AddSdk(FakeMachine& machine, const std::string& root, const std::string& version)
{
    const std::string include = root + "\\Include\\" + version;
    machine.AddFile(include + "\\um\\windows.h");
    for (const char* part : {"ucrt", "shared", "winrt", "cppwinrt"}) {
        machine.AddFolder(include + "\\" + part);
    }
    for (const char* part : {"ucrt", "um"}) {
        for (const char* target : {"x64", "x86"}) {
            machine.AddFolder(root + "\\Lib\\" + version + "\\" + part + "\\" + target);
        }
    }
    machine.AddFolder(root + "\\UnionMetadata\\" + version);
    machine.AddFolder(root + "\\References\\" + version);
    for (const char* host : {"x64", "x86", "arm64"}) {
        // rc.exe for three hosts, so a test can tell which host the detector chose.
        machine.AddFile(root + "\\bin\\" + version + "\\" + host + "\\rc.exe");
    }
}

std::string StateJson(const std::string& installationPath)
{
    // Backslashes are doubled for JSON; any other byte, UTF-8 included, is copied as is.
    std::string escaped;
    for (const char c : installationPath) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return "{\"installationName\":\"VisualStudio/17.8.3+34330.188\",\"installationPath\":\"" + escaped +
           "\",\"installationVersion\":\"17.8.34330.188\",\"launchable\":true}";
}

void AddInstanceRecord(FakeMachine& machine, const std::string& id, const std::string& contents)
{
    machine.AddFile(kInstances + "\\" + id + "\\state.json", contents);
}

// ------------------------------------------------------------------ what goes in the fields

TEST(ToolDetector, FillsBothPlatformsAsTheEnvironmentScriptSetsThem)
{
    FakeMachine machine;
    AddToolset(machine, kBuildTools2022, "14.38.33130");
    SetDefaultToolset(machine, kBuildTools2022, "14.38.33130\r\n");
    AddSdk(machine, kKits, "10.0.22621.0");
    // The registered root ends in a backslash, yet the expected paths below have single
    // separators, so the detector must not keep the trailing one.
    machine.SetRegistry(kKitsKey, "KitsRoot10", kKits + "\\");

    const DetectedTools found = DetectTools(machine);

    EXPECT_EQ(found.toolset, "MSVC 14.38.33130");
    EXPECT_EQ(found.sdkVersion, "10.0.22621.0");
    const std::string msvc = Msvc(kBuildTools2022, "14.38.33130");
    // Include order: MSVC include, ATLMFC include, the auxiliary folder, then the SDK's ucrt, um,
    // shared, winrt and cppwinrt.
    const std::string include = msvc + "\\include;" + msvc + "\\ATLMFC\\include;" + kBuildTools2022 +
                                "\\VC\\Auxiliary\\VS\\include;" + kKits + "\\Include\\10.0.22621.0\\ucrt;" + kKits +
                                "\\Include\\10.0.22621.0\\um;" + kKits + "\\Include\\10.0.22621.0\\shared;" + kKits +
                                "\\Include\\10.0.22621.0\\winrt;" + kKits + "\\Include\\10.0.22621.0\\cppwinrt";
    const std::string metadata =
        kKits + "\\UnionMetadata\\10.0.22621.0;" + kKits + "\\References\\10.0.22621.0";
    struct Expected {
        Platform platform;
        const char* target;
    };
    // Both platforms use Hostx64 tools on this 64-bit system and share one resource compiler; they
    // differ only in target folders.
    for (const Expected& expected : {Expected{Platform::X64, "x64"}, Expected{Platform::X86, "x86"}}) {
        SCOPED_TRACE(expected.target);
        const std::string t = expected.target;
        const Settings::Compiler& compiler = found.GetCompiler(expected.platform);
        EXPECT_EQ(compiler.MakeCommandPath, msvc + "\\bin\\Hostx64\\" + t + "\\nmake.exe");
        EXPECT_EQ(compiler.CompilerPath, msvc + "\\bin\\Hostx64\\" + t + "\\cl.exe");
        EXPECT_EQ(compiler.ResourceCompilerPath, kKits + "\\bin\\10.0.22621.0\\x64\\rc.exe");
        EXPECT_EQ(compiler.EnvironmentVariableInclude, include);
        // Lib lists ATLMFC before the plain lib folder, then the SDK's ucrt and um libraries for
        // the target.
        EXPECT_EQ(compiler.EnvironmentVariableLib, msvc + "\\ATLMFC\\lib\\" + t + ";" + msvc + "\\lib\\" + t + ";" +
                                                       kKits + "\\Lib\\10.0.22621.0\\ucrt\\" + t + ";" + kKits +
                                                       "\\Lib\\10.0.22621.0\\um\\" + t);
        // Libpath is the two MSVC library folders plus the SDK's UnionMetadata and References.
        EXPECT_EQ(compiler.EnvironmentVariableLibpath,
                  msvc + "\\ATLMFC\\lib\\" + t + ";" + msvc + "\\lib\\" + t + ";" + metadata);
    }
}

TEST(ToolDetector, LeavesOutFoldersThatDoNotExist)
{
    // A toolset without ATL and MFC, an SDK without the Windows Runtime
    // parts and an older SDK's resource compiler outside the version folders.
    FakeMachine machine;
    const std::string msvc = Msvc(kBuildTools2022, "14.38.33130");
    machine.AddFile(msvc + "\\bin\\Hostx64\\x64\\cl.exe");
    machine.AddFolder(msvc + "\\include");
    machine.AddFolder(msvc + "\\lib\\x64");
    machine.AddFile(kKits + "\\Include\\10.0.10240.0\\um\\windows.h");
    machine.AddFolder(kKits + "\\Include\\10.0.10240.0\\ucrt");
    machine.AddFolder(kKits + "\\Lib\\10.0.10240.0\\um\\x64");
    machine.AddFile(kKits + "\\bin\\x86\\rc.exe");

    // Neither the registry nor any instance record points at these files, so they are found
    // through the default folders.
    const Settings::Compiler x64 = DetectTools(machine).x64;

    EXPECT_EQ(x64.MakeCommandPath, "") << "no nmake.exe beside the compiler";
    EXPECT_EQ(x64.CompilerPath, msvc + "\\bin\\Hostx64\\x64\\cl.exe");
    EXPECT_EQ(x64.ResourceCompilerPath, kKits + "\\bin\\x86\\rc.exe");
    // Only ucrt and um are present, so shared, winrt and cppwinrt are left out, not listed as
    // missing folders.
    EXPECT_EQ(x64.EnvironmentVariableInclude, msvc + "\\include;" + kKits + "\\Include\\10.0.10240.0\\ucrt;" + kKits +
                                                  "\\Include\\10.0.10240.0\\um");
    EXPECT_EQ(x64.EnvironmentVariableLib, msvc + "\\lib\\x64;" + kKits + "\\Lib\\10.0.10240.0\\um\\x64");
    // With no UnionMetadata or References folder, Libpath holds only the MSVC library folder.
    EXPECT_EQ(x64.EnvironmentVariableLibpath, msvc + "\\lib\\x64");
}

TEST(ToolDetector, TakesTheToolsThatRunOnTheSystem)
{
    struct Case {
        const char* name;
        bool is64BitSystem;
        bool hostx64Present;
        const char* host;
        const char* resourceCompilerHost;
    };
    // The third case: a 64-bit system with only Hostx86 tools falls back to Hostx86, while rc.exe
    // still comes from the SDK's x64 folder, which runs there.
    const Case cases[] = {
        {"64-bit system", true, true, "Hostx64", "x64"},
        {"32-bit system", false, true, "Hostx86", "x86"},
        {"64-bit system, 32-bit tools only", true, false, "Hostx86", "x64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        const std::string msvc = Msvc(kBuildTools2022, "14.38.33130");
        for (const char* target : {"x64", "x86"}) {
            if (c.hostx64Present) {
                machine.AddFile(msvc + "\\bin\\Hostx64\\" + target + "\\cl.exe");
            }
            machine.AddFile(msvc + "\\bin\\Hostx86\\" + target + "\\cl.exe");
        }
        AddSdk(machine, kKits, "10.0.22621.0");
        // The SDK has rc.exe for every host; only the system's bitness decides which is taken.
        if (!c.is64BitSystem) {
            machine.Set32BitSystem();
        }

        const DetectedTools found = DetectTools(machine);

        EXPECT_EQ(found.x86.CompilerPath, msvc + "\\bin\\" + c.host + "\\x86\\cl.exe");
        EXPECT_EQ(found.x64.CompilerPath, msvc + "\\bin\\" + c.host + "\\x64\\cl.exe");
        EXPECT_EQ(found.x86.ResourceCompilerPath,
                  kKits + "\\bin\\10.0.22621.0\\" + c.resourceCompilerHost + "\\rc.exe");
    }
}

// ------------------------------------------------------------------ which toolset

TEST(ToolDetector, TakesTheNewestToolsetOfSeveralInstances)
{
    FakeMachine machine;
    const std::string community2019 = "C:\\Program Files (x86)\\Microsoft Visual Studio\\2019\\Community";
    const std::string preview2022 = "C:\\Program Files\\Microsoft Visual Studio\\2022\\Preview";
    AddToolset(machine, community2019, "14.29.30133");
    AddToolset(machine, kBuildTools2022, "14.38.33130");
    // The preview's default file names 14.9.1, so it uses that; across instances 14.38 still beats
    // both 14.29 and 14.9.
    AddToolset(machine, preview2022, "14.9.1");  // numbers count, not letters: 9 < 38
    SetDefaultToolset(machine, preview2022, "14.9.1");
    // Each installation also has an instance record, as the installer writes.
    AddInstanceRecord(machine, "1a2b3c4d", StateJson(community2019));
    AddInstanceRecord(machine, "5e6f7a8b", StateJson(kBuildTools2022));
    AddInstanceRecord(machine, "9c0d1e2f", StateJson(preview2022));

    const DetectedTools found = DetectTools(machine);

    EXPECT_EQ(found.toolset, "MSVC 14.38.33130");
    EXPECT_EQ(found.x64.CompilerPath, Msvc(kBuildTools2022, "14.38.33130") + "\\bin\\Hostx64\\x64\\cl.exe");
}

TEST(ToolDetector, FindsAnInstallationThatOnlyItsInstanceRecordKnows)
{
    // This path is known only from the record; nothing points the detector's default folder search
    // at it.
    const std::string custom = "D:\\開発\\VS表";  // 表 ends in the byte of a backslash
    FakeMachine machine;
    AddToolset(machine, custom, "14.40.33807");
    AddToolset(machine, kBuildTools2022, "14.38.33130");
    // Records are UTF-8; the program's paths are CP932.
    const std::u8string utf8Path = u8"D:\\開発\\VS表";
    // The record holds the UTF-8 bytes, so finding the toolset proves the detector converts the
    // path before using it.
    AddInstanceRecord(machine, "aa11", StateJson(std::string(utf8Path.begin(), utf8Path.end())));

    const DetectedTools found = DetectTools(machine);

    // 14.40 beats the 14.38 Build Tools in the default folder.
    EXPECT_EQ(found.toolset, "MSVC 14.40.33807");
    EXPECT_EQ(found.x86.CompilerPath, Msvc(custom, "14.40.33807") + "\\bin\\Hostx64\\x86\\cl.exe");
    // The include list must begin with the converted path, unchanged up to its separator.
    EXPECT_EQ(found.x86.EnvironmentVariableInclude.substr(0, custom.size() + 1), custom + "\\");
}

TEST(ToolDetector, PassesOverBrokenInstanceRecords)
{
    const std::string custom = "E:\\VS\\BuildTools";
    const std::string elsewhere = "F:\\VS\\Community";
    FakeMachine machine;
    AddToolset(machine, custom, "14.36.32532");
    AddToolset(machine, elsewhere, "14.39.33519");
    // Empty, cut short, nested, an array, a number for the path, no path, invalid UTF-8 and raw
    // bytes: none may throw or yield a path.
    const std::string broken[] = {
        "",
        "{\"installationPath\": \"F:\\\\VS\\\\Comm",  // cut short
        "{\"product\": {\"installationPath\": \"F:\\\\VS\\\\Community\"}}",
        "[\"F:\\\\VS\\\\Community\"]",
        "{\"installationPath\": 42}",
        "{\"installationName\": \"VisualStudio/17.9.0\"}",
        "{\"installationPath\": \"F:\\\\VS\\\\Comm\xFF\"}",  // not UTF-8
        std::string("\x00\x01\x02", 3),
    };
    int id = 0;
    for (const std::string& record : broken) {
        AddInstanceRecord(machine, "broken" + std::to_string(id++), record);
    }
    machine.AddLockedFile(kInstances + "\\locked\\state.json");
    // Only this record is sound; elsewhere's newer 14.39 toolset is named only by broken records.
    AddInstanceRecord(machine, "good", StateJson(custom));

    DetectedTools found;
    EXPECT_NO_THROW(found = DetectTools(machine));

    // Choosing 14.36 over the newer 14.39 proves no broken record was read as pointing to
    // elsewhere.
    EXPECT_EQ(found.toolset, "MSVC 14.36.32532");
    EXPECT_EQ(found.x64.CompilerPath, Msvc(custom, "14.36.32532") + "\\bin\\Hostx64\\x64\\cl.exe");
}

TEST(ToolDetector, TakesTheDefaultVersionWhenInstalledElseTheHighest)
{
    struct Case {
        const char* name;
        std::optional<std::string> defaultFile;
        std::vector<std::string> installed;
        const char* expected;
    };
    // A default that is installed wins even when older. A BOM and line ends are stripped. A
    // default that is missing, empty or a path falls back to the highest installed. Numbers
    // compare as numbers, so 14.10 beats 14.9. Names that are not plain versions, such as backup
    // or 14.38.33130.old, are skipped even with tools inside.
    const Case cases[] = {
        {"the default, older than another", "14.36.32532\r\n", {"14.36.32532", "14.38.33130"}, "14.36.32532"},
        {"with a byte order mark", "\xEF\xBB\xBF" "14.36.32532\n", {"14.36.32532", "14.38.33130"}, "14.36.32532"},
        {"the default is missing", "14.39.33519", {"14.36.32532", "14.38.33130"}, "14.38.33130"},
        {"no default file", std::nullopt, {"14.38.33130", "14.36.32532"}, "14.38.33130"},
        {"an empty default file", "", {"14.36.32532", "14.38.33130"}, "14.38.33130"},
        {"a default that is a path", "..\\..\\..\\Other", {"14.36.32532", "14.38.33130"}, "14.38.33130"},
        {"numbers, not letters", std::nullopt, {"14.9.2", "14.10.1"}, "14.10.1"},
        {"other folders beside", std::nullopt, {"14.36.32532", "backup", "14.38.33130.old"}, "14.36.32532"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        for (const std::string& version : c.installed) {
            AddToolset(machine, kBuildTools2022, version);
        }
        if (c.defaultFile) {
            SetDefaultToolset(machine, kBuildTools2022, *c.defaultFile);
        }
        // Makes a ".." folder under MSVC, so the path-like default in one case names a folder that
        // exists and is still refused.
        machine.AddFolder(Msvc(kBuildTools2022, "..\\..\\..\\Other"));

        EXPECT_EQ(DetectTools(machine).toolset, std::string("MSVC ") + c.expected);
    }
}

TEST(ToolDetector, FallsBackToVisualStudio2015)
{
    // The pre-2017 layout under its fixed folder, with no registry value and no instance record.
    const std::string vc = "C:\\Program Files (x86)\\Microsoft Visual Studio 14.0\\VC";
    FakeMachine machine;
    for (const char* bin : {"bin", "bin\\amd64", "bin\\x86_amd64"}) {
        machine.AddFile(vc + "\\" + bin + "\\cl.exe");
        machine.AddFile(vc + "\\" + bin + "\\nmake.exe");
    }
    for (const char* folder : {"include", "ATLMFC\\include", "lib", "lib\\amd64", "ATLMFC\\lib", "ATLMFC\\lib\\amd64"}) {
        machine.AddFolder(vc + "\\" + folder);
    }
    AddSdk(machine, kKits, "10.0.10586.0");

    const DetectedTools found = DetectTools(machine);

    EXPECT_EQ(found.toolset, "Visual Studio 2015");
    EXPECT_EQ(found.x86.MakeCommandPath, vc + "\\bin\\nmake.exe");
    EXPECT_EQ(found.x86.CompilerPath, vc + "\\bin\\cl.exe");
    // On a 64-bit system the x64 compiler is the native bin\amd64 one, not the cross compiler in
    // bin\x86_amd64.
    EXPECT_EQ(found.x64.CompilerPath, vc + "\\bin\\amd64\\cl.exe");
    EXPECT_TRUE(found.x64.EnvironmentVariableInclude.starts_with(vc + "\\include;" + vc + "\\ATLMFC\\include;" + kKits))
        << found.x64.EnvironmentVariableInclude;
    // x86 uses the plain lib folders; x64 uses their amd64 subfolders.
    EXPECT_TRUE(found.x86.EnvironmentVariableLib.starts_with(vc + "\\ATLMFC\\lib;" + vc + "\\lib;" + kKits))
        << found.x86.EnvironmentVariableLib;
    EXPECT_TRUE(found.x64.EnvironmentVariableLibpath.starts_with(vc + "\\ATLMFC\\lib\\amd64;" + vc + "\\lib\\amd64;" + kKits))
        << found.x64.EnvironmentVariableLibpath;

    // A newer toolset wins over it.
    AddToolset(machine, kBuildTools2022, "14.38.33130");
    EXPECT_EQ(DetectTools(machine).toolset, "MSVC 14.38.33130");
}

TEST(ToolDetector, FindsVisualStudio2015WhereTheRegistrySaysItIs)
{
    const std::string vc = "D:\\VS14\\VC";
    FakeMachine machine;
    machine.AddFile(vc + "\\bin\\cl.exe");
    // The registered folder ends in a backslash; cl.exe alone is enough for it to be used.
    machine.SetRegistry("SOFTWARE\\WOW6432Node\\Microsoft\\VisualStudio\\SxS\\VC7", "14.0", vc + "\\");

    EXPECT_EQ(DetectTools(machine).x86.CompilerPath, vc + "\\bin\\cl.exe");
}

// ------------------------------------------------------------------ which SDK

TEST(ToolDetector, TakesTheHighestSdkThatHoldsWindowsH)
{
    FakeMachine machine;
    AddSdk(machine, kKits, "10.0.19041.0");
    AddSdk(machine, kKits, "10.0.22621.0");
    // Left behind by an uninstalled SDK: headers of one part only.
    machine.AddFolder(kKits + "\\Include\\10.0.26100.0\\ucrt");
    // A non-version name next to the versions must be skipped.
    machine.AddFolder(kKits + "\\Include\\wdf");

    const DetectedTools found = DetectTools(machine);

    EXPECT_EQ(found.sdkVersion, "10.0.22621.0");
    EXPECT_EQ(found.x86.ResourceCompilerPath, kKits + "\\bin\\10.0.22621.0\\x64\\rc.exe");
}

TEST(ToolDetector, FindsTheSdkRootInTheRegistryElseInTheStandardFolder)
{
    const std::string registered = "D:\\Kits\\10";
    struct Case {
        const char* name;
        const char* key;
        bool sdkInRegisteredRoot;
        std::string expectedRoot;
    };
    // A registered root with an SDK wins even when its 18362 is older than the standard folder's
    // 19041; without an SDK it is passed over.
    const Case cases[] = {
        {"the registry's root", "SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots", true, registered},
        {"its 32-bit twin", "SOFTWARE\\WOW6432Node\\Microsoft\\Windows Kits\\Installed Roots", true, registered},
        {"a registered root without an SDK", "SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots", false, kKits},
        {"no registry value", nullptr, true, kKits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        AddSdk(machine, kKits, "10.0.19041.0");
        if (c.sdkInRegisteredRoot) {
            AddSdk(machine, registered, "10.0.18362.0");
        }
        if (c.key != nullptr) {
            machine.SetRegistry(c.key, "KitsRoot10", registered + "\\");
        }

        const Settings::Compiler x64 = DetectTools(machine).x64;

        // Only the root of the rc.exe path is checked, which tells which root was chosen.
        EXPECT_TRUE(x64.ResourceCompilerPath.starts_with(c.expectedRoot + "\\bin\\")) << x64.ResourceCompilerPath;
    }
}

// ------------------------------------------------------------------ nothing there

TEST(ToolDetector, FindsNothingOnAMachineWithoutTools)
{
    FakeMachine machine;
    // The installer itself, with no product.
    machine.AddFolder("C:\\Program Files (x86)\\Microsoft Visual Studio\\Installer\\resources");
    machine.AddFolder(kInstances);

    const DetectedTools found = DetectTools(machine);

    EXPECT_FALSE(found.FoundAnything());
    for (const Platform platform : {Platform::X86, Platform::X64}) {
        for (const auto& field : Settings::Compiler::Fields()) {
            // Checks every field Fields lists; std::get throws if a field's member is not a string
            // pointer-to-member, so this assumes all are strings.
            EXPECT_EQ(found.GetCompiler(platform).*std::get<std::string Settings::Compiler::*>(field.member), "")
                << field.iniKey;
        }
    }
}

TEST(ToolDetector, FindsNothingWithoutTheEnvironmentVariables)
{
    FakeMachine machine;
    AddToolset(machine, kBuildTools2022, "14.38.33130");
    AddSdk(machine, kKits, "10.0.22621.0");
    for (const char* name : {"ProgramData", "ProgramFiles", "ProgramFiles(x86)"}) {
        // Without these variables no standard folder can be named, so the toolset and SDK go
        // unfound even though their files exist.
        machine.RemoveEnvironment(name);
    }

    EXPECT_FALSE(DetectTools(machine).FoundAnything());
}

// ------------------------------------------------------------------ filling and telling

TEST(ToolDetector, FillsEmptyFieldsOrAllThatWereFound)
{
    Settings::Compiler detected;
    detected.MakeCommandPath = "new\\nmake.exe";
    detected.CompilerPath = "new\\cl.exe";
    detected.EnvironmentVariableInclude = "new\\include";

    struct Case {
        DetectedFill fill;
        const char* compiler;
        const char* include;
    };
    // kEmptyFields keeps the user's compiler path; kAllFields replaces it. Both leave the user's
    // rc.exe, since nothing was detected for it.
    for (const Case& c : {Case{DetectedFill::kEmptyFields, "mine\\cl.exe", "new\\include"},
                          Case{DetectedFill::kAllFields, "new\\cl.exe", "new\\include"}}) {
        Settings::Compiler compiler;
        compiler.CompilerPath = "mine\\cl.exe";
        compiler.ResourceCompilerPath = "mine\\rc.exe";

        FillDetected(compiler, detected, c.fill);

        EXPECT_EQ(compiler.MakeCommandPath, "new\\nmake.exe");
        EXPECT_EQ(compiler.CompilerPath, c.compiler);
        EXPECT_EQ(compiler.ResourceCompilerPath, "mine\\rc.exe") << "nothing was found for it";
        EXPECT_EQ(compiler.EnvironmentVariableInclude, c.include);
        // The empty Lib value detected leaves the empty field empty.
        EXPECT_EQ(compiler.EnvironmentVariableLib, "");
    }
}

TEST(ToolDetector, DescribesWhatItFound)
{
    struct Case {
        const char* toolset;
        const char* sdk;
        const char* expected;
    };
    // Four messages: both found, only a toolset, only an SDK, and nothing, which says where the
    // Build Tools can be downloaded.
    const Case cases[] = {
        {"MSVC 14.38.33130", "10.0.22621.0", "検出: MSVC 14.38.33130、Windows SDK 10.0.22621.0"},
        {"Visual Studio 2015", "", "検出: Visual Studio 2015（Windows SDK は見つかりません）"},
        {"", "10.0.22621.0", "検出: Windows SDK 10.0.22621.0（コンパイラは見つかりません）"},
        {"", "", "見つかりません。Build Tools は visualstudio.microsoft.com から入手できます。"},
    };
    for (const Case& c : cases) {
        DetectedTools tools;
        tools.toolset = c.toolset;
        tools.sdkVersion = c.sdk;
        EXPECT_EQ(DescribeDetectedTools(tools), c.expected);
    }
}

}  // namespace
