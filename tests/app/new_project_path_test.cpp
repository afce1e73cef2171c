#include "new_project_path.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

TEST(NewProjectPath, FolderNameAndExtension)
{
    struct Case {
        const char* folder;
        const char* fileName;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\work\\p", "app", "C:\\work\\p\\app.nmp"},
        {"C:\\work\\p", "app.nmp", "C:\\work\\p\\app.nmp"},
        // The extension is compared byte for byte.
        {"C:\\work\\p", "app.NMP", "C:\\work\\p\\app.NMP.nmp"},
        // A separator is always added, also after one the folder has.
        {"C:\\work\\p\\", "app", "C:\\work\\p\\\\app.nmp"},
        {"", "app", "\\app.nmp"},
        {"C:\\work\\p", "", "C:\\work\\p\\.nmp"},
        {"D:\\表示\\ソース", "日本語", "D:\\表示\\ソース\\日本語.nmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComposeNewProjectPath(c.folder, c.fileName), c.expected) << c.folder << " + " << c.fileName;
    }
}

}  // namespace
