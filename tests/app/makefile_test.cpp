// The generated Makefiles against expected files written by hand from the
// template: they are the contract with nmake.

#include "developer.h"

#include "exception.h"
#include "makefile_template.h"
#include "rk_os.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#ifdef _WIN32
#include "rk_handle.h"
#include "rk_wide_text.h"

#include <windows.h>
#endif

namespace {

using namespace NemvoDeveloper;

// Stands in for the script source. It hands CreateMakefile a fixed list of extra make-command
// entries and returns a copy of that same list on every call.
class FakeScript : public MakeCommandSource {
public:
    explicit FakeScript(std::vector<MakeCommandEntry> entries) : entries_(std::move(entries)) {}
    std::vector<MakeCommandEntry> GetMakeCommandEntries() override { return entries_; }

private:
    std::vector<MakeCommandEntry> entries_;
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains from is not
    // replaced again. For "a\nb" with "\n" to "\r\n", the match at 1 becomes "\r\n", and the next
    // search starts at 1 + 2 = 3.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The first line where the texts differ, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected);
    std::istringstream a(actual);
    std::string expectedLine;
    std::string actualLine;
    // getline drops the LF but keeps a CR. A line present in only one text, or two lines that
    // differ, ends the loop with that line's number. Both texts running out together means they
    // are equal.
    for (int line = 1;; ++line) {
        const bool moreExpected = static_cast<bool>(std::getline(e, expectedLine));
        const bool moreActual = static_cast<bool>(std::getline(a, actualLine));
        if (!moreExpected && !moreActual) {
            return "no difference";
        }
        if (moreExpected != moreActual || expectedLine != actualLine) {
            return "line " + std::to_string(line) + "\n  expected: [" + expectedLine + "]\n  actual:   [" +
                   actualLine + "]";
        }
    }
}

class MakefileTest : public ::testing::Test {
protected:
    // The settings file lives in the temporary folder. Each platform gets fixed tool paths and
    // environment values so that the golden files can spell them out, and only X64 gets a LIBPATH
    // value.
    MakefileTest() : developer_(Settings(directory_ / "dev.ini"))
    {
        Settings::Compiler& x86 = developer_.GetSettings().GetCompiler(Platform::X86);
        x86.MakeCommandPath = "C:\\vc\\bin\\nmake.exe";
        x86.CompilerPath = "C:\\vc\\bin\\cl.exe";
        x86.ResourceCompilerPath = "C:\\sdk\\bin\\rc.exe";
        x86.EnvironmentVariableInclude = "C:\\vc\\include;C:\\sdk\\include";
        x86.EnvironmentVariableLib = "C:\\vc\\lib";
        Settings::Compiler& x64 = developer_.GetSettings().GetCompiler(Platform::X64);
        x64.MakeCommandPath = "C:\\vc\\bin\\amd64\\nmake.exe";
        x64.CompilerPath = "C:\\vc\\bin\\amd64\\cl.exe";
        x64.ResourceCompilerPath = "C:\\sdk\\bin\\x64\\rc.exe";
        x64.EnvironmentVariableInclude = "C:\\vc\\include";
        x64.EnvironmentVariableLib = "C:\\vc\\lib\\amd64";
        x64.EnvironmentVariableLibpath = "C:\\vc\\libpath";
        UseProjectFolder(directory_.Path());
    }

    // Makes the folder and resets the project to app.nmp inside it. The project's files and its
    // Makefile are then placed relative to that folder. A test calls this again to move the
    // project into a subfolder.
    void UseProjectFolder(const std::string& folder)
    {
        RkTest::MakeDirectory(folder);
        developer_.GetProject().Reset(folder + "\\app.nmp");
    }

    Project::Structure& AddStructure(const std::string& name, const std::string& output, const std::string& target)
    {
        // Fields the tests set through the returned reference after this call are the ones that
        // CreateMakefile later reads.
        auto structure = std::make_shared<Project::Structure>();
        structure->Name = name;
        structure->OutputDirectoryName = output;
        structure->TargetName = target;
        developer_.GetProject().GetStructures().push_back(structure);
        return *structure;
    }

    void AddFiles(std::initializer_list<const char*> paths)
    {
        for (const char* path : paths) {
            developer_.GetProject().AddFile(path);
        }
    }

    // The expected file with LF line breaks.
    std::string Golden(const char* golden) const
    {
        // The project folder is a new temporary folder on each run. The golden files therefore
        // write {PROJECT} for it, and it is filled in here.
        return Replace(RkTest::ReadBytes(RkTest::SourcePath(std::string("tests/app/makefiles/") + golden)),
                       "{PROJECT}", developer_.GetProjectFolderPath());
    }

    void ExpectMakefile(const char* golden)
    {
        // Golden files are kept with LF, while the Makefile on disk has CR LF, so the expected
        // text is converted before the byte-for-byte compare.
        const std::string expected = Replace(Golden(golden), "\n", "\r\n");
        const std::string actual = RkTest::ReadBytes(developer_.GetMakefilePath());
        EXPECT_EQ(actual, expected) << golden << ": " << FirstDifference(expected, actual);
    }

    RkTest::TemporaryDirectory directory_;
    Developer developer_;
};

TEST(MakefileTemplateTest, IsTheBuiltInText)
{
    // Pins the built-in template's length, and checks that it has no tab and no space before a
    // line end, so any edit to the text shows up here.
    EXPECT_EQ(std::strlen(kMakefileTemplate), 3205u);
    EXPECT_EQ(std::string(kMakefileTemplate).find('\t'), std::string::npos);
    EXPECT_EQ(std::string(kMakefileTemplate).find(" \n"), std::string::npos);
}

TEST_F(MakefileTest, ConsoleProgramWithTwoFolders)
{
    Project::Structure& s = AddStructure("Debug", "Debug", "target.exe");
    s.OptimizeKind = Project::OptimizeKind::NoOptimize;
    AddFiles({"src\\main.cpp", "src\\util\\util.c", "include\\util.h", "readme.txt"});
    developer_.CreateMakefile(nullptr);
    ExpectMakefile("console.mak");
    EXPECT_TRUE(RkOs::IsDirectory(directory_ / "Debug\\src\\util"));
    EXPECT_FALSE(RkOs::Exists(directory_ / "Debug\\include"));

    // Nothing accumulates between two calls.
    developer_.CreateMakefile(nullptr);
    // The second call rewrites the file from scratch and must match the same golden text.
    ExpectMakefile("console.mak");
}

// The text and the folders it needs come from a pure function; writing is
// apart from it.
TEST_F(MakefileTest, ComposingTouchesNoFile)
{
    Project::Structure& s = AddStructure("Debug", "Debug", "target.exe");
    s.OptimizeKind = Project::OptimizeKind::NoOptimize;
    AddFiles({"src\\main.cpp", "src\\util\\util.c", "include\\util.h", "readme.txt", "src\\other.cpp"});
    // ComposeMakefile returns the text and the object folders, but it writes nothing.
    const MakefileText makefile = ComposeMakefile(developer_.GetProject(), s,
                                                  developer_.GetSettings().GetCompiler(Platform::X86), {});
    // src holds two compiled files here but appears once, so each folder is listed a single time.
    EXPECT_EQ(makefile.objectFolders,
              (std::vector<std::string>{directory_ / "Debug\\src", directory_ / "Debug\\src\\util"}));
    // Nothing at all is written by composing, not even the settings file.
    EXPECT_TRUE(RkTest::ListDirectory(directory_.Path()).empty());

    // Drops src\other.cpp, the last file added, so the file list matches the console case. The
    // composed text equals the golden file with LF, which shows that CR LF is added only when the
    // file is written.
    developer_.GetProject().GetFiles().pop_back();
    EXPECT_EQ(ComposeMakefile(developer_.GetProject(), s, developer_.GetSettings().GetCompiler(Platform::X86), {}).text,
              Golden("console.mak"));
}

TEST_F(MakefileTest, StaticLibrary)
{
    Project::Structure& s = AddStructure("Release", "Release", "mylib.lib");
    // X64 makes the composition use the X64 compiler settings set up in the fixture. The other
    // fields move away from the defaults that CompilerFlags shows.
    s.Platform = Platform::X64;
    s.TargetKind = Project::TargetKind::StaticLibrary;
    s.OptimizeKind = Project::OptimizeKind::Fastest;
    s.RuntimeLibrary = Project::RuntimeLibrary::Dynamic;
    s.WarningLevel = 0;
    s.UseException = false;
    s.NoLogo = false;
    s.ErrorIfWarning = true;
    s.CompilerOtherOption = "/Zi";
    AddFiles({"lib\\a.c", "lib\\b.cpp"});
    developer_.CreateMakefile(nullptr);
    ExpectMakefile("static_library.mak");
}

TEST_F(MakefileTest, DynamicLinkLibraryWithResourceScript)
{
    Project::Structure& s = AddStructure("Debug", "Debug", "plugin.dll");
    s.TargetKind = Project::TargetKind::DynamicLinkLibrary;
    s.OptimizeKind = Project::OptimizeKind::Smallest;
    s.RuntimeLibrary = Project::RuntimeLibrary::StaticDebug;
    s.WarningLevel = 5;
    s.ResourceCompilerOption = "/l 0x411";
    AddFiles({"a.h", "dll.cpp", "res\\app.rc", "readme.txt"});
    developer_.CreateMakefile(nullptr);
    ExpectMakefile("dll_resource.mak");
    // The resource script gets an output folder of its own, just as a compiled source does.
    EXPECT_TRUE(RkOs::IsDirectory(directory_ / "Debug\\res"));
}

TEST_F(MakefileTest, PrecompiledHeader)
{
    // The output folder name may itself be a nested path.
    Project::Structure& s = AddStructure("Debug", "out\\Debug", "app.exe");
    s.TargetKind = Project::TargetKind::Windows;
    s.OptimizeKind = Project::OptimizeKind::Full;
    s.RuntimeLibrary = Project::RuntimeLibrary::DynamicDebug;
    s.WarningLevel = 3;
    s.UsePrecompiledHeader = true;
    s.PrecompiledHeaderSource = "stdafx.cpp";
    s.PrecompiledHeaderHeader = "stdafx.h";
    AddFiles({"stdafx.cpp", "main.cpp", "stdafx.h", "util.c"});
    developer_.CreateMakefile(nullptr);
    ExpectMakefile("pch_force.mak");

    // Without the force-include only the PCH_U_OPT line changes.
    s.PrecompiledHeaderForceInclude = false;
    developer_.CreateMakefile(nullptr);
    const std::string makefile = RkTest::ReadBytes(developer_.GetMakefilePath());
    // Only the use-PCH option is left on that line, and it keeps its trailing space before CR LF.
    EXPECT_NE(makefile.find("PCH_U_OPT = /Yu$(PCH_OBJ) \r\n"), std::string::npos);
    EXPECT_EQ(makefile.find("/FI"), std::string::npos);
}

TEST_F(MakefileTest, OptionsLibrariesAndExtraMakeCommandsInAJapaneseFolder)
{
    // A project folder with a multibyte name, whose bytes must not be taken for separators.
    UseProjectFolder(directory_ / "表示");
    Project::Structure& s = AddStructure("Debug", "Debug", "tool.exe");
    s.OptimizeKind = Project::OptimizeKind::NoOptimize;
    s.WarningLevel = 4;
    s.CompilerOtherOption = "/Zi";
    s.IncludePath = {"inc", "C:\\sdk\\include"};
    s.Define = {"_DEBUG", "VERSION=2"};
    s.NoWarning = {4996, 4100};
    s.LibraryPath = {"user32.lib", "lib\\my lib.lib"};
    AddFiles({"表示\\main.cpp"});
    // Two entries: one has two dependencies and two commands, and the other has neither.
    FakeScript script({{"gen\\version.h", true, true, {"version.txt", "tools\\gen.py"}, {"python tools\\gen.py", "echo done"}},
                       {"docs", false, false, {}, {}}});
    developer_.CreateMakefile(&script);
    ExpectMakefile("options.mak");
    EXPECT_TRUE(RkOs::IsDirectory(directory_ / "表示\\Debug\\表示"));
    // The output folder holds just the Makefile and the mirrored object folder, and nothing is
    // created for the second script entry.
    EXPECT_EQ(RkTest::ListDirectory(directory_ / "表示\\Debug"), (std::vector<std::string>{"Makefile", "表示"}));
}

TEST_F(MakefileTest, EmptyOutputFolderNameKeepsObjectsInTheProjectFolder)
{
    Project::Structure& s = AddStructure("Debug", "", "t.exe");
    s.UsePrecompiledHeader = true;
    s.PrecompiledHeaderHeader = "pch.h";
    AddFiles({"src\\a.c"});
    developer_.CreateMakefile(nullptr);
    const std::string makefile = RkTest::ReadBytes(developer_.GetMakefilePath());
    // With an empty output folder name, object and PCH paths are relative to the project folder
    // with no prefix. The spacing in the expected lines is matched byte for byte.
    EXPECT_NE(makefile.find("OBJ1 = \"src\\a.obj\"\r\n"), std::string::npos);
    EXPECT_NE(makefile.find("PCH_OBJ =  \"pch.pch\" \r\n"), std::string::npos);
}

TEST_F(MakefileTest, NoStructureWritesNothing)
{
    try {
        // With no structure, an internal error comes out of the developer source file before
        // anything is written.
        developer_.CreateMakefile(nullptr);
        FAIL();
    } catch (const InternalException& e) {
        EXPECT_STREQ(e.GetFileName(), "developer");
        EXPECT_EQ(e.GetLine(), 76);
    }
    EXPECT_EQ(RkTest::ListDirectory(directory_.Path()), std::vector<std::string>{});
}

TEST_F(MakefileTest, FolderFailures)
{
    // A plain file sits where the output folder should go, so every folder below it fails to be
    // made.
    RkTest::WriteBytes(directory_ / "blocker", "a file, not a folder");
    AddStructure("Debug", "blocker", "t.exe");
    AddFiles({"src\\a.c"});
    try {
        developer_.CreateMakefile(nullptr);
        FAIL();
    } catch (const MakeFileCreateException& e) {
        // The first failure is the object folder for src\a.c, and its path is reported.
        EXPECT_EQ(e.GetDetail(), "ディレクトリの作成に失敗しました。\r\nディレクトリ : " + (directory_ / "blocker\\src"));
    }

    // With no files there is no object folder, so the failure moves to the Makefile's own folder,
    // and the Makefile path is reported instead.
    developer_.GetProject().GetFiles().clear();
    try {
        developer_.CreateMakefile(nullptr);
        FAIL();
    } catch (const MakeFileCreateException& e) {
        EXPECT_EQ(e.GetDetail(), "ディレクトリの作成に失敗しました。\r\nファイル : " + (directory_ / "blocker\\Makefile"));
    }
}

TEST_F(MakefileTest, UnwritableMakefileIsReported)
{
    AddStructure("Debug", "Debug", "t.exe");
    // A folder in place of the Makefile makes the write fail. The listing afterwards shows that
    // nothing else was created beside it.
    RkTest::MakeDirectory(directory_ / "Debug\\Makefile");
    try {
        developer_.CreateMakefile(nullptr);
        FAIL();
    } catch (const MakeFileCreateException& e) {
        EXPECT_EQ(e.GetDetail(), "ファイルの書き込みに失敗しました。\r\n" + (directory_ / "Debug\\Makefile"));
    }
    EXPECT_EQ(RkTest::ListDirectory(directory_ / "Debug"), std::vector<std::string>{"Makefile"});
}

// Our own Makefiles of any version are replaced; anything else at the path
// stops the build before a folder is made, and stays byte for byte.
TEST_F(MakefileTest, OnlyOurOwnMakefileIsReplaced)
{
    Project::Structure& s = AddStructure("Debug", "Debug", "t.exe");
    AddFiles({"src\\a.c"});
    // Read from the cases: the marker line must start one of the first three lines. Three blank
    // lines before it are one too many. A single #, another author, an empty file or bytes before
    // the marker all count as foreign. The last string is built with an explicit length so that
    // its leading NUL byte is kept.
    const std::pair<std::string, bool> cases[] = {
        {"\r\n## by Nemvo Derivezez ver. 1.1.2\r\n## c compiler ---\r\n", true},
        {"\n## by Nemvo Derivezez ver. 0.9\n", true},
        {"## by Nemvo Derivezez ver. 2.0 beta\r\nall:\r\n", true},
        {"\r\n\r\n## by Nemvo Derivezez ver. 1.0\r\n", true},
        {"all: hello.exe\r\n\r\nhello.exe: hello.c\r\n\tcl hello.c\r\n", false},
        {"", false},
        {"\r\n\r\n\r\n## by Nemvo Derivezez ver. 1.1.2\r\n", false},
        {"# by Nemvo Derivezez ver. 1.1.2\r\n", false},
        {"## by someone else\r\n", false},
        {"\r\nall:\r\n## by Nemvo Derivezez ver. 1.1.2\r\n", true},
        {std::string("\x00\xff## by Nemvo Derivezez ver. 1", 30), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [contents, ours] = cases[i];
        // Each case has its own output folder, so a Makefile replaced in one case does not meet
        // the next.
        s.OutputDirectoryName = "Case" + std::to_string(i);
        const std::string folder = directory_ / s.OutputDirectoryName;
        const std::string path = folder + "\\Makefile";
        RkTest::MakeDirectory(folder);
        RkTest::WriteBytes(path, contents);
        if (ours) {
            EXPECT_NO_THROW(developer_.CreateMakefile(nullptr)) << contents;
            // A replaced file is a fresh Makefile whose object path carries this case's folder
            // name.
            EXPECT_NE(RkTest::ReadBytes(path).find("OBJ1 = \"" + s.OutputDirectoryName + "\\src\\a.obj\""),
                      std::string::npos)
                << contents;
            continue;
        }
        try {
            developer_.CreateMakefile(nullptr);
            ADD_FAILURE() << contents;
        } catch (const MakeFileCreateException& e) {
            EXPECT_EQ(e.GetDetail(),
                      "このプログラムが作成したメイクファイルではないため、上書きしませんでした。\r\nファイル : " + path);
        }
        // A refused file keeps its bytes, and the folder shows that no object folder was made, so
        // the check comes before any folder is created.
        EXPECT_EQ(RkTest::ReadBytes(path), contents);
        EXPECT_EQ(RkTest::ListDirectory(folder), std::vector<std::string>{"Makefile"}) << contents;
    }
}

#ifdef _WIN32
// A file that cannot be read cannot be known as ours.
TEST_F(MakefileTest, ALockedMakefileIsLeftAlone)
{
    AddStructure("Debug", "Debug", "t.exe");
    const std::string path = directory_ / "Debug\\Makefile";
    const std::string contents = "\r\n## by Nemvo Derivezez ver. 1.1.2\r\n";
    RkTest::MakeDirectory(directory_ / "Debug");
    RkTest::WriteBytes(path, contents);
    {
        // Share mode 0 blocks every other open of the file while this handle lives, so
        // CreateMakefile cannot read it to check the marker.
        const RkHandle lock(::CreateFileW(RkToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        // Without the lock the test would prove nothing, so it stops here.
        ASSERT_TRUE(lock.IsValid());
        try {
            developer_.CreateMakefile(nullptr);
            FAIL();
        } catch (const MakeFileCreateException& e) {
            EXPECT_EQ(e.GetDetail(), "ファイルを開けませんでした。\r\n" + path);
        }
    }
    // The handle is closed at the end of the block above, so the file can be read again,
    // unchanged.
    EXPECT_EQ(RkTest::ReadBytes(path), contents);
}
#endif

TEST_F(MakefileTest, CompilerFlags)
{
    Project::Structure s;
    // The defaults give the static runtime, C++ exceptions, warning level 1 and no logo, with two
    // leading spaces and one trailing space.
    EXPECT_EQ(ComposeCompilerFlags(s), "  /MT /EHsc /W1 /nologo ");
    s.WarningLevel = -1;
    s.NoLogo = false;
    s.UseException = false;
    // -1 comes out as its unsigned 32-bit value, and the exception and no-logo flags drop out.
    EXPECT_EQ(ComposeCompilerFlags(s), "  /MT /W4294967295 ");
}

}  // namespace
