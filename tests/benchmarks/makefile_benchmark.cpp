// CreateMakefile for a project of 10,000 source files in 100 folders, with
// the object folders already present. Target: under 200 ms (native build).

#include "developer.h"
#include "rk_stopwatch.h"
#include "rk_test_support.h"

#include <cstdio>

using namespace NemvoDeveloper;

int main()
{
    RkTest::TemporaryDirectory directory;
    Developer developer(Settings(directory / "dev.ini"));
    Project& project = developer.GetProject();
    project.Reset(directory / "large.nmp");
    for (int folder = 0; folder < 100; ++folder) {
        for (int file = 0; file < 100; ++file) {
            // 100 folders of 100 files each make the 10,000 sources, each named with its folder
            // and a backslash.
            project.AddFile("folder" + std::to_string(folder) + "\\source" + std::to_string(file) + ".cpp");
        }
    }
    // One structure with output folder Debug and target large.exe.
    auto structure = std::make_shared<Project::Structure>();
    structure->OutputDirectoryName = "Debug";
    structure->TargetName = "large.exe";
    project.GetStructures().push_back(structure);

    developer.CreateMakefile(nullptr);  // creates the folders
    // Only the second call is timed, so the measurement covers the case where the object folders
    // already exist.
    RkStopwatch stopwatch;
    developer.CreateMakefile(nullptr);
    const double milliseconds = stopwatch.Milliseconds();
    const size_t bytes = RkTest::ReadBytes(developer.GetMakefilePath()).size();
    std::printf("Makefile for %zu source files: %.1f ms, %zu bytes (target < 200 ms)\n", project.GetFiles().size(),
                milliseconds, bytes);
    // The result is only printed; the exit code is 0 whatever the time.
    return 0;
}
