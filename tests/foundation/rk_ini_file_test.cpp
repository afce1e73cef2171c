/*
 * Exercises RkIniFile against real files in a per-test temporary directory. Covered are string,
 * integer and boolean reads through Section objects, section and key lists in file order, writes
 * that edit lines in place or append them, and deletion. Flush is checked both when it succeeds
 * and when it fails. Written files are checked by reading their raw bytes after the RkIniFile has
 * gone out of scope, so leaving scope is expected to write pending changes. Two instances on one
 * path are expected to see each other's writes and deletions immediately.
 */
#include "rk_ini_file.h"

#include "rk_exception.h"
#include "rk_os.h"
#include "rk_ini_round_trip_values.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

namespace {

using RkTest::ReadBytes;
using RkTest::TemporaryDirectory;
using RkTest::WriteBytes;

// ゾ is 0x83 0x5D: its trail byte looks like ']'.
const char* const kSample =
    "; comment\r\n"
    "[Alpha]\r\n"
    "Key1=value\r\n"
    "  Spaced Key  =   spaced value  \r\n"
    "Quoted=\"  inner  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"x'\r\n"
    "Empty=\r\n"
    "dup=first\r\n"
    "dup=second\r\n"
    "Num=4294967295\r\n"
    "Neg=-5\r\n"
    "Hex=0x10\r\n"
    "Lead=12abc\r\n"
    "\r\n"
    "[beta]\n"
    "KEY=upper\n"
    "[アゾ]\r\n"
    "キー=表示\\ソ\r\n";

class RkIniFileTest : public ::testing::Test {
protected:
    // Defaults to kSample and returns the path, so a test can open the file or reread its bytes.
    std::string WriteSample(const char* contents = kSample)
    {
        const std::string path = directory_ / "sample.ini";
        WriteBytes(path, contents);
        return path;
    }

    TemporaryDirectory directory_;
};

struct StringCase {
    const char* section;
    const char* key;
    const char* expected;
};

TEST_F(RkIniFileTest, StringReads)
{
    RkIniFile file(WriteSample());
    // Section and key lookups ignore case, and blanks around keys and values are trimmed. One
    // matching pair of quotes is stripped while the spaces inside it stay, but mismatched quotes
    // stay as written. A duplicated key reads its first value. Section beta uses bare LF line
    // ends.
    const StringCase cases[] = {
        {"Alpha", "Key1", "value"},
        {"ALPHA", "key1", "value"},
        {"Alpha", "Spaced Key", "spaced value"},
        {"Alpha", "Quoted", "  inner  "},
        {"Alpha", "Single", "x"},
        {"Alpha", "Mixed", "\"x'"},
        {"Alpha", "Empty", ""},
        {"Alpha", "dup", "first"},
        {"Alpha", "Missing", "<default>"},
        {"Missing", "Key1", "<default>"},
        {"beta", "key", "upper"},
        {"アゾ", "キー", "表示\\ソ"},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(file.GetSection(c.section).GetString(c.key, "<default>"), c.expected) << c.section << "/" << c.key;
    }
}

TEST_F(RkIniFileTest, IntegerReadsTakeTheLeadingDigits)
{
    RkIniFile file(WriteSample());
    RkIniFile::Section section = file.GetSection("Alpha");
    // Only leading decimal digits count. "4294967295" wraps to -1, "-5" and "0x10" give 0, and
    // "12abc" gives 12. An empty value gives 0 rather than the default, and only a missing key
    // gives 7.
    EXPECT_EQ(section.GetInt("Num", 7), -1);
    EXPECT_EQ(section.GetInt("Neg", 7), 0);
    EXPECT_EQ(section.GetInt("Hex", 7), 0);
    EXPECT_EQ(section.GetInt("Lead", 7), 12);
    EXPECT_EQ(section.GetInt("Empty", 7), 0);
    EXPECT_EQ(section.GetInt("Missing", 7), 7);
    // GetBool follows the integer read: -1 is true, an empty value reads 0 and is false, and a
    // missing key gives the default.
    EXPECT_TRUE(section.GetBool("Num", false));
    EXPECT_FALSE(section.GetBool("Empty", true));
    EXPECT_TRUE(section.GetBool("Missing", true));
}

TEST_F(RkIniFileTest, NamesComeInFileOrder)
{
    RkIniFile file(WriteSample());
    std::vector<std::string> sections;
    for (const RkIniFile::Section& section : file.GetSections()) {
        sections.push_back(section.GetName());
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"Alpha", "beta", "アゾ"}));
    // Key names keep their written case and include both dup lines, even though the section was
    // looked up as "alpha".
    EXPECT_EQ(file.GetSection("alpha").GetKeyNames(),
              (std::vector<std::string>{"Key1", "Spaced Key", "Quoted", "Single", "Mixed", "Empty", "dup", "dup",
                                        "Num", "Neg", "Hex", "Lead"}));
    EXPECT_TRUE(file.GetSection("Missing").GetKeyNames().empty());
}

// A section is there when a header names it, keys or not; the lines above
// the first header and a header without its closing bracket name none.
TEST_F(RkIniFileTest, ASectionExistsWhenAHeaderNamesIt)
{
    // "k=above" comes before any header. "[Open" has no closing bracket, so neither "Open" nor
    // "[Open" exists. "  [ Spaced ]  " is trimmed both inside and outside the brackets.
    RkIniFile file(WriteSample("k=above\r\n[Empty]\r\n  [ Spaced ]  \r\n[Open\r\nj=1\r\n[アゾ]\r\n"));
    const std::pair<const char*, bool> cases[] = {
        {"Empty", true}, {"EMPTY", true}, {"Spaced", true}, {"アゾ", true},
        {"", false},     {"Open", false}, {"[Open", false}, {"Missing", false},
    };
    for (const auto& [name, exists] : cases) {
        EXPECT_EQ(file.HasSection(name), exists) << name;
    }
    // A write creates the section, and DeleteSection matches names regardless of case.
    file.GetSection("New").SetString("k", "v");
    file.GetSection("empty").DeleteSection();
    EXPECT_TRUE(file.HasSection("new"));
    EXPECT_FALSE(file.HasSection("Empty"));
}

TEST_F(RkIniFileTest, MissingFileReadsDefaults)
{
    RkIniFile file(directory_ / "missing.ini");
    EXPECT_EQ(file.GetSection("A").GetString("k", "d"), "d");
    EXPECT_TRUE(file.GetSections().empty());
    EXPECT_FALSE(file.HasSection("A"));
    // Nothing was written, so Flush must not create the file.
    file.Flush();
    EXPECT_FALSE(RkOs::Exists(directory_ / "missing.ini"));
}

TEST_F(RkIniFileTest, WritesReplaceInPlaceAndAppendAtTheEnds)
{
    const std::string path = WriteSample("[A]\r\nx=1\r\n; note\r\ny = 2\r\n\r\n[B]\r\nz=3\r\n");
    {
        RkIniFile file(path);
        file.GetSection("a").SetString("Y", "two");
        file.GetSection("A").SetString("new", "n");
        file.GetSection("C").SetInt("count", -1);
        file.GetSection("B").SetBool("flag", true);
    }
    // "y = 2" is replaced in place and loses its spaces. A new key in A goes after A's last key,
    // before the blank line, and B's new key is appended to B. Section C is added at the end.
    // SetInt(-1) is stored as 4294967295, SetBool(true) as 1.
    EXPECT_EQ(ReadBytes(path), "[A]\r\nx=1\r\n; note\r\ny=two\r\nnew=n\r\n\r\n[B]\r\nz=3\r\nflag=1\r\n"
                               "[C]\r\ncount=4294967295\r\n");
    RkIniFile file(path);
    EXPECT_EQ(file.GetSection("C").GetInt("count", 0), -1);
}

TEST_F(RkIniFileTest, DeleteSectionRemovesItsKeys)
{
    const std::string path = WriteSample("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    {
        RkIniFile file(path);
        // Deleting a section that does not exist is not an error.
        file.GetSection("a").DeleteSection();
        file.GetSection("Missing").DeleteSection();
        EXPECT_EQ(file.GetSection("A").GetString("x", "gone"), "gone");
        file.GetSection("A").SetString("x", "back");
    }
    // Recreated after deletion, A is placed after B, not where it stood.
    EXPECT_EQ(ReadBytes(path), "[B]\r\ny=2\r\n[A]\r\nx=back\r\n");
}

TEST_F(RkIniFileTest, FilesOnTheSamePathSeeEachOthersWrites)
{
    const std::string path = WriteSample();
    RkIniFile first(path);
    RkIniFile second(path);
    first.GetSection("Alpha").SetString("Key1", "changed");
    EXPECT_EQ(second.GetSection("alpha").GetString("key1", ""), "changed");
    // Deleting an absent section and then Alpha through the second instance must be visible
    // through the first.
    second.GetSection("New").DeleteSection();
    second.GetSection("Alpha").DeleteSection();
    EXPECT_EQ(first.GetSection("Alpha").GetString("Key1", "none"), "none");
}

TEST_F(RkIniFileTest, LongValuesAreReadInFull)
{
    const std::string path = directory_ / "long.ini";
    // 70000 characters is more than 1 << 16, so the read must not stop at that size.
    const std::string value(70000, 'v');
    {
        RkIniFile file(path);
        file.GetSection("S").SetString("k", value);
    }
    RkIniFile file(path);
    EXPECT_EQ(file.GetSection("S").GetString("k", ""), value);
}

TEST_F(RkIniFileTest, LineBreaksCannotInjectKeysOrSections)
{
    const std::string path = directory_ / "inject.ini";
    {
        RkIniFile file(path);
        file.GetSection("S").SetString("Name", "a\r\n[Evil]\r\nk=v");
        file.GetSection("S\n[X").SetString("k\r\nj", "1");
    }
    RkIniFile file(path);
    // Each CR and each LF becomes one space, so "\r\n" turns into two spaces and no new section or
    // key appears.
    EXPECT_EQ(file.GetSection("S").GetString("Name", ""), "a  [Evil]  k=v");
    std::vector<std::string> sections;
    for (const RkIniFile::Section& section : file.GetSections()) {
        sections.push_back(section.GetName());
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"S", "S [X"}));
    EXPECT_EQ(file.GetSection("S [X").GetKeyNames(), (std::vector<std::string>{"k  j"}));
}

TEST_F(RkIniFileTest, EveryValueReadsBackAsWritten)
{
    const std::string path = directory_ / "round.ini";
    {
        RkIniFile file(path);
        for (size_t i = 0; i < std::size(kValuesThatMustRoundTrip); ++i) {
            file.GetSection("S").SetString("k" + std::to_string(i), kValuesThatMustRoundTrip[i]);
        }
    }
    RkIniFile file(path);
    for (size_t i = 0; i < std::size(kValuesThatMustRoundTrip); ++i) {
        EXPECT_EQ(file.GetSection("S").GetString("k" + std::to_string(i), "<missing>"), kValuesThatMustRoundTrip[i])
            << "[" << kValuesThatMustRoundTrip[i] << "]";
    }
}

TEST_F(RkIniFileTest, OnlyValuesThatReadingWouldChangeAreQuoted)
{
    const std::string path = directory_ / "quoted.ini";
    {
        RkIniFile file(path);
        RkIniFile::Section section = file.GetSection("S");
        section.SetString("a", "\"X\"");
        section.SetString("b", " x");
        section.SetString("c", "a \"b\" c");
        section.SetString("d", "\"x'");
    }
    // A value with quotes at both ends gets an extra pair, and a leading space forces quotes,
    // since reading would otherwise strip them. Quotes that do not enclose the whole value are
    // written bare, because reading keeps them.
    EXPECT_EQ(ReadBytes(path), "[S]\r\na=\"\"X\"\"\r\nb=\" x\"\r\nc=a \"b\" c\r\nd=\"x'\r\n");
}

TEST_F(RkIniFileTest, RelativePathIsQualified)
{
    RkIniFile file("relative.ini");
    // A relative path is resolved against the current directory when the object is constructed.
    EXPECT_EQ(file.GetPath(), RkOs::CurrentDirectory() + "\\relative.ini");
}

// The failure names the call that really failed: here everything up to the
// final replace succeeds, since the file to replace is a folder.
TEST_F(RkIniFileTest, FailedFlushThrowsAndLeavesNoTemporaryFile)
{
    const std::string target = directory_ / "folder.ini";
    RkIniFile file(target);
    file.GetSection("S").SetString("k", "v");
    // The target becomes a folder after the write but before Flush, so only the final replace can
    // fail.
    RkTest::MakeDirectory(target);
    try {
        file.Flush();
        FAIL() << "no exception";
    } catch (const RkOs::WriteFileException& e) {
        EXPECT_STREQ(e.GetCallName(), "::MoveFileEx");
        EXPECT_STREQ(e.GetFileName(), "rk_os");
        EXPECT_EQ(e.GetStep(), RkOs::WriteFileException::Step::kWrite);
        EXPECT_NE(e.GetErrorCode(), 0);
    }
    EXPECT_TRUE(RkOs::IsDirectory(target));
    // Only the folder is left: the temporary file written before the replace is gone.
    EXPECT_EQ(RkTest::ListDirectory(directory_.Path()), (std::vector<std::string>{"folder.ini"}));
}

TEST_F(RkIniFileTest, FlushIntoAMissingFolderThrows)
{
    RkIniFile file(directory_ / "no\\such\\folder.ini");
    file.GetSection("S").SetString("k", "v");
    // A missing parent folder also makes Flush throw.
    EXPECT_THROW(file.Flush(), RkWindowsSystemCallException);
}

}  // namespace
