#include "include_path_toggle.h"

#include <gtest/gtest.h>

namespace {

using NemvoDeveloper::ToggleRelativePath;

TEST(ToggleRelativePath, BetweenRelativeAndAbsolute)
{
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"..\\inc", "C:\\p\\proj", "C:\\p\\inc"},
        {"C:\\p\\inc", "C:\\p\\proj", "..\\inc"},
        {"inc\\sub", "C:\\p\\proj", "C:\\p\\proj\\inc\\sub"},
        {".\\inc", "C:\\p\\proj", "C:\\p\\proj\\inc"},
        {"C:\\p\\proj\\inc", "C:\\p\\proj", ".\\inc"},
        // Letter case of the common part does not matter on Windows.
        {"c:\\P\\lib", "C:\\p\\proj", "..\\lib"},
        // No relative path to another drive: the entry stays as it is.
        {"D:\\sdk\\include", "C:\\p\\proj", "D:\\sdk\\include"},
        // A folder whose second byte is 0x5C is no separator.
        {"..\\表示\\inc", "C:\\p\\proj", "C:\\p\\表示\\inc"},
        {"C:\\p\\表示\\inc", "C:\\p\\proj", "..\\表示\\inc"},
        {"C:\\ソース\\inc", "C:\\ソース\\proj", "..\\inc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToggleRelativePath(c.path, c.base), c.expected) << c.path << " in " << c.base;
    }
}

TEST(ToggleRelativePath, TwiceGivesTheAbsolutePathBack)
{
    for (const char* path : {"C:\\p\\inc", "C:\\p\\proj\\deep\\er", "C:\\other", "E:\\x"}) {
        const std::string once = ToggleRelativePath(path, "C:\\p\\proj");
        EXPECT_EQ(ToggleRelativePath(once, "C:\\p\\proj"), path) << once;
    }
}

}  // namespace
