// The images of project elements in the tree: the program's own for the
// project and folders, the shell's small icon for files where it has one.

#include "element_icon.h"
#include "icon_ids.h"

#include "rk_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

TEST(ElementIconTest, OwnIcons)
{
    Project project;
    EXPECT_EQ(GetOwnIcon(*project.GetRootElement()), ND_ICON_PROJECT);
    EXPECT_EQ(GetOwnIcon(*project.AddDirectory("名称未設定")), ND_ICON_FOLDER);
    const std::pair<const char*, int> cases[] = {{"a.c", ND_ICON_C_SOURCE},
                                                 {"a.cpp", ND_ICON_CPP_SOURCE},
                                                 {"a.rc", ND_ICON_RESOURCE_SCRIPT},
                                                 {"a.h", ND_ICON_HEADER},
                                                 {"a.txt", ND_ICON_OTHER_FILE}};
    for (const auto& [path, icon] : cases) {
        EXPECT_EQ(GetOwnIcon(*project.AddFile(path)), icon) << path;
    }
}

TEST(ElementIconTest, FilesTheShellDoesNotKnowShowTheirOwnImage)
{
    RkTest::TemporaryDirectory directory;
    Project project;
    project.Reset(directory / "p.nmp");
    EXPECT_EQ(GetSystemImageIndex(*project.AddFile("missing.h"), false), std::nullopt);
    EXPECT_EQ(GetSystemImageIndex(*project.AddFile("missing.h"), true), std::nullopt);
    EXPECT_EQ(GetSystemImageIndex(*project.AddFile("missing.txt"), true), std::nullopt);
    EXPECT_EQ(GetSystemImageIndex(*project.AddDirectory("d"), false), std::nullopt);
    EXPECT_EQ(GetSystemImageIndex(*project.GetRootElement(), false), std::nullopt);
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
    const Project::File* source = project.AddFile("main.c");
    const Project::File* notes = project.AddFile("notes.txt");
    EXPECT_EQ(GetSystemImageIndex(*source, true), std::nullopt);
    const std::optional<int> sourceImage = GetSystemImageIndex(*source, false);
    const std::optional<int> notesImage = GetSystemImageIndex(*notes, true);
    EXPECT_TRUE(sourceImage.has_value());
    EXPECT_TRUE(notesImage.has_value());
    EXPECT_EQ(GetSystemImageIndex(*notes, false), notesImage);
}

}  // namespace
