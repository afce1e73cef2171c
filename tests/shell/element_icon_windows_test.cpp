// The images of project elements in the tree: the program's own for the
// project and folders, the shell's small icon for files where it has one.

#include "element_icon.h"

#include "rk_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

TEST(ElementIconTest, OwnIconNumbers)
{
    Project project;
    EXPECT_EQ(GetOwnIconNumber(*project.GetRootElement()), 22);
    EXPECT_EQ(GetOwnIconNumber(*project.AddDirectory("名称未設定")), 23);
    const std::pair<const char*, int> cases[] = {{"a.c", 24}, {"a.cpp", 25}, {"a.rc", 26}, {"a.h", 27}, {"a.txt", 28}};
    for (const auto& [path, number] : cases) {
        EXPECT_EQ(GetOwnIconNumber(*project.AddFile(path)), number) << path;
    }
}

TEST(ElementIconTest, FilesTheShellDoesNotKnowShowTheirOwnImage)
{
    RkTest::TemporaryDirectory directory;
    Project project;
    project.Reset(directory / "p.nmp");
    EXPECT_EQ(GetElementImageIndex(*project.AddFile("missing.h"), false, 100), 127);
    EXPECT_EQ(GetElementImageIndex(*project.AddFile("missing.h"), true, 100), 127);
    EXPECT_EQ(GetElementImageIndex(*project.AddFile("missing.txt"), true, 100), 128);
    EXPECT_EQ(GetElementImageIndex(*project.AddDirectory("d"), false, 100), 123);
    EXPECT_EQ(GetElementImageIndex(*project.GetRootElement(), false, 100), 122);
}

// A file that exists has the shell's icon, unless the settings ask for the
// program's own images; other files always show the shell's.
TEST(ElementIconTest, ExistingFilesShowTheShellsIcon)
{
    RkTest::TemporaryDirectory directory;
    Project project;
    project.Reset(directory / "p.nmp");
    RkTest::WriteBytes(directory / "main.c", "int main(void) { return 0; }\n");
    RkTest::WriteBytes(directory / "notes.txt", "notes\n");
    constexpr int kBase = 1000;  // far above any system image index
    const Project::File* source = project.AddFile("main.c");
    const Project::File* notes = project.AddFile("notes.txt");
    EXPECT_EQ(GetElementImageIndex(*source, true, kBase), kBase + 24);
    const int sourceImage = GetElementImageIndex(*source, false, kBase);
    const int notesImage = GetElementImageIndex(*notes, true, kBase);
    EXPECT_LT(sourceImage, kBase);
    EXPECT_LT(notesImage, kBase);
    EXPECT_EQ(GetElementImageIndex(*notes, false, kBase), notesImage);
}

}  // namespace
