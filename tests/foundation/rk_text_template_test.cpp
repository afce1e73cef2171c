/*
 * Tests RkTextTemplate: Parse reads @@key@@ placeholders and %%name%%{...}%%name%% blocks,
 * SetValue fills keys, AddBlockInstance appends a block repetition through a callback or a
 * true/false switch, and Render writes the text. A top-level key never set renders as its own
 * source, while one left unset inside a block instance renders as nothing.
 */
#include "rk_text_template.h"

#include <gtest/gtest.h>

namespace {

// Renders with no values set.
std::string RenderOf(const std::string& text)
{
    RkTextTemplate document;
    document.Parse(text);
    return document.Render();
}

TEST(RkTextTemplateTest, WorkedExample)
{
    RkTextTemplate document;
    document.Parse("Title: @@title@@\n%%row%%{- @@item@@ (@@n@@)\n}%%row%%end @@other@@\n");
    document.SetValue("title", "Tools");
    // Each call appends one repetition filled by its callback; the second sets no n, so it renders
    // ().
    document.AddBlockInstance("row", [](RkTextTemplate::InternalDocument& row) {
        row.SetValue("item", "cl");
        row.SetValue("n", "1");
    });
    document.AddBlockInstance("row", [](RkTextTemplate::InternalDocument& row) { row.SetValue("item", "rc"); });
    EXPECT_EQ(document.Render(), "Title: Tools\n- cl (1)\n- rc ()\nend @@other@@\n");
}

TEST(RkTextTemplateTest, OrdinaryText)
{
    // Malformed markup stays as written: names with spaces or empty names, markers without a body,
    // a body never closed, or a closing marker for another name.
    const char* const unchanged[] = {
        "@@a b@@", "@@@@", "@@", "@", "%%x%% y", "%%x%%", "%%%%{}%%%%", "%%a b%%{x}%%a b%%",
        "%%x%%{ never ends", "100% @ 50%", "表示@@ソ@@", "@@x@", "%%x%%{}%%y%%",
    };
    for (const char* text : unchanged) {
        EXPECT_EQ(RenderOf(text), text) << text;
    }
    EXPECT_EQ(RenderOf(""), "");
}

TEST(RkTextTemplateTest, KeysShareOneText)
{
    RkTextTemplate document;
    // The @ before @@key@@ stays literal, and both occurrences share one value, so the second
    // SetValue changes both.
    document.Parse("@@@key@@ and @@key@@, @@other@@");
    document.SetValue("key", "v");
    EXPECT_EQ(document.Render(), "@v and v, @@other@@");
    document.SetValue("key", "表示\\");
    EXPECT_EQ(document.Render(), "@表示\\ and 表示\\, @@other@@");
}

TEST(RkTextTemplateTest, BlockKeysBelongToTheBlock)
{
    RkTextTemplate document;
    document.Parse("%%b%%{@@inner@@}%%b%%@@outer@@");
    EXPECT_TRUE(document.HasKey("b"));
    EXPECT_TRUE(document.HasKey("outer"));
    // A key inside a block is reached only through a block instance, not from the top level.
    EXPECT_FALSE(document.HasKey("inner"));
    try {
        document.SetValue("inner", "x");
        FAIL();
    } catch (const RkTextTemplate::KeyNotFoundException& e) {
        EXPECT_EQ(e.GetKey(), "inner");
        EXPECT_EQ(e.GetDebugText(), "class RkTextTemplate::KeyNotFoundException ; key : inner");
    }
    EXPECT_THROW(document.AddBlockInstance("none", true), RkTextTemplate::KeyNotFoundException);
    EXPECT_THROW(document.AddBlockInstance("none", [](RkTextTemplate::InternalDocument&) {}),
                 RkTextTemplate::Exception);
    EXPECT_EQ(document.Render(), "@@outer@@");
}

TEST(RkTextTemplateTest, OptionalBlocks)
{
    RkTextTemplate document;
    document.Parse("a%%opt%%{\n[@@k@@]\n}%%opt%%b");
    // false adds nothing; true then adds one instance whose body, newlines included, renders with
    // k empty.
    document.AddBlockInstance("opt", false);
    EXPECT_EQ(document.Render(), "ab");
    document.AddBlockInstance("opt", true);
    EXPECT_EQ(document.Render(), "a\n[]\nb");
}

TEST(RkTextTemplateTest, NestedBlocksStartEmptyInEveryRepetition)
{
    RkTextTemplate document;
    // Each file instance starts with its own empty dep block, so b.obj shows no dependencies
    // instead of repeating a.obj's.
    document.Parse("%%file%%{@@name@@:%%dep%%{ @@d@@}%%dep%%;}%%file%%");
    for (const auto& [name, deps] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"a.obj", {"a.c", "a.h"}}, {"b.obj", {}}, {"c.obj", {"c.c"}}}) {
        document.AddBlockInstance("file", [&](RkTextTemplate::InternalDocument& file) {
            file.SetValue("name", name);
            for (const std::string& dep : deps) {
                file.AddBlockInstance("dep", [&](RkTextTemplate::InternalDocument& d) { d.SetValue("d", dep); });
            }
        });
    }
    EXPECT_EQ(document.Render(), "a.obj: a.c a.h;b.obj:;c.obj: c.c;");
}

TEST(RkTextTemplateTest, ThrowingCallbackAppendsNothing)
{
    RkTextTemplate document;
    document.Parse("[%%b%%{@@k@@}%%b%%]");
    document.AddBlockInstance("b", [](RkTextTemplate::InternalDocument& b) { b.SetValue("k", "1"); });
    // This callback throws after setting k to 2; the partly filled instance is dropped, so only
    // "1" renders.
    EXPECT_THROW(document.AddBlockInstance("b",
                                           [](RkTextTemplate::InternalDocument& b) {
                                               b.SetValue("k", "2");
                                               b.SetValue("missing", "x");
                                           }),
                 RkTextTemplate::KeyNotFoundException);
    EXPECT_EQ(document.Render(), "[1]");
}

TEST(RkTextTemplateTest, LaterBlockOfTheSameNameTakesOver)
{
    RkTextTemplate document;
    // With two blocks named b, AddBlockInstance reaches only the later one, and the earlier
    // renders nothing.
    document.Parse("%%b%%{x}%%b%%|%%b%%{y}%%b%%");
    document.AddBlockInstance("b", true);
    EXPECT_EQ(document.Render(), "|y");
}

}  // namespace
