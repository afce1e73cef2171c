/*
 * Tests the checks on new entries. IsNewEntry accepts only non-empty text not already in the list,
 * comparing byte for byte, so case and trailing blanks make text new. RefuseNewStructure returns
 * no refusal or the message to show.
 */
#include "entry_checks.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

TEST(EntryChecks, NewEntriesAreNotEmptyAndDifferByteForByte)
{
    const std::vector<std::string> defines = {"WIN32", "_DEBUG", "NAME=\"表示\""};
    struct Case {
        const char* text;
        bool isNew;
    };
    const Case cases[] = {
        {"WIN32", false}, {"win32", true},          {"", false},          {"_DEBUG ", true},
        {"_DEBUG", false}, {"NAME=\"表示\"", false}, {"NAME=\"表\"", true}, {" ", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNewEntry(defines, c.text), c.isNew) << c.text;
    }
    EXPECT_FALSE(IsNewEntry({}, ""));
    EXPECT_TRUE(IsNewEntry({}, "X"));
}

TEST(EntryChecks, NewStructureNames)
{
    Project::StructureList structures;
    for (const char* name : {"Debug", "Release", "配布"}) {
        structures.push_back(std::make_shared<Project::Structure>());
        structures.back()->Name = name;
    }
    struct Case {
        const char* name;
        bool sourceChosen;
        std::optional<std::string> refusal;
    };
    // The cases fix the order of the checks: an empty name is refused first, then an existing name
    // compared case-sensitively, so "release" passes. Only after those does a missing source
    // structure count.
    const Case cases[] = {
        {"release", true, std::nullopt},
        {"Release2", true, std::nullopt},
        {"", true, "作成する構成名を入力してください。"},
        {"", false, "作成する構成名を入力してください。"},
        {"Release", true, "構成名 Release は既に存在します。"},
        {"配布", true, "構成名 配布 は既に存在します。"},
        {"Release", false, "構成名 Release は既に存在します。"},
        {"Test", false, "コピー元となる構成を選んでください。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefuseNewStructure(structures, c.name, c.sourceChosen), c.refusal) << c.name;
    }
}

}  // namespace
