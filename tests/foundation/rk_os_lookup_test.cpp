// Looking things up on the machine: the folders in a folder, environment
// variables, and UTF-8 text brought into the program's CP932.

#include "rk_os_lookup.h"

#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(RkOsLookupTest, ListsTheFoldersInAFolderAndNothingElse)
{
    RkTest::TemporaryDirectory directory;
    for (const char* folder : {"14.38.33130", "表示", "a b\\inner"}) {
        RkTest::MakeDirectory(directory / folder);
    }
    RkTest::WriteBytes(directory / "file.txt", "x");

    std::vector<std::string> names = RkOs::ListFolders(directory.Path());
    std::sort(names.begin(), names.end());

    EXPECT_EQ(names, (std::vector<std::string>{"14.38.33130", "a b", "表示"}));
    EXPECT_TRUE(RkOs::ListFolders(directory / "missing").empty());
    EXPECT_TRUE(RkOs::ListFolders(directory / "file.txt").empty());
}

TEST(RkOsLookupTest, ReadsEnvironmentVariables)
{
    EXPECT_NE(RkOs::EnvironmentValue("PATH").value_or(""), "");
    EXPECT_EQ(RkOs::EnvironmentValue("RK_NO_SUCH_VARIABLE_7f3a"), std::nullopt);
}

TEST(RkOsLookupTest, BringsUtf8IntoCp932)
{
    struct Case {
        std::u8string utf8;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {u8"C:\\Program Files (x86)\\Microsoft Visual Studio", "C:\\Program Files (x86)\\Microsoft Visual Studio"},
        {u8"D:\\開発\\表示ｶﾅ", "D:\\開発\\表示ｶﾅ"},  // 表 ends in the byte of a backslash
        {u8"", ""},
        {u8"D:\\\U0001F600", std::nullopt},  // no such character in CP932
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RkOs::Utf8ToCp932(std::string(c.utf8.begin(), c.utf8.end())), c.expected);
    }
    EXPECT_EQ(RkOs::Utf8ToCp932("D:\\\xFF\xFE"), std::nullopt) << "not UTF-8";
    EXPECT_EQ(RkOs::Utf8ToCp932("D:\\\xE9\x96"), std::nullopt) << "cut short";
}

}  // namespace
