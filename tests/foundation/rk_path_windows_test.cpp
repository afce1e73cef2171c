// Our path helpers against the real shlwapi and runtime functions: both must
// agree, except where our helpers deliberately differ (commented rows).

#include "rk_path.h"

#include "rk_os.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>
#include <shlwapi.h>
#include <windows.h>

#include <cstdlib>

namespace {

const char* const kPaths[] = {
    "a.txt", "src\\a.b.cpp", "C:\\x\\y.txt", "C:\\", "C:", "c:a.txt", "\\a\\b", "x", ".profile",
    "C:\\a\\.\\b", "C:\\a\\x\\..\\b.c", "C:\\a\\b\\..\\..\\c", "C:\\a\\", "C:\\a\\b\\..", "C:\\a\\..",
    "\\a\\..\\b", "C:\\..\\a", "D:\\表示\\ソース.cpp", "表示\\ソ", "C:\\表\\..\\ソ", "a b\\c d.txt",
    "C:\\a\\b\\c\\..\\..\\d\\.\\e.txt",
};

TEST(RkPathWindowsTest, IsRelative)
{
    for (const char* path : kPaths) {
        EXPECT_EQ(IsRelative(path), ::PathIsRelativeA(path) != FALSE) << path;
    }
    // Windows takes a path beginning with "/" as relative; ours does not.
    EXPECT_FALSE(IsRelative("/a"));
}

TEST(RkPathWindowsTest, SelectPathPartsAgreesWithSplitPath)
{
    for (const char* path : kPaths) {
        char drive[_MAX_DRIVE], folder[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
        ::_splitpath(path, drive, folder, name, extension);
        EXPECT_EQ(SelectPathParts(path, true, false, false, false), drive) << path;
        EXPECT_EQ(SelectPathParts(path, false, true, false, false), folder) << path;
        EXPECT_EQ(SelectPathParts(path, false, false, true, false), name) << path;
        EXPECT_EQ(SelectPathParts(path, false, false, false, true), extension) << path;
    }
}

TEST(RkPathWindowsTest, Canonicalize)
{
    for (const char* path : kPaths) {
        char buffer[MAX_PATH + 11] = {};
        ASSERT_TRUE(::PathCanonicalizeA(buffer, path)) << path;
        EXPECT_EQ(Canonicalize(path), buffer) << path;
    }
    // Where Windows keeps a final "." segment and turns a relative path into
    // a rooted one, ours removes the segment and keeps the path relative, so
    // a file above the project folder stays "..\\x.c".
    EXPECT_EQ(Canonicalize("C:\\a\\."), "C:\\a");
    EXPECT_EQ(Canonicalize("a\\..\\b"), "b");
    EXPECT_EQ(Canonicalize("..\\x.c"), "..\\x.c");
}

TEST(RkPathWindowsTest, QuoteSpaces)
{
    for (const char* path : kPaths) {
        char buffer[MAX_PATH + 11] = {};
        lstrcpyA(buffer, path);
        ::PathQuoteSpacesA(buffer);
        EXPECT_EQ(QuoteSpaces(path), buffer) << path;
    }
}

struct RelativeCase {
    const char* from;
    bool fromIsFolder;
    const char* to;
    bool toIsFolder;
};

TEST(RkPathWindowsTest, MakeRelative)
{
    const RelativeCase cases[] = {
        {"C:\\p", true, "C:\\p\\src\\main.cpp", false},  {"C:\\p", true, "C:\\P\\Main.cpp", false},
        {"C:\\p\\x", true, "C:\\p\\b.txt", false},       {"C:\\p\\x\\y", true, "C:\\p\\b.txt", false},
        {"C:\\a", true, "C:\\b\\c.txt", false},          {"C:\\p\\a.nmp", false, "C:\\p\\out\\t.exe", false},
        {"C:\\p\\x", true, "C:\\p", true},               {"C:\\p", true, "D:\\p\\a.c", false},
        {"C:\\表示", true, "C:\\表示\\ソ\\a.c", false},  {"C:\\x.txt", false, "C:\\y.txt", false},
        {"C:\\p", true, "C:\\pq\\a.c", false},         {"C:\\p\\a", true, "C:\\p\\a\\b", true},
    };
    for (const RelativeCase& c : cases) {
        char buffer[MAX_PATH] = {};
        const BOOL found = ::PathRelativePathToA(buffer, c.from, c.fromIsFolder ? FILE_ATTRIBUTE_DIRECTORY : 0,
                                                 c.to, c.toIsFolder ? FILE_ATTRIBUTE_DIRECTORY : 0);
        const std::optional<std::string> ours = MakeRelative(c.from, c.fromIsFolder, c.to, c.toIsFolder);
        EXPECT_EQ(ours.has_value(), found != FALSE) << c.from << " -> " << c.to;
        if (found) {
            EXPECT_EQ(ours.value_or("<none>"), buffer) << c.from << " -> " << c.to;
        }
    }
    // Windows answers "\\a.c" and "..\\q\\a.c" here, neither of which leads
    // from the first path to the second.
    EXPECT_EQ(MakeRelative("C:\\p\\", true, "C:\\p\\a.c", false), ".\\a.c");
    EXPECT_EQ(MakeRelative("\\p", true, "\\p\\q\\a.c", false), ".\\q\\a.c");
}

TEST(RkPathWindowsTest, QualifyPath)
{
    RkTest::TemporaryDirectory directory;
    const std::string previous = RkOs::CurrentDirectory();
    ASSERT_TRUE(::SetCurrentDirectoryA(directory.Path().c_str()));
    // Names that no search path holds, so the search part finds nothing.
    for (const char* path : {"rk-none.ini", "sub\\rk-none.ini", "..\\rk-none.ini", ".\\x\\..\\rk-none.ini",
                             "\\rk-none.ini", "C:\\p\\.\\rk-none.ini", "表示\\rk-none.ini"}) {
        char buffer[MAX_PATH + 2] = {};
        ASSERT_TRUE(::PathSearchAndQualifyA(path, buffer, sizeof buffer)) << path;
        EXPECT_EQ(QualifyPath(path), buffer) << path;
    }
    ::SetCurrentDirectoryA(previous.c_str());
}

}  // namespace
