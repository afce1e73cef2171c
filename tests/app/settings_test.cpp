/*
 * Checks that Settings keeps its values in an INI file at a fixed path. Each fixture test gets a
 * fresh temporary folder, fills or corrupts dev.ini there, and calls Read or Write on one or two
 * Settings objects. The tests cover the defaults after a failed read, the exact bytes Write
 * produces, and quoting, shortcut keys and the numbered program sections surviving a round trip.
 * The last two tests need no file: they cover the tool paths derived from a Compiler and
 * GetCompiler's rejection of an unknown platform.
 */
#include "settings.h"

#include "exception.h"
#include "rk_ini_file.h"
#include "rk_os.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace NemvoDeveloper;

// Gives each test its own scratch folder, so no test sees another's dev.ini.
class SettingsTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so directory_ must stay declared before path_,
    // which is built from it here.
    SettingsTest() : path_(directory_ / "dev.ini") {}

    RkTest::TemporaryDirectory directory_;
    std::string path_;
};

TEST_F(SettingsTest, MissingFileReadsDefaults)
{
    Settings settings(path_);
    // Stale values are planted first, so the checks below prove Read resets every field instead of
    // keeping what was there.
    settings.EditorPath = "stale";
    settings.ExternalPrograms.resize(2);
    settings.Read();
    EXPECT_EQ(settings.EditorPath, "");
    EXPECT_TRUE(settings.TreeUseOriginalIcon);
    EXPECT_EQ(settings.ProjectHistoryCountMax, 15);
    EXPECT_TRUE(settings.ExternalPrograms.empty());
    // Every shortcut key defaults to flags 1 and key 0, the same value Write stores as 01000000.
    for (const RkShortcutKey* key : {&settings.CompileKey, &settings.BuildKey, &settings.RebuildKey,
                                     &settings.ExecuteKey}) {
        EXPECT_EQ(key->GetFlags(), 1);
        EXPECT_EQ(key->GetKey(), 0);
    }
    EXPECT_EQ(settings.GetCompiler(Platform::X64).CompilerPath, "");
}

// A settings file that is there but cannot be read is an error with its
// path, and it is not written over.
TEST_F(SettingsTest, UnreadableFileIsAnError)
{
    // A folder in the file's place exists but cannot be read as a file.
    RkTest::MakeDirectory(path_);
    Settings settings(path_);
    // Write is expected to fail with the same read exception, so it reads the old file before
    // writing and never replaces something it could not read.
    const std::function<void()> accesses[] = {[&] { settings.Read(); }, [&] { settings.Write(); }};
    for (const auto& access : accesses) {
        try {
            access();
            ADD_FAILURE() << "no exception";
        } catch (const RkOs::ReadFileException& e) {
            EXPECT_EQ(e.GetPath(), path_);
        }
    }
    // The folder is still there, so the failed Write did not remove or replace it.
    EXPECT_TRUE(RkOs::IsDirectory(path_));
}

// Arguments the user quotes keep their quotes after a save and a restart.
TEST_F(SettingsTest, QuotedArgumentsSurviveASaveAndARestart)
{
    Settings settings(path_);
    settings.EditorArgument = "'@@file@@'";
    // The leading and trailing spaces are part of the value and must not be trimmed on the way
    // back.
    settings.GetCompiler(Platform::X64).CompilerPath = " C:\\Program Files\\cl.exe ";
    Settings::ExternalProgram program;
    program.Argument = "\"@@file@@\"";
    program.CurrentDirectory = "\"C:\\my folder\"";
    settings.ExternalPrograms.push_back(program);
    settings.Write();

    // A second object stands in for the program after a restart, so nothing can come from memory.
    Settings restarted(path_);
    restarted.Read();
    EXPECT_EQ(restarted.EditorArgument, "'@@file@@'");
    EXPECT_EQ(restarted.GetCompiler(Platform::X64).CompilerPath, " C:\\Program Files\\cl.exe ");
    ASSERT_EQ(restarted.ExternalPrograms.size(), 1u);
    EXPECT_EQ(restarted.ExternalPrograms[0].Argument, "\"@@file@@\"");
    EXPECT_EQ(restarted.ExternalPrograms[0].CurrentDirectory, "\"C:\\my folder\"");
}

TEST_F(SettingsTest, WriteProducesTheFileLayout)
{
    Settings settings(path_);
    settings.GetCompiler(Platform::X86).CompilerPath = "C:\\vc\\bin\\cl.exe";
    settings.GetCompiler(Platform::X64).EnvironmentVariableLibpath = "C:\\lib64";
    settings.EditorPath = "C:\\エディタ\\ed.exe";
    settings.EditorArgument = "@@file@@ -l@@line@@";
    settings.TreeUseOriginalIcon = false;
    settings.ExtensionScriptPath = "ext.nut";
    settings.ProjectHistoryCountMax = 9;
    settings.CompileKey = RkShortcutKey(false, true, false, 0x76);
    Settings::ExternalProgram program;
    program.Name = "grep";
    program.UseOutputEdit = true;
    settings.ExternalPrograms.push_back(program);
    settings.Write();

    // The exact bytes: CRLF line ends, the six Compiler keys for X86 and then X64, bools as 0 or
    // 1, and the non-ASCII editor path stored byte for byte. RkShortcutKey(false, true, false,
    // 0x76) becomes 09007600, and each untouched key becomes 01000000.
    EXPECT_EQ(RkTest::ReadBytes(path_),
              "[Compiler]\r\nMakeCommandPathX86=\r\nCompilerPathX86=C:\\vc\\bin\\cl.exe\r\nResourceCompilerPathX86=\r\n"
              "EnvironmentVariableIncludeX86=\r\nEnvironmentVariableLibX86=\r\nEnvironmentVariableLibpathX86=\r\n"
              "MakeCommandPathX64=\r\nCompilerPathX64=\r\nResourceCompilerPathX64=\r\nEnvironmentVariableIncludeX64=\r\n"
              "EnvironmentVariableLibX64=\r\nEnvironmentVariableLibpathX64=C:\\lib64\r\n"
              "EditorPath=C:\\エディタ\\ed.exe\r\nEditorArgument=@@file@@ -l@@line@@\r\nTreeUseOriginalIcon=0\r\n"
              "ExtensionScriptPath=ext.nut\r\nProjectHistoryCountMax=9\r\n"
              "[ShortcutKey]\r\nCompileKey=09007600\r\nBuildKey=01000000\r\nRebuildKey=01000000\r\nExecuteKey=01000000\r\n"
              "[ExternalProgram0]\r\nName=grep\r\nForOpenFile=0\r\nPath=\r\nArgument=\r\nCurrentDirectory=\r\n"
              "UseOutputEdit=1\r\nUseInputDialog=0\r\n");

    Settings read(path_);
    read.Read();
    EXPECT_EQ(read.GetCompiler(Platform::X86).CompilerPath, "C:\\vc\\bin\\cl.exe");
    EXPECT_EQ(read.GetCompiler(Platform::X64).EnvironmentVariableLibpath, "C:\\lib64");
    EXPECT_EQ(read.EditorPath, settings.EditorPath);
    EXPECT_FALSE(read.TreeUseOriginalIcon);
    EXPECT_EQ(read.ProjectHistoryCountMax, 9);
    EXPECT_EQ(read.CompileKey, settings.CompileKey);
    ASSERT_EQ(read.ExternalPrograms.size(), 1u);
    EXPECT_EQ(read.ExternalPrograms[0].Name, "grep");
    EXPECT_TRUE(read.ExternalPrograms[0].UseOutputEdit);
}

TEST_F(SettingsTest, BadShortcutKeysReadAsNoKey)
{
    // Key values with seven digits, a non-hex digit, nine digits, and no digits.
    RkTest::WriteBytes(path_, "[ShortcutKey]\r\nCompileKey=0900760\r\nBuildKey=0900760g\r\nRebuildKey=090074000\r\n"
                              "ExecuteKey=\r\n");
    Settings settings(path_);
    settings.Read();
    EXPECT_EQ(settings.CompileKey, RkShortcutKey());
    EXPECT_EQ(settings.BuildKey, RkShortcutKey());
    // The nine-digit value still gives a key, built from its leading digits 0900740.
    EXPECT_EQ(settings.RebuildKey, RkShortcutKey(false, true, false, 0x74));
    EXPECT_EQ(settings.ExecuteKey, RkShortcutKey());
}

TEST_F(SettingsTest, ShorterProgramListEndsTheNumbering)
{
    Settings settings(path_);
    for (int i = 0; i < 5; ++i) {
        Settings::ExternalProgram program;
        program.Name = "p" + std::to_string(i);
        settings.ExternalPrograms.push_back(program);
    }
    settings.Write();
    // Shrinking the list from five programs to three before the second Write.
    settings.ExternalPrograms.resize(3);
    settings.Write();

    RkIniFile file(path_);
    // Write removes the section right after the new end, ExternalProgram3.
    EXPECT_EQ(file.GetSection("ExternalProgram3").GetString("Name", "gone"), "gone");
    // Later sections such as ExternalProgram4 stay in the file.
    EXPECT_EQ(file.GetSection("ExternalProgram4").GetString("Name", "gone"), "p4");
    Settings read(path_);
    read.Read();
    // Reading stops at the first missing number, so the left-over ExternalProgram4 is not read
    // back.
    ASSERT_EQ(read.ExternalPrograms.size(), 3u);
    EXPECT_EQ(read.ExternalPrograms[2].Name, "p2");
}

TEST(SettingsToolPathsTest, LinkerAndLibrarianBesideTheCompiler)
{
    Settings::Compiler compiler;
    compiler.CompilerPath = "C:\\vc\\bin\\cl.exe";
    // The linker and librarian are the compiler's folder plus link.exe and lib.exe.
    EXPECT_EQ(compiler.GetLinkerPath(), "C:\\vc\\bin\\link.exe");
    EXPECT_EQ(compiler.GetLibrarianPath(), "C:\\vc\\bin\\lib.exe");
    compiler.CompilerPath = "";
    // An empty compiler path gives the current folder, ".".
    EXPECT_EQ(compiler.GetLinkerPath(), ".\\link.exe");
}

TEST(SettingsToolPathsTest, UnknownPlatformIsAnInternalError)
{
    Settings settings("unused.ini");
    try {
        // A Platform value that is neither X86 nor X64.
        settings.GetCompiler(static_cast<Platform>(2));
        FAIL();
    } catch (const InternalException& e) {
        // The exception records the source it was raised in and a line there, so a moved check
        // there also changes this expectation.
        EXPECT_STREQ(e.GetFileName(), "settings");
        EXPECT_EQ(e.GetLine(), 85);
    }
}

}  // namespace
