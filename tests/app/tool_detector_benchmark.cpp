// tool_detector_benchmark [ROUNDS]
// How long the search for the Microsoft tools takes on a machine with
// several Visual Studio instances (each with its instance record of a
// realistic size and two toolsets) and several Windows SDK versions, laid
// out as real files in a scratch folder. Prints the first run and the
// median and worst of ROUNDS runs.

#include "tool_detector.h"

#include "rk_path.h"
#include "rk_stopwatch.h"
#include "rk_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace NemvoDeveloper;

// Six Visual Studio instances and six SDK versions, each instance record holding 3000 package
// entries.
constexpr int kInstances = 6;
constexpr int kSdkVersions = 6;
constexpr int kPackagesPerRecord = 3000;

// The real machine's files, with Program Files and ProgramData in the
// scratch folder and no registry values; counts what it is asked.
class ScratchMachine : public SystemToolSearchView {
public:
    // root is the scratch folder that stands in for the system drive.
    explicit ScratchMachine(std::string root) : root_(std::move(root)) {}

    // Each file-system query goes to the real file system and counts once, whatever it returns.
    bool IsFile(const std::string& path) const override { return Count(SystemToolSearchView::IsFile(path)); }
    bool IsFolder(const std::string& path) const override { return Count(SystemToolSearchView::IsFolder(path)); }
    std::vector<std::string> ListFolders(const std::string& path) const override
    {
        return Count(SystemToolSearchView::ListFolders(path));
    }
    std::optional<std::string> ReadFile(const std::string& path) const override
    {
        return Count(SystemToolSearchView::ReadFile(path));
    }
    // Any environment variable names a folder of its own name under the root, so ProgramFiles maps
    // to root\ProgramFiles, and that is where AddInstallation and AddSdk put their files.
    std::optional<std::string> EnvironmentValue(const std::string& name) const override { return root_ + "\\" + name; }
    // No registry value is ever found, so the search must find everything through folders and
    // instance records.
    std::optional<std::string> MachineRegistryString(const std::string&, const std::string&) const override
    {
        return std::nullopt;
    }

    int Lookups() const { return lookups_; }

private:
    template <typename T>
    T Count(T result) const
    {
        ++lookups_;
        return result;
    }

    std::string root_;
    // Mutable, because the counting happens inside the const overrides.
    mutable int lookups_ = 0;
};

// Creates the file's folder first, then writes the contents.
void AddFile(const std::string& path, const std::string& contents = {})
{
    RkTest::MakeDirectory(GetDirectoryPart(path));
    RkTest::WriteBytes(path, contents);
}

// An instance record with the installer's list of packages, the bulk of a
// real one.
std::string Record(const std::string& installation)
{
    // Backslashes are doubled, so the path is a valid JSON string.
    std::string escaped;
    for (const char c : installation) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    // Only installationPath and launchable matter to the search; the package list is there for its
    // size, roughly that of a real record.
    std::string record = "{\"installationPath\":\"" + escaped + "\",\"launchable\":true,\"packages\":[";
    for (int i = 0; i < kPackagesPerRecord; ++i) {
        record += std::string(i == 0 ? "" : ",") + "{\"id\":\"Microsoft.VisualStudio.Component.Part" +
                  std::to_string(i) + "\",\"version\":\"17.8.34330.188\",\"type\":\"Component\",\"chip\":\"x64\"}";
    }
    return record + "]}";
}

void AddInstallation(const std::string& root, int number)
{
    // Instance n lives under a year folder, 2017 + n, so instance 0 is under 2017 and instance 5
    // under 2022.
    const std::string installation =
        root + "\\ProgramFiles\\Microsoft Visual Studio\\" + std::to_string(2017 + number) + "\\Community";
    // Two toolsets per instance, 14.(20+n) and 14.(30+n), each with every host and target pair.
    for (const int minor : {20 + number, 30 + number}) {
        const std::string msvc = installation + "\\VC\\Tools\\MSVC\\14." + std::to_string(minor) + ".30133";
        for (const char* host : {"Hostx64", "Hostx86"}) {
            for (const char* target : {"x64", "x86"}) {
                AddFile(msvc + "\\bin\\" + host + "\\" + target + "\\cl.exe");
                AddFile(msvc + "\\bin\\" + host + "\\" + target + "\\nmake.exe");
            }
        }
        for (const char* folder : {"include", "ATLMFC\\include", "lib\\x64", "lib\\x86", "ATLMFC\\lib\\x64", "ATLMFC\\lib\\x86"}) {
            RkTest::MakeDirectory(msvc + "\\" + folder);
        }
    }
    // The default file names the newer toolset, so the default and the highest version agree in
    // every instance.
    AddFile(installation + "\\VC\\Auxiliary\\Build\\Microsoft.VCToolsVersion.default.txt",
            "14." + std::to_string(30 + number) + ".30133\r\n");
    // Record folders 1000 to 1005 point the search at each installation.
    AddFile(root + "\\ProgramData\\Microsoft\\VisualStudio\\Packages\\_Instances\\" + std::to_string(1000 + number) +
                "\\state.json",
            Record(installation));
}

void AddSdk(const std::string& root, int number)
{
    const std::string kits = root + "\\ProgramFiles(x86)\\Windows Kits\\10";
    // SDK n is 10.0.(17763 + 1000·n).0, so versions 17763 through 22763.
    const std::string version = "10.0." + std::to_string(17763 + 1000 * number) + ".0";
    AddFile(kits + "\\Include\\" + version + "\\um\\windows.h");
    for (const char* part : {"ucrt", "shared", "winrt", "cppwinrt"}) {
        RkTest::MakeDirectory(kits + "\\Include\\" + version + "\\" + part);
    }
    for (const char* part : {"ucrt\\x64", "ucrt\\x86", "um\\x64", "um\\x86"}) {
        RkTest::MakeDirectory(kits + "\\Lib\\" + version + "\\" + part);
    }
    AddFile(kits + "\\bin\\" + version + "\\x64\\rc.exe");
    RkTest::MakeDirectory(kits + "\\UnionMetadata\\" + version);
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults to 50 rounds; a zero, negative or non-numeric argument makes atoi give at most 0,
    // and max then makes it 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const RkTest::TemporaryDirectory root;
    for (int i = 0; i < kInstances; ++i) {
        AddInstallation(root.Path(), i);
    }
    for (int i = 0; i < kSdkVersions; ++i) {
        AddSdk(root.Path(), i);
    }
    // The scratch files are all written before the first round, so the timings cover only the
    // search.
    const ScratchMachine machine(root.Path());

    std::vector<double> times;
    DetectedTools found;
    for (int i = 0; i < rounds; ++i) {
        const RkStopwatch stopwatch;
        // Each round repeats the full search on the same files, so the first round may include a
        // cold file-system cache.
        found = DetectTools(machine);
        times.push_back(stopwatch.Milliseconds());
    }
    // The newest toolset is in the last instance: 30 + 6 − 1 = 35, so MSVC 14.35.30133. A
    // benchmark that found other tools would be timing the wrong work.
    if (found.toolset != "MSVC 14." + std::to_string(30 + kInstances - 1) + ".30133" || found.sdkVersion.empty()) {
        std::fprintf(stderr, "found the wrong tools: %s, %s\n", found.toolset.c_str(), found.sdkVersion.c_str());
        return 1;
    }
    // The first time is taken before sorting, since sorting puts the fastest round first.
    const double first = times.front();
    std::sort(times.begin(), times.end());
    // Lookups are summed over all rounds, so dividing by rounds gives the count per search. The
    // median is the element at size/2 after sorting: index 25 of 50 rounds. The record size is
    // measured on a one-letter path, in whole KB.
    std::printf("tool detection: %d instances (records of %zu KB), %d SDK versions, %d file-system lookups: "
                "first %.2f ms, best %.2f ms, median %.2f ms, worst %.2f ms over %d rounds\n",
                kInstances, Record("x").size() / 1024, kSdkVersions, machine.Lookups() / rounds, first, times.front(),
                times[times.size() / 2], times.back(), rounds);
    return 0;
}
