/*
 * Checks the path helpers on backslash paths in CP932: splitting into drive, folder, base name and
 * extension, relative paths, canonical form, case-blind comparison, quoting, and qualifying
 * against the current folder. Several rows put 表 or ソ before a backslash, because in CP932 their
 * second byte equals the separator byte, and a helper that scanned bytes alone would split there.
 * The last tests touch the real file system and the test module's own location.
 */
#include "rk_path.h"

#include "rk_os.h"
#include "rk_string.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(RkPathTest, IsRelative)
{
    // An empty path counts as relative. A drive letter makes a path absolute even with no
    // backslash after it ("c:a"), and so does a leading forward slash.
    const std::pair<const char*, bool> cases[] = {
        {"a.txt", true},  {"src\\a.txt", true}, {"", true},        {"\\a", false},
        {"/a", false},    {"C:\\a", false},     {"c:a", false},    {"..\\a", true},
        {"表示\\a", true},
    };
    for (const auto& [path, relative] : cases) {
        EXPECT_EQ(IsRelative(path), relative) << path;
    }
}

struct SplitCase {
    const char* path;
    const char* drive;
    const char* folder;
    const char* baseName;
    const char* extension;
};

TEST(RkPathTest, SelectPathParts)
{
    // Only the last dot splits off the extension, as in "a.b.cpp". A leading dot starts the
    // extension, so ".profile" has an empty base name.
    const SplitCase cases[] = {
        {"C:\\x\\y.txt", "C:", "\\x\\", "y", ".txt"},
        {"src\\a.b.cpp", "", "src\\", "a.b", ".cpp"},
        {"x", "", "", "x", ""},
        {"C:\\", "C:", "\\", "", ""},
        {"a/b\\c.h", "", "a/b\\", "c", ".h"},
        {".profile", "", "", "", ".profile"},
        // 表 and ソ end in 0x5C: not separators.
        {"D:\\表示\\ソース.cpp", "D:", "\\表示\\", "ソース", ".cpp"},
        {"表", "", "", "表", ""},
    };
    // Each call asks for one part, and asking for all four must give the input back unchanged, so
    // the parts cover the path with nothing lost between them: "C:\\x\\y.txt" gives "C:", "\\x\\",
    // "y" and ".txt".
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SelectPathParts(c.path, true, false, false, false), c.drive) << c.path;
        EXPECT_EQ(SelectPathParts(c.path, false, true, false, false), c.folder) << c.path;
        EXPECT_EQ(SelectPathParts(c.path, false, false, true, false), c.baseName) << c.path;
        EXPECT_EQ(SelectPathParts(c.path, false, false, false, true), c.extension) << c.path;
        EXPECT_EQ(SelectPathParts(c.path, true, true, true, true), c.path) << c.path;
    }
}

TEST(RkPathTest, GetDirectoryPart)
{
    // A bare name yields "." rather than an empty string, and the root keeps only the drive,
    // without its backslash.
    EXPECT_EQ(GetDirectoryPart("a.txt"), ".");
    EXPECT_EQ(GetDirectoryPart("C:\\x\\y.txt"), "C:\\x");
    EXPECT_EQ(GetDirectoryPart("C:\\"), "C:");
    EXPECT_EQ(GetDirectoryPart("C:\\表\\a.txt"), "C:\\表");
    EXPECT_EQ(GetDirectoryPart("C:\\表"), "C:");
}

TEST(RkPathTest, FileNameAndExtension)
{
    EXPECT_EQ(GetFileName("C:\\x\\main.cpp"), "main.cpp");
    // The suffix is removed only on an exact, case-sensitive match at the end, so ".CPP" stays
    // when ".cpp" is asked for. ChangeExtension replaces only the last extension and adds the dot
    // itself, even to a name that had none.
    EXPECT_EQ(GetFileName("C:\\x\\main.cpp", ".cpp"), "main");
    EXPECT_EQ(GetFileName("C:\\x\\main.cpp", ".h"), "main.cpp");
    EXPECT_EQ(GetFileName("C:\\x\\main.CPP", ".cpp"), "main.CPP");
    EXPECT_EQ(ChangeExtension("src\\a.b.cpp", "obj"), "src\\a.b.obj");
    EXPECT_EQ(ChangeExtension("x", "obj"), "x.obj");
    EXPECT_EQ(ChangeExtension("C:\\表\\ソ.c", "obj"), "C:\\表\\ソ.obj");
}

struct RelativeCase {
    const char* from;
    bool fromIsFolder;
    const char* to;
    bool toIsFolder;
    const char* expected;  // nullptr: no relative path
};

TEST(RkPathTest, MakeRelative)
{
    // A folder start is the base itself, while a file start counts from its folder, so
    // "C:\\p\\a.nmp" acts like "C:\\p". Matching is case-blind, and paths on different drives have
    // no relative form.
    const RelativeCase cases[] = {
        {"C:\\p", true, "C:\\p\\src\\main.cpp", false, ".\\src\\main.cpp"},
        {"C:\\p", true, "C:\\P\\Main.cpp", false, ".\\Main.cpp"},
        {"C:\\p\\x", true, "C:\\p\\b.txt", false, "..\\b.txt"},
        {"C:\\p\\x\\y", true, "C:\\p\\b.txt", false, "..\\..\\b.txt"},
        {"C:\\a", true, "C:\\b\\c.txt", false, "..\\b\\c.txt"},
        {"C:\\p\\a.nmp", false, "C:\\p\\out\\t.exe", false, ".\\out\\t.exe"},
        {"C:\\p\\x", true, "C:\\p", true, ".."},
        {"C:\\p", true, "D:\\p\\a.c", false, nullptr},
        {"C:\\表示", true, "C:\\表示\\ソ\\a.c", false, ".\\ソ\\a.c"},
    };
    for (const RelativeCase& c : cases) {
        const std::optional<std::string> relative = MakeRelative(c.from, c.fromIsFolder, c.to, c.toIsFolder);
        if (c.expected == nullptr) {
            EXPECT_FALSE(relative.has_value()) << c.from << " -> " << c.to;
        } else {
            EXPECT_EQ(relative.value_or("<none>"), c.expected) << c.from << " -> " << c.to;
        }
    }
}

TEST(RkPathTest, Canonicalize)
{
    // A "." segment vanishes, and ".." removes the segment before it but never climbs above a root
    // ("C:\\..\\a" gives "C:\\a"). Leading ".." segments of a relative path stay. A trailing
    // backslash is kept, and a bare drive gains one.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\.\\b", "C:\\a\\b"},
        {"C:\\a\\x\\..\\b.c", "C:\\a\\b.c"},
        {"C:\\a\\b\\..\\..\\c", "C:\\c"},
        {"C:\\..\\a", "C:\\a"},
        {"C:\\a\\", "C:\\a\\"},
        {"C:\\a\\.", "C:\\a"},
        {"C:\\a\\b\\..", "C:\\a"},
        {"C:\\a\\..", "C:\\"},
        {"C:", "C:\\"},
        {"\\a\\..\\b", "\\b"},
        {"a\\..\\b", "b"},
        {"..\\x.c", "..\\x.c"},
        {".\\..\\..\\x\\..\\y.c", "..\\..\\y.c"},
        {".\\src\\main.cpp", "src\\main.cpp"},
        {"C:\\表\\..\\ソ", "C:\\ソ"},
    };
    for (const auto& [path, canonical] : cases) {
        EXPECT_EQ(Canonicalize(path), canonical) << path;
    }
}

// A trail byte that looks like a letter is no letter; one that looks like a
// lead byte does not make the next letter a trail byte.
TEST(RkPathTest, SameText)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"src\\Main.C", "SRC\\main.c", true},
        {"src\\a.c", "src\\b.c", false},
        {"a.c", "a.cpp", false},
        {"\x83\x41", "\x83\x61", false},         // ア and ヂ differ only in a trail byte 'A' / 'a'
        {"\x81\x81" "A", "\x81\x81" "a", true},  // ＝ followed by a letter
        {"表示\\X", "表示\\x", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " " << c.b;
    }
}

TEST(RkPathTest, JoinPath)
{
    EXPECT_EQ(JoinPath("Debug", "src\\a.obj"), "Debug\\src\\a.obj");
    // An empty base adds no leading backslash.
    EXPECT_EQ(JoinPath("", "src\\a.obj"), "src\\a.obj");
}

TEST(RkPathTest, QuoteSpaces)
{
    EXPECT_EQ(QuoteSpaces("C:\\a b\\c"), "\"C:\\a b\\c\"");
    EXPECT_EQ(QuoteSpaces("C:\\ab\\c"), "C:\\ab\\c");
}

TEST(RkPathTest, QualifyPathUsesTheCurrentFolder)
{
    const std::string current = RkOs::CurrentDirectory();
    // Relative input is joined to the current folder and then canonicalized; absolute input is
    // only canonicalized.
    EXPECT_EQ(QualifyPath("a.ini"), Canonicalize(current + "\\a.ini"));
    EXPECT_EQ(QualifyPath("x\\..\\a.ini"), Canonicalize(current + "\\a.ini"));
    EXPECT_EQ(QualifyPath("C:\\p\\.\\a.ini"), "C:\\p\\a.ini");
    EXPECT_FALSE(IsRelative(QualifyPath("a.ini")));
}

TEST(RkPathTest, FileSystemQueries)
{
    RkTest::TemporaryDirectory directory;
    const std::string file = directory / "表示.txt";
    RkTest::WriteBytes(file, "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_TRUE(FileExists(directory.Path()));
    EXPECT_TRUE(IsDirectory(directory.Path()));
    EXPECT_FALSE(FileExists(directory / "missing.txt"));
}

TEST(RkPathTest, ModulePaths)
{
    const std::string directory = GetModuleDirectory();
    EXPECT_FALSE(IsRelative(directory));
    EXPECT_TRUE(IsDirectory(directory));
    // The extension is passed without its dot, and the result lies directly inside the module's
    // folder.
    const std::string ini = GetModulePathWithExtension("ini");
    EXPECT_TRUE(StartsWith(ini, directory + "\\"));
    EXPECT_EQ(ini.substr(ini.size() - 4), ".ini");
}

}  // namespace
