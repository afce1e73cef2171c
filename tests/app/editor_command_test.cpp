/*
 * Tests that MakeEditorArgument fills @@file@@ with the file and @@line@@ with the line number. A
 * relative file is joined to the given folder, while a path with a drive or leading backslash is
 * kept. The whole path is quoted when it holds a blank. Tests also that MakeEditorCreateInfo wraps
 * that argument in a start description that otherwise keeps default settings.
 */
#include "editor_command.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NemvoDeveloper::MakeEditorArgument;
using NemvoDeveloper::MakeEditorCreateInfo;

struct ArgumentCase {
    std::string argumentTemplate;
    std::string file;
    int line;
    std::string expected;
};

TEST(EditorCommandTest, FillsTheFileAndTheLine)
{
    // "src\\a.cpp" is joined to this folder; "D:\\x\\b.c" and "\\root\\c.c" already start at a
    // drive or root and are used unchanged.
    const std::string folder = "C:\\work\\hello";
    const ArgumentCase cases[] = {
        {"@@file@@ -n@@line@@", "src\\a.cpp", 12, "C:\\work\\hello\\src\\a.cpp -n12"},
        {"/l:@@line@@ @@file@@", "D:\\x\\b.c", 3, "/l:3 D:\\x\\b.c"},
        {"@@file@@", "\\root\\c.c", 1, "\\root\\c.c"},
        // Without the keys the argument stays as it is.
        {"-readonly --tab", "src\\a.cpp", 12, "-readonly --tab"},
        {"", "src\\a.cpp", 12, ""},
        // A blank anywhere in the joined path quotes it.
        {"@@file@@", "my src\\a.cpp", 5, "\"C:\\work\\hello\\my src\\a.cpp\""},
        {"@@file@@(@@line@@) @@file@@", "a.c", 2147483647, "C:\\work\\hello\\a.c(2147483647) C:\\work\\hello\\a.c"},
        // Other keys stay as they are.
        {"@@other@@ @@file@@", "a.c", 1, "@@other@@ C:\\work\\hello\\a.c"},
    };
    for (const auto& [argumentTemplate, file, line, expected] : cases) {
        EXPECT_EQ(MakeEditorArgument(argumentTemplate, file, line, folder), expected) << argumentTemplate;
    }
    // A blank in the folder part alone is enough to quote the joined path.
    EXPECT_EQ(MakeEditorArgument("@@file@@", "x.c", 1, "C:\\my work"), "\"C:\\my work\\x.c\"");
}

TEST(EditorCommandTest, StartsTheEditorShownInOurFolderWithoutRedirection)
{
    const RkProcess::CreateInfo info = MakeEditorCreateInfo("C:\\ed\\ed.exe", "@@file@@ @@line@@", "a.c", 4, "C:\\p");
    // The executable is quoted in the command line even though its path has no blank.
    EXPECT_EQ(info.MakeCommandLine(), "\"C:\\ed\\ed.exe\" C:\\p\\a.c 4");
    const RkProcess::CreateInfo fresh;
    EXPECT_EQ(info.showState, fresh.showState);
    EXPECT_EQ(info.currentDirectory, fresh.currentDirectory);
    EXPECT_EQ(info.useStdHandles, fresh.useStdHandles);
    EXPECT_EQ(info.inheritHandles, fresh.inheritHandles);
}

}  // namespace
