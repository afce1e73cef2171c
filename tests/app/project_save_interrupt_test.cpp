// A child process saves a large project over and over and is killed in the
// middle: the file it leaves must always load, and hold one whole save.
//
// The program is its own child: with "--save-loop PATH" it saves forever.

#include "exception.h"
#include "memory_element_tree.h"
#include "project.h"
#include "rk_os.h"
#include "rk_process.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using namespace NemvoDeveloper;
using NemvoDeveloper::Test::MemoryElementTree;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// Generation g names the project and its structure "gen g" and holds one
// file more when g is odd, so a mix of two saves shows.
[[noreturn]] void SaveForever(const std::string& path)
{
    Project project;
    project.Reset(path);
    MemoryElementTree tree;
    const auto root = tree.InstallRoot(project.GetRootElement());
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = "folder" + std::to_string(f);
        const auto item = tree.AddChildItem(root, project.AddDirectory(folder));
        for (int i = 0; i < kFilesPerFolder; ++i) {
            tree.AddChildItem(item, project.AddFile(folder + "\\file" + std::to_string(i) + ".cpp"));
        }
    }
    auto structure = std::make_shared<Project::Structure>();
    project.GetStructures().push_back(structure);
    MemoryElementTree::Item extra = -1;
    for (long generation = 0;; ++generation) {
        const std::string name = "gen " + std::to_string(generation);
        project.SetName(name);
        structure->Name = name;
        if (generation % 2 == 1) {
            extra = tree.AddChildItem(root, project.AddFile("extra.c"));
        }
        project.Save(tree);
        if (generation % 2 == 1) {
            tree.RemoveLastChild(root, extra);
        }
    }
}

TEST(ProjectSaveInterruptTest, KilledSavesLeaveAWholeFile)
{
    RkTest::TemporaryDirectory directory;
    const std::string path = directory / "large.nmp";
    for (int round = 0; round < 6; ++round) {
        RkProcess::CreateInfo info(RkOs::ModuleFileName());
        info.arguments = "--save-loop \"" + path + "\"";
        info.searchPath = false;
        RkProcess child;
        child.Create(info);
        while (!RkOs::Exists(path)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + 97 * round));
        child.Terminate(1);
        child.Wait();

        Project project;
        project.Reset(path);
        MemoryElementTree tree;
        ASSERT_NO_THROW(project.Load(tree)) << "round " << round;
        ASSERT_EQ(project.GetStructures().size(), 1u);
        const std::string name = project.GetName();
        EXPECT_EQ(project.GetStructures()[0]->Name, name) << "round " << round;
        const long generation = std::stol(name.substr(4));
        EXPECT_EQ(project.GetFiles().size(), static_cast<size_t>(kFolders * kFilesPerFolder + generation % 2))
            << "round " << round;
        EXPECT_EQ(project.GetDirectories().size(), static_cast<size_t>(kFolders));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--save-loop") {
        SaveForever(argv[2]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
