/*
 * Tests the project file format: a Project and its element tree are saved to an INI file and
 * loaded back, compared byte for byte where the layout is fixed. Each test gets its own temporary
 * directory from the fixture. A test either builds a project or writes raw bytes, then loads them
 * into a MemoryElementTree and checks the tree's description, the project's fields and the file's
 * bytes. A refused Load must throw ProjectFileFormatException or a read error before changing
 * anything. Several tests therefore load a good project first and check that it survives a failed
 * load. LoadNameAndStructures and SaveWithoutTree are checked as a pair that works without a tree.
 */
#include "project.h"

#include "exception.h"
#include "memory_element_tree.h"
#include "rk_ini_file.h"
#include "rk_os.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <functional>

#ifdef _WIN32
#include "rk_handle.h"
#include "rk_wide_text.h"

#include <windows.h>
#endif

namespace {

using namespace NemvoDeveloper;
using NemvoDeveloper::Test::MemoryElementTree;
using RkTest::ReadBytes;
using RkTest::WriteBytes;

// Builds the keys of one structure section in the order Save writes them, with the values a
// default Structure saves except for Name. The lists argument is spliced in between
// PrecompiledHeaderForceInclude and NoLogo, where the numbered list keys, WarningLevel and
// ErrorIfWarning are written.
std::string StructureKeys(const std::string& name, const std::string& lists)
{
    return "Name=" + name +
           "\r\nPlatform=X86\r\nTargetKind=Console\r\nOutputDirectoryName=\r\nTargetName=\r\nTargetArgument=\r\n"
           "TargetCurrentDirectory=\r\nTargetUseOutputEdit=0\r\nTargetUseInputDialog=0\r\nOptimizeKind=NoSpecify\r\n"
           "RuntimeLibrary=Static\r\nUseException=1\r\nUsePrecompiledHeader=0\r\nPrecompiledHeaderSource=\r\n"
           "PrecompiledHeaderHeader=\r\nPrecompiledHeaderForceInclude=1\r\n" +
           lists + "NoLogo=1\r\nCompilerOtherOption=\r\nResourceCompilerOption=\r\nExtensionScriptPath=\r\n";
}

class ProjectFileTest : public ::testing::Test {
protected:
    // Joins name onto the fixture's temporary directory.
    std::string PathOf(const char* name) const { return directory_ / name; }

    // Writes contents as raw bytes, so tests can feed Load files that Save would never produce.
    std::string WriteProject(const char* name, const std::string& contents)
    {
        const std::string path = PathOf(name);
        WriteBytes(path, contents);
        return path;
    }

    // A project with two folders, three files and one structure, built the
    // way the commands build it.
    void BuildSample(Project& project, MemoryElementTree& tree)
    {
        project.Reset(PathOf("sample.nmp"));
        project.SetName("テスト");
        project.SetUseIcon(true);
        project.SetIconFilePath("res\\a.ico");
        // A negative index is kept: Save writes it as its unsigned 32-bit form, 4294967294, and
        // Load turns that back into -2.
        project.SetIconFileIndex(-2);
        // The root item must exist before any child is added. Save numbers elements depth first
        // through the tree, which here matches the order of these calls: src 1, main.cpp 2, sub 3,
        // 表示.c 4, readme.txt 5.
        const auto root = tree.InstallRoot(project.GetRootElement());
        const auto src = tree.AddChildItem(root, project.AddDirectory("src"));
        tree.AddChildItem(src, project.AddFile("src\\main.cpp"));
        const auto sub = tree.AddChildItem(src, project.AddDirectory("sub"));
        tree.AddChildItem(sub, project.AddFile("src\\sub\\表示.c"));
        tree.AddChildItem(root, project.AddFile("readme.txt"));
        // Apart from its name and two lists this structure keeps every default, so its saved keys
        // match StructureKeys with those lists.
        auto structure = std::make_shared<Project::Structure>();
        structure->Name = "Debug";
        structure->NoWarning = {4996, 4100};
        structure->IncludePath = {"inc", "C:\\sdk"};
        project.GetStructures().push_back(structure);
    }

    RkTest::TemporaryDirectory directory_;
};

TEST_F(ProjectFileTest, SaveWritesTheExpectedFile)
{
    Project project;
    MemoryElementTree tree;
    BuildSample(project, tree);
    project.Save(tree);
    // Each Element value is the text, a tab, the kind (0 folder, 1 file), a tab and the number of
    // the parent element, with 0 for the root. For example, sub is Element3 under src (1), and
    // 表示.c names 3 as its parent.
    const std::string expected =
        "[Project]\r\nName=テスト\r\nUseIcon=1\r\nIconFilePath=res\\a.ico\r\nIconFileIndex=4294967294\r\n"
        "Element1=src\t0\t0\r\nElement2=src\\main.cpp\t1\t1\r\nElement3=sub\t0\t1\r\n"
        "Element4=src\\sub\\表示.c\t1\t3\r\nElement5=readme.txt\t1\t0\r\n"
        "[Structure0]\r\n" +
        StructureKeys("Debug", "IncludePath0=inc\r\nIncludePath1=C:\\sdk\r\nWarningLevel=1\r\n"
                               "NoWarning0=4996\r\nNoWarning1=4100\r\nErrorIfWarning=0\r\n");
    EXPECT_EQ(ReadBytes(project.GetPath()), expected);
}

TEST_F(ProjectFileTest, LoadRebuildsProjectAndTree)
{
    Project saved;
    MemoryElementTree savedTree;
    BuildSample(saved, savedTree);
    saved.Save(savedTree);

    Project project;
    // Reset on a fresh Project only sets the path; Load then fills in the name, elements and
    // structures.
    project.Reset(saved.GetPath());
    MemoryElementTree tree;
    project.Load(tree);
    // Describe puts each item on its own line, indented two blanks per level.
    EXPECT_EQ(tree.Describe(), "src\n  src\\main.cpp\n  sub\n    src\\sub\\表示.c\nreadme.txt\n");
    EXPECT_EQ(project.GetName(), "テスト");
    // The root element shows the project name.
    EXPECT_EQ(project.GetRootElement()->GetText(), "テスト");
    EXPECT_TRUE(project.GetUseIcon());
    EXPECT_EQ(project.GetIconFilePath(), "res\\a.ico");
    EXPECT_EQ(project.GetIconFileIndex(), -2);
    EXPECT_EQ(project.GetDirectories().size(), 2u);
    EXPECT_EQ(project.GetFiles().size(), 3u);
    ASSERT_EQ(project.GetStructures().size(), 1u);
    const Project::Structure& structure = *project.GetStructures()[0];
    EXPECT_EQ(structure.NoWarning, (std::vector<int>{4996, 4100}));
    EXPECT_EQ(structure.IncludePath, (std::vector<std::string>{"inc", "C:\\sdk"}));
    EXPECT_EQ(structure.TargetKind, Project::TargetKind::Console);

    project.Save(tree);
    // Saving what was loaded gives the same bytes, so for this project load and save are exact
    // inverses.
    EXPECT_EQ(ReadBytes(project.GetPath()), ReadBytes(saved.GetPath()));
}

TEST_F(ProjectFileTest, ReadDefaults)
{
    // An empty Project section is enough. Structure sections with no keys still count, and they
    // take defaults that differ from those of a fresh Structure.
    const std::string path = WriteProject("defaults.nmp", "[Project]\r\n[Structure0]\r\n[Structure1]\r\nName=x\r\n");
    Project project;
    project.Reset(path);
    MemoryElementTree tree;
    project.Load(tree);
    ASSERT_EQ(project.GetStructures().size(), 2u);
    const Project::Structure& first = *project.GetStructures()[0];
    // A structure without a Name key gets a default name ending in its index.
    EXPECT_EQ(first.Name, "構成0");
    EXPECT_EQ(first.TargetKind, Project::TargetKind::Windows);
    EXPECT_EQ(first.WarningLevel, 0);
    EXPECT_EQ(first.Platform, Platform::X86);
    EXPECT_TRUE(first.UseException);
    EXPECT_EQ(project.GetStructures()[1]->Name, "x");
}

TEST_F(ProjectFileTest, StructureValuesReadBack)
{
    // This file has no Project section; LoadNameAndStructures still reads it, while Load would
    // refuse it.
    const std::string path = WriteProject(
        "values.nmp",
        "[Structure0]\r\nName=R\r\nPlatform=X64\r\nTargetKind=DynamicLinkLibrary\r\nOptimizeKind=Full\r\n"
        "RuntimeLibrary=dynamic\r\nNoWarning0=4295\r\nNoWarning1=4294967295\r\nNoWarning2=\r\nNoWarning4=9\r\n"
        "Define0=A\r\ndefine1=B\r\nLibraryPath0=\r\nUseException=0\r\nWarningLevel=4\r\n[Structure2]\r\nName=unread\r\n");
    Project project;
    project.Reset(path);
    project.LoadNameAndStructures();
    // Structure numbering stops at the first missing section, so Structure2 is never read.
    ASSERT_EQ(project.GetStructures().size(), 1u);
    // The empty NoWarning2 still yields an entry, read as 0.
    const Project::Structure& s = *project.GetStructures()[0];
    EXPECT_EQ(s.Platform, Platform::X64);
    EXPECT_EQ(s.TargetKind, Project::TargetKind::DynamicLinkLibrary);
    EXPECT_EQ(s.OptimizeKind, Project::OptimizeKind::Full);
    EXPECT_EQ(s.RuntimeLibrary, Project::RuntimeLibrary::Static);  // names match exactly
    EXPECT_EQ(s.NoWarning, (std::vector<int>{4295, 0}));          // -1 skipped, the scan stops at the gap
    EXPECT_EQ(s.Define, (std::vector<std::string>{"A"}));         // key presence is byte for byte
    // An empty LibraryPath0 still counts as one entry.
    EXPECT_EQ(s.LibraryPath, (std::vector<std::string>{""}));
    EXPECT_FALSE(s.UseException);
    EXPECT_EQ(s.WarningLevel, 4);
}

// The default project is edited through this pair: what one writes the
// other must read, or every edit would clear the icon settings.
TEST_F(ProjectFileTest, NameStructuresAndIconReadBackWithoutTree)
{
    // The file starts with a name and one structure. The writes below must replace the name and
    // add the icon keys while the structure survives.
    const std::string path = WriteProject("default.nmp", "[Project]\r\nName=old\r\n[Structure0]\r\nName=Debug\r\n");
    Project written;
    written.Reset(path);
    written.LoadNameAndStructures();
    written.SetName("既定");
    written.SetUseIcon(true);
    written.SetIconFilePath("C:\\icons\\表示.ico");
    written.SetIconFileIndex(3);
    // Writes without a tree; the reload below proves that the name, the icon keys and the
    // structure all come through.
    written.SaveWithoutTree();

    Project read;
    read.Reset(path);
    read.LoadNameAndStructures();
    EXPECT_EQ(read.GetName(), "既定");
    EXPECT_TRUE(read.GetUseIcon());
    EXPECT_EQ(read.GetIconFilePath(), "C:\\icons\\表示.ico");
    EXPECT_EQ(read.GetIconFileIndex(), 3);
    ASSERT_EQ(read.GetStructures().size(), 1u);
    EXPECT_EQ(read.GetStructures()[0]->Name, "Debug");
}

// One malformed Element list, paired with the key the exception must name.
struct BadElementCase {
    const char* elements;
    const char* key;
};

TEST_F(ProjectFileTest, MalformedElementsAreRefusedBeforeAnythingChanges)
{
    // Refused in turn: a missing parent field, an empty value, an element that is its own parent,
    // a negative parent, and a parent that is a file. Then a kind that is no number, and a parent
    // number not yet defined. In that case the trailing blank after Element2's parent is accepted,
    // so the fault lies in Element3. Last comes a parent with trailing junk.
    const BadElementCase cases[] = {
        {"Element1=a.c\t1\r\n", "Element1"},
        {"Element1=\r\n", "Element1"},
        {"Element1=a.c\t1\t1\r\n", "Element1"},
        {"Element1=a.c\t1\t-1\r\n", "Element1"},
        {"Element1=a.c\t1\t0\r\nElement2=b.c\t1\t1\r\n", "Element2"},
        {"Element1=d\t0\t0\r\nElement2=b.c\tx\t1\r\n", "Element2"},
        {"Element1=d\t0\t0\r\nElement2=b.c\t1\t1 \r\nElement3=b.c\t1\t9\r\n", "Element3"},
        {"Element1=d\t0\t0\r\nElement2=b.c\t1\t01x\r\n", "Element2"},
    };
    Project saved;
    MemoryElementTree savedTree;
    BuildSample(saved, savedTree);
    saved.Save(savedTree);

    // Each round loads the good sample first, so the test can see that a refused load leaves the
    // name, files, structures and tree as they were.
    for (const BadElementCase& c : cases) {
        Project project;
        project.Reset(saved.GetPath());
        MemoryElementTree tree;
        project.Load(tree);
        const std::string bad = WriteProject("bad.nmp", std::string("[Project]\r\nName=bad\r\n") + c.elements);
        // SetPath only points Load at the bad file; the checks below rely on it keeping the loaded
        // project, unlike Reset.
        project.SetPath(bad);
        try {
            project.Load(tree);
            FAIL() << c.elements;
        } catch (const ProjectFileFormatException& e) {
            EXPECT_EQ(e.GetKey(), c.key) << c.elements;
            EXPECT_EQ(e.GetPath(), bad);
        }
        // The failed load leaves the project from the earlier good load.
        EXPECT_EQ(project.GetName(), "テスト") << c.elements;
        EXPECT_EQ(project.GetFiles().size(), 3u);
        EXPECT_EQ(project.GetStructures().size(), 1u);
        EXPECT_EQ(tree.Describe(), "src\n  src\\main.cpp\n  sub\n    src\\sub\\表示.c\nreadme.txt\n");
    }
}

// Without its Project section a file is no project at all, whatever else it
// holds: loading it is refused like a bad entry, and nothing changes.
TEST_F(ProjectFileTest, AFileWithoutTheProjectSectionIsNoProject)
{
    // Binary junk with NULs, and a header whose closing bracket is the trail
    // byte of a double-byte character.
    static constexpr char kBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\n=\x00\x01[Project\x83]\n";
    // None of these holds a real Project header. Keys above any section, a header without its
    // closing bracket and a longer section name do not count, and neither do other sections.
    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", std::string(kBytes, sizeof kBytes - 1)},
        {"empty", ""},
        {"settings file", "[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n"},
        {"structures only", "[Structure0]\r\nName=Debug\r\n"},
        {"keys above any section", "Name=p\r\nElement1=a.c\t1\t0\r\n"},
        {"unclosed header", "[Project\r\nName=p\r\n"},
        {"longer name", "[Projects]\r\nName=p\r\n"},
    };
    Project saved;
    MemoryElementTree savedTree;
    BuildSample(saved, savedTree);
    saved.Save(savedTree);

    // As above, a good project is loaded first, so the test can see that the refusal changes
    // nothing.
    for (const auto& [label, contents] : cases) {
        Project project;
        project.Reset(saved.GetPath());
        MemoryElementTree tree;
        project.Load(tree);
        const std::string foreign = WriteProject("foreign.nmp", contents);
        project.SetPath(foreign);
        try {
            project.Load(tree);
            ADD_FAILURE() << label;
        } catch (const ProjectFileFormatException& e) {
            EXPECT_EQ(e.GetPath(), foreign) << label;
            // The exception names the missing section as its key.
            EXPECT_EQ(e.GetKey(), "Project") << label;
        }
        EXPECT_EQ(project.GetName(), "テスト") << label;
        EXPECT_EQ(project.GetStructures().size(), 1u) << label;
        EXPECT_EQ(tree.Describe(), "src\n  src\\main.cpp\n  sub\n    src\\sub\\表示.c\nreadme.txt\n") << label;
        // A refused load must leave the foreign file's bytes untouched.
        EXPECT_EQ(ReadBytes(foreign), contents) << label;
    }
}

// The section alone makes a project; what it lacks reads as the defaults.
TEST_F(ProjectFileTest, TheProjectSectionAloneMakesAProject)
{
    // Section names match regardless of case, with blanks around the brackets and around the name
    // ignored. Comment lines and other sections make no difference.
    for (const char* contents : {"[Project]\r\n", "[project]\r\n", "  [ Project ]  \r\n; nothing else\r\n",
                                 "[Compiler]\r\nx=1\r\n[PROJECT]\r\n[Structure0]\r\n"}) {
        Project project;
        project.Reset(WriteProject("bare.nmp", contents));
        MemoryElementTree tree;
        ASSERT_NO_THROW(project.Load(tree)) << contents;
        EXPECT_EQ(project.GetName(), "") << contents;
        EXPECT_FALSE(project.GetUseIcon());
        // The tree holds only its root, since there are no elements.
        EXPECT_EQ(tree.Size(), 1u) << contents;
        // Load supplies structures even when the file has none.
        EXPECT_FALSE(project.GetStructures().empty()) << contents;
    }
}

TEST_F(ProjectFileTest, ElementNumberingAndKinds)
{
    // Element3 is absent, so numbering stops there and Element4 is never read; the unknown kind 7
    // is taken as a file.
    const std::string path = WriteProject(
        "gap.nmp", "[Project]\r\nElement1=d\t0\t0\r\nElement2=d\\a.txt\t7\t1\r\nElement4=never.c\t1\t0\r\n");
    Project project;
    project.Reset(path);
    MemoryElementTree tree;
    project.Load(tree);
    EXPECT_EQ(tree.Describe(), "d\n  d\\a.txt\n");
    // With no structure sections, Load creates Debug and Release.
    EXPECT_EQ(project.GetStructures().size(), 2u);
    EXPECT_EQ(project.GetStructures()[0]->Name, "Debug");
    EXPECT_EQ(project.GetStructures()[1]->Name, "Release");
    // Saving writes the kind as 1 and drops the unread Element4.
    project.Save(tree);
    RkIniFile file(path);
    EXPECT_EQ(file.GetSection("Project").GetString("Element2", ""), "d\\a.txt\t1\t1");
    EXPECT_EQ(file.GetSection("Project").GetString("Element4", "gone"), "gone");
}

TEST_F(ProjectFileTest, MissingFile)
{
    Project project;
    project.Reset(PathOf("missing.nmp"));
    project.SetName("kept");
    MemoryElementTree tree;
    // Load throws FileNotExistException for a missing file and changes neither the project nor the
    // tree.
    try {
        project.Load(tree);
        FAIL();
    } catch (const FileNotExistException& e) {
        EXPECT_EQ(e.GetPath(), PathOf("missing.nmp"));
    }
    EXPECT_EQ(project.GetName(), "kept");
    EXPECT_EQ(tree.Size(), 0u);

    // LoadNameAndStructures instead treats a missing file as empty: the name clears and two
    // default structures appear.
    project.LoadNameAndStructures();
    EXPECT_EQ(project.GetName(), "");
    ASSERT_EQ(project.GetStructures().size(), 2u);
}

// A file that is there but cannot be read is no missing file: loading it
// fails with its path and the system's reason, and nothing is written over
// it.
void ExpectUnreadable(const std::function<void()>& access, const std::string& path)
{
    // access must throw RkOs::ReadFileException carrying path and a nonzero system error code;
    // returning normally counts as a failure.
    try {
        access();
        ADD_FAILURE() << "no exception";
    } catch (const RkOs::ReadFileException& e) {
        EXPECT_EQ(e.GetPath(), path);
        EXPECT_NE(e.GetErrorCode(), 0);
    }
}

TEST_F(ProjectFileTest, AFolderNamedLikeTheProjectIsNoEmptyProject)
{
    const std::string path = PathOf("x.nmp");
    // A directory stands where the project file should be.
    RkTest::MakeDirectory(path);
    Project project;
    project.Reset(path);
    project.SetName("kept");
    MemoryElementTree tree;
    ExpectUnreadable([&] { project.Load(tree); }, path);
    ExpectUnreadable([&] { project.LoadNameAndStructures(); }, path);
    EXPECT_EQ(project.GetName(), "kept");
    EXPECT_EQ(tree.Size(), 0u);
    // The tree gets its root so that Save has a tree to write. Save must still fail reading the
    // path, and it must leave the directory in place.
    tree.InstallRoot(project.GetRootElement());
    ExpectUnreadable([&] { project.Save(tree); }, path);
    EXPECT_TRUE(RkOs::IsDirectory(path));
}

#ifdef _WIN32
TEST_F(ProjectFileTest, ALockedProjectFileIsLeftAlone)
{
    const std::string contents = "[Project]\r\nName=locked\r\n";
    const std::string path = WriteProject("locked.nmp", contents);
    {
        // Another program holds the file and shares it with nobody.
        const RkHandle lock(::CreateFileW(RkToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        // While the handle is open with no sharing, both Load and Save must fail as unreadable.
        ASSERT_TRUE(lock.IsValid());
        Project project;
        project.Reset(path);
        MemoryElementTree tree;
        ExpectUnreadable([&] { project.Load(tree); }, path);
        tree.InstallRoot(project.GetRootElement());
        ExpectUnreadable([&] { project.Save(tree); }, path);
    }
    // After the handle closes at the end of the block, the file still holds its original bytes, so
    // Save wrote nothing.
    EXPECT_EQ(ReadBytes(path), contents);
}
#endif

TEST_F(ProjectFileTest, FewerStructuresEndTheNumbering)
{
    std::string contents = "[Project]\r\nName=p\r\n";
    for (int n = 0; n < 5; ++n) {
        // Five structure sections, each with a key that Project does not know.
        contents += "[Structure" + std::to_string(n) + "]\r\nName=S" + std::to_string(n) + "\r\nForeign=x\r\n";
    }
    const std::string path = WriteProject("five.nmp", contents);
    Project project;
    project.Reset(path);
    MemoryElementTree tree;
    project.Load(tree);
    ASSERT_EQ(project.GetStructures().size(), 5u);
    // Only two structures are kept before saving.
    project.GetStructures().resize(2);
    project.Save(tree);

    RkIniFile file(path);
    std::vector<std::string> sections;
    for (const RkIniFile::Section& section : file.GetSections()) {
        sections.push_back(section.GetName());
    }
    // Save rewrites Project and the kept structures after the sections it leaves alone. Structure3
    // and Structure4 stay in the file, ahead of the rewritten ones, and unknown keys in rewritten
    // sections are dropped.
    EXPECT_EQ(sections, (std::vector<std::string>{"Structure3", "Structure4", "Project", "Structure0", "Structure1"}));
    EXPECT_EQ(file.GetSection("Structure0").GetString("Foreign", "lost"), "lost");
    Project reloaded;
    reloaded.Reset(path);
    reloaded.Load(tree);
    // Structure2 is gone, so the numbering ends at two and the stale Structure3 and Structure4 are
    // never read back.
    EXPECT_EQ(reloaded.GetStructures().size(), 2u);
}

TEST_F(ProjectFileTest, TextsCannotBreakTheFile)
{
    Project project;
    MemoryElementTree tree;
    BuildSample(project, tree);
    // The name carries CR, LF and a section header, and the folder text carries a tab. The
    // reloaded texts show that Save turns each of these characters into one blank.
    project.SetName("a\r\n[Structure9]\r\nName=x");
    project.GetDirectories()[0]->SetText("s\trc");
    project.Save(tree);

    Project reloaded;
    reloaded.Reset(project.GetPath());
    MemoryElementTree reloadedTree;
    reloaded.Load(reloadedTree);
    EXPECT_EQ(reloaded.GetName(), "a  [Structure9]  Name=x");
    EXPECT_EQ(reloaded.GetStructures().size(), 1u);
    EXPECT_EQ(reloadedTree.Describe(), "s rc\n  src\\main.cpp\n  sub\n    src\\sub\\表示.c\nreadme.txt\n");
}

// The tree accepts any folder name, the empty one and names with blanks at
// either end included; each must come back from the file as it was.
TEST_F(ProjectFileTest, FolderNamesAndTextsComeBackAsTheyWere)
{
    const char* const names[] = {"", " lead", "trail ", "  both  ", "\"quoted\"", "'single'"};
    Project project;
    project.Reset(PathOf("names.nmp"));
    project.SetName(" 名前 ");
    MemoryElementTree tree;
    const auto root = tree.InstallRoot(project.GetRootElement());
    std::string expected;
    for (const char* name : names) {
        const auto folder = tree.AddChildItem(root, project.AddDirectory(name));
        tree.AddChildItem(folder, project.AddFile("a.c"));
        expected += std::string(name) + "\n  a.c\n";
    }
    auto structure = std::make_shared<Project::Structure>();
    // Quotes in a structure text and a leading blank in a list entry must also survive the round
    // trip.
    structure->TargetArgument = "\"hello world\"";
    structure->Define = {"\"X\"", " Y"};
    project.GetStructures().push_back(structure);
    project.Save(tree);

    Project reloaded;
    reloaded.Reset(project.GetPath());
    MemoryElementTree reloadedTree;
    reloaded.Load(reloadedTree);
    EXPECT_EQ(reloadedTree.Describe(), expected);
    EXPECT_EQ(reloaded.GetName(), " 名前 ");
    EXPECT_EQ(reloaded.GetStructures()[0]->TargetArgument, "\"hello world\"");
    EXPECT_EQ(reloaded.GetStructures()[0]->Define, (std::vector<std::string>{"\"X\"", " Y"}));
}

TEST_F(ProjectFileTest, DefaultProject)
{
    const std::string path = PathOf("default.nmp");
    // The default file holds a Project section with a default name and icon keys. It is followed
    // by Debug and Release structures that differ only in name, output folder and optimization.
    CreateDefaultProjectFile(path);
    const auto debug = StructureKeys("Debug", "WarningLevel=1\r\nErrorIfWarning=0\r\n");
    std::string expectedDebug = debug;
    // Replaces the first occurrence of from; each call below edits one key of the expected text.
    const auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    replace(expectedDebug, "OutputDirectoryName=\r\nTargetName=", "OutputDirectoryName=Debug\r\nTargetName=target.exe");
    replace(expectedDebug, "TargetCurrentDirectory=\r\nTargetUseOutputEdit=0",
            "TargetCurrentDirectory=@@output_folder_path@@\r\nTargetUseOutputEdit=1");
    // Release starts from Debug after the edits both share: the target name and the output
    // settings.
    std::string expectedRelease = expectedDebug;
    replace(expectedDebug, "OptimizeKind=NoSpecify", "OptimizeKind=NoOptimize");
    replace(expectedRelease, "OptimizeKind=NoSpecify", "OptimizeKind=Fastest");
    replace(expectedRelease, "Name=Debug", "Name=Release");
    replace(expectedRelease, "OutputDirectoryName=Debug", "OutputDirectoryName=Release");
    EXPECT_EQ(ReadBytes(path), "[Project]\r\nName=デフォルトプロジェクト名\r\nUseIcon=0\r\nIconFilePath=\r\n"
                               "IconFileIndex=0\r\n[Structure0]\r\n" +
                                   expectedDebug + "[Structure1]\r\n" + expectedRelease);
    Project project;
    project.Reset(path);
    project.LoadNameAndStructures();
    EXPECT_EQ(project.GetName(), "デフォルトプロジェクト名");
    EXPECT_EQ(project.GetStructures()[1]->OptimizeKind, Project::OptimizeKind::Fastest);
}

}  // namespace
