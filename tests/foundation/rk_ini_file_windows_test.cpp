// Our INI reader against the Windows profile functions on tricky files: both
// must agree, except where our file semantics deliberately differ (listed).

#include "rk_ini_file.h"

#include "rk_ini_round_trip_values.h"
#include "rk_string.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>

namespace {

// The name is both the file stem and the label in failure messages; null contents are built in the
// test.
struct Fixture {
    const char* name;
    const char* contents;
};

// Each fixture covers one reading rule: case folding, blanks, vertical tab, form feed and
// full-width spaces, quote pairs, duplicate keys, keys above the first header, empty values and
// lines without '=', comments, a long value, multibyte names with backslashes in the value,
// integers, and LF-only line ends.
const Fixture kFixtures[] = {
    {"case", "[Sec]\r\nKey=v1\r\n[SEC2]\r\nkEy=v2\r\n"},
    {"blanks", "  [ Sec ]  \r\n   key   =   v  a  \r\n\tk2\t=\tv2\t\r\n"},
    {"white space", "[\vS\f]\r\n\vk\f=\v v \f\r\n　w　=　x　\r\n"},
    {"quotes", "[S]\r\na=\"q\"\r\nb='q'\r\nc=\"q'\r\nd=\"\r\ne=\"\"\r\nf= \" x \" \r\ng=a\"b\"\r\n"},
    {"duplicates", "[S]\r\nk=1\r\nk=2\r\n[T]\r\nk=3\r\n"},
    {"outside", "k=outside\r\n[S]\r\nk=inside\r\n"},
    {"empty", "[S]\r\nempty=\r\nnoequals\r\n=novalue\r\n"},
    {"comments", "; top\r\n[S]\r\n;k=commented\r\nk=real\r\n"},
    {"long", nullptr},  // filled in below: a 5000-byte value
    {"cp932", "[表示]\r\nソース=表示\\ソ\\x\r\n[アゾ]\r\nキー=値\r\n"},
    {"integers", "[S]\r\na=12\r\nb=4294967295\r\nc=12abc\r\nd= 7\r\ne=\r\nf=\"5\"\r\n"},
    {"lf", "[S]\nk=v\n[T]\nk=w\n"},
};

// Queries whose answers differ on purpose: the integer read takes the leading
// decimal digits only ("-5", "0x10" and "" read as 0) while the Windows
// functions parse signs and hexadecimal and give the default for "".
const Fixture kIntegerFixture = {"signed", "[S]\r\nneg=-5\r\nhex=0x10\r\nplus=+3\r\nempty=\r\n"};

std::string WindowsString(const std::string& path, const char* section, const char* key)
{
    // GetPrivateProfileStringA returns the number of characters copied, without the terminator, so
    // the string is built from that length.
    std::vector<char> buffer(1 << 16);
    const DWORD length = ::GetPrivateProfileStringA(section, key, "<default>", buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), path.c_str());
    return std::string(buffer.data(), length);
}

std::vector<std::string> WindowsList(const std::string& path, const char* section)
{
    std::vector<char> buffer(1 << 16);
    // A null section lists section names, and a null key lists the keys of one section. Both give
    // NUL-separated lists, which SplitAtNul cuts into strings.
    const DWORD length = section == nullptr
                             ? ::GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()),
                                                                path.c_str())
                             : ::GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                          static_cast<DWORD>(buffer.size()), path.c_str());
    return SplitAtNul(buffer.data(), length);
}

std::vector<std::string> OurSections(const RkIniFile& file)
{
    std::vector<std::string> names;
    for (const RkIniFile::Section& section : file.GetSections()) {
        names.push_back(section.GetName());
    }
    return names;
}

void CompareFile(const std::string& path, const std::string& label)
{
    RkIniFile file(path);
    const std::vector<std::string> sections = WindowsList(path, nullptr);
    EXPECT_EQ(OurSections(file), sections) << label;

    // Sections that are absent or written in another case, and the empty name, are probed as well,
    // so misses are compared too.
    std::set<std::string> probeSections(sections.begin(), sections.end());
    probeSections.insert({"", "S", "s", "missing"});
    for (const std::string& section : probeSections) {
        // lstrcmpiA compares without regard to case, matching how HasSection looks names up.
        const bool listed = std::any_of(sections.begin(), sections.end(), [&section](const std::string& name) {
            return ::lstrcmpiA(name.c_str(), section.c_str()) == 0;
        });
        EXPECT_EQ(file.HasSection(section), listed) << label << " [" << section << "]";
        RkIniFile::Section ours = file.GetSection(section);
        const std::vector<std::string> keys = WindowsList(path, section.c_str());
        EXPECT_EQ(ours.GetKeyNames(), keys) << label << " [" << section << "]";
        std::set<std::string> probeKeys(keys.begin(), keys.end());
        // Probing "k", "K" and "missing" also compares case-folded and absent keys.
        probeKeys.insert({"k", "K", "missing"});
        for (const std::string& key : probeKeys) {
            EXPECT_EQ(ours.GetString(key, "<default>"), WindowsString(path, section.c_str(), key.c_str()))
                << label << " [" << section << "] " << key;
            // An empty value reads as 0 where Windows gives the default (see below).
            if (ours.GetString(key, "<default>").empty()) {
                continue;
            }
            // GetPrivateProfileIntA returns an unsigned value. The cast lets "4294967295" compare
            // as -1 against our read.
            EXPECT_EQ(ours.GetInt(key, 77), static_cast<int>(::GetPrivateProfileIntA(section.c_str(), key.c_str(),
                                                                                      77, path.c_str())))
                << label << " [" << section << "] " << key << " (int)";
        }
    }
}

TEST(RkIniFileWindowsTest, ReadsAgreeWithTheProfileFunctions)
{
    RkTest::TemporaryDirectory directory;
    for (const Fixture& fixture : kFixtures) {
        const std::string path = directory / (std::string(fixture.name) + ".ini");
        const std::string contents =
            fixture.contents ? fixture.contents : "[S]\r\nk=" + std::string(5000, 'x') + "\r\nj=1\r\n";
        RkTest::WriteBytes(path, contents);
        CompareFile(path, fixture.name);
    }
}

TEST(RkIniFileWindowsTest, IntegerReadTakesLeadingDigitsOnly)
{
    RkTest::TemporaryDirectory directory;
    const std::string path = directory / "signed.ini";
    RkTest::WriteBytes(path, kIntegerFixture.contents);
    RkIniFile file(path);
    for (const char* key : {"neg", "hex", "plus", "empty"}) {
        // All four read 0 even with a default of 9, the empty value included.
        EXPECT_EQ(file.GetSection("S").GetInt(key, 9), 0) << key;
    }
}

// What we write, the profile functions read back byte for byte.
TEST(RkIniFileWindowsTest, EveryWrittenValueReadsBackThroughTheProfileFunctions)
{
    RkTest::TemporaryDirectory directory;
    const std::string path = directory / "round.ini";
    {
        RkIniFile file(path);
        for (size_t i = 0; i < std::size(kValuesThatMustRoundTrip); ++i) {
            file.GetSection("S").SetString("k" + std::to_string(i), kValuesThatMustRoundTrip[i]);
        }
    }
    for (size_t i = 0; i < std::size(kValuesThatMustRoundTrip); ++i) {
        EXPECT_EQ(WindowsString(path, "S", ("k" + std::to_string(i)).c_str()), kValuesThatMustRoundTrip[i])
            << "[" << kValuesThatMustRoundTrip[i] << "]";
    }
}

TEST(RkIniFileWindowsTest, WrittenFilesReadBackThroughTheProfileFunctions)
{
    RkTest::TemporaryDirectory directory;
    const std::string path = directory / "written.ini";
    {
        RkIniFile file(path);
        // The file must read back through the Windows functions: a multibyte section and key with
        // a backslash in the value, a negative integer, and a value that keeps its enclosing
        // quotes.
        file.GetSection("表示").SetString("ソ", "値\\ソ");
        file.GetSection("S").SetInt("n", -2);
        file.GetSection("S").SetString("q", "\"quoted\"");
    }
    EXPECT_EQ(WindowsString(path, "表示", "ソ"), "値\\ソ");
    EXPECT_EQ(static_cast<int>(::GetPrivateProfileIntA("S", "n", 0, path.c_str())), -2);
    EXPECT_EQ(WindowsString(path, "S", "q"), "\"quoted\"");
}

}  // namespace
