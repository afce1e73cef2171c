// Creates a project of 10,000 file elements in 100 folders, saves it, loads
// it into a fresh project and tree, and prints the milliseconds of each.
// Target: under 100 ms for save and for load (native build).

#include "memory_element_tree.h"
#include "project.h"
#include "rk_stopwatch.h"
#include "rk_test_support.h"

#include <cstdio>

using namespace NemvoDeveloper;

int main()
{
    constexpr int kFolders = 100;
    constexpr int kFilesPerFolder = 100;
    RkTest::TemporaryDirectory directory;

    Project project;
    project.Reset(directory / "large.nmp");
    project.SetName("large");
    Test::MemoryElementTree tree;
    const auto root = tree.InstallRoot(project.GetRootElement());
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = "folder" + std::to_string(f);
        const auto item = tree.AddChildItem(root, project.AddDirectory(folder));
        for (int i = 0; i < kFilesPerFolder; ++i) {
            tree.AddChildItem(item, project.AddFile(folder + "\\source" + std::to_string(i) + ".cpp"));
        }
    }
    project.GetStructures().push_back(std::make_shared<Project::Structure>());

    RkStopwatch save;
    project.Save(tree);
    const double saveMs = save.Milliseconds();

    Project loaded;
    loaded.Reset(project.GetPath());
    Test::MemoryElementTree loadedTree;
    RkStopwatch load;
    loaded.Load(loadedTree);
    const double loadMs = load.Milliseconds();

    std::printf("project of %zu files in %zu folders: save %.1f ms, load %.1f ms (target < 100 ms each)\n",
                loaded.GetFiles().size(), loaded.GetDirectories().size(), saveMs, loadMs);
    return loaded.GetFiles().size() == kFolders * kFilesPerFolder ? 0 : 1;
}
