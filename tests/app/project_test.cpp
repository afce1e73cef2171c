/*
 * Tests Project without any file: which File class AddFile picks from a path's ending, and the
 * object paths of source files. It also covers conversion between relative and absolute paths
 * against the project's folder, the state of fresh, new and reset objects, and the stored names
 * and dialog choices of the enumeration fields. Each test builds its own Project, so no state is
 * shared between tests.
 */
#include "project.h"

#include "exception.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace NemvoDeveloper;

TEST(ProjectTest, FileClassFollowsTheEnding)
{
    // Endings match exactly and case-sensitively: .C, .CPP and a trailing blank give OtherFile,
    // while .cp and .cc count as C++ sources.
    const std::pair<const char*, const std::type_info*> cases[] = {
        {"a.c", &typeid(Project::CSourceFile)},         {"a.cpp", &typeid(Project::CppSourceFile)},
        {"a.cxx", &typeid(Project::CppSourceFile)},     {"a.cp", &typeid(Project::CppSourceFile)},
        {"a.cc", &typeid(Project::CppSourceFile)},      {"a.rc", &typeid(Project::ResourceScriptFile)},
        {"a.h", &typeid(Project::HeaderFile)},          {"x.hpp", &typeid(Project::HeaderFile)},
        {"a.hxx", &typeid(Project::HeaderFile)},        {"a.C", &typeid(Project::OtherFile)},
        {"a.CPP", &typeid(Project::OtherFile)},         {"a.c ", &typeid(Project::OtherFile)},
        {"readme.txt", &typeid(Project::OtherFile)},    {"src\\表示.cpp", &typeid(Project::CppSourceFile)},
    };
    Project project;
    for (const auto& [path, type] : cases) {
        Project::File* file = project.AddFile(path);
        // typeid on the dereferenced pointer gives the dynamic class of the file AddFile created.
        EXPECT_EQ(typeid(*file), *type) << path;
        EXPECT_EQ(file->GetText(), path);
    }
    // Every call adds a file, and none adds a folder.
    EXPECT_EQ(project.GetFiles().size(), std::size(cases));
    EXPECT_TRUE(project.GetDirectories().empty());
}

TEST(ProjectTest, ObjectPathsKeepTheSubfolder)
{
    Project project;
    // The object path is the output folder plus the source path with its ending changed, .obj for
    // sources and .res for resource scripts, keeping any subfolder.
    const std::pair<const char*, const char*> cases[] = {
        {"src\\main.cpp", "D:\\p\\Debug\\src\\main.obj"},
        {"app.rc", "D:\\p\\Debug\\app.res"},
        {"lib\\util.c", "D:\\p\\Debug\\lib\\util.obj"},
        {"表示\\ソ.c", "D:\\p\\Debug\\表示\\ソ.obj"},
    };
    for (const auto& [path, object] : cases) {
        auto* source = dynamic_cast<Project::SourceFile*>(project.AddFile(path));
        ASSERT_NE(source, nullptr) << path;
        EXPECT_EQ(source->GetObjectPath("D:\\p\\Debug"), object);
    }
}

TEST(ProjectTest, RelativeAndAbsolutePaths)
{
    Project project;
    // Paths are resolved against the folder of the project file.
    project.Reset("C:\\work\\p\\app.nmp");
    EXPECT_EQ(project.GetDirectoryPath(), "C:\\work\\p");
    EXPECT_EQ(project.MakeRelativePath("C:\\work\\p\\main.c"), "main.c");
    // Results come out normalized: '.' segments vanish and '..' steps out of the project folder. A
    // path on another drive stays absolute, with its '..' resolved.
    EXPECT_EQ(project.MakeRelativePath("C:\\work\\p\\src\\.\\a.c"), "src\\a.c");
    EXPECT_EQ(project.MakeRelativePath("C:\\work\\other.c"), "..\\other.c");
    EXPECT_EQ(project.MakeRelativePath("D:\\x\\..\\y.c"), "D:\\y.c");
    EXPECT_EQ(project.MakeRelativePath(""), "");  // no icon file stays none
    EXPECT_EQ(project.GetAbsolutePath("src\\a.c"), "C:\\work\\p\\src\\a.c");
    EXPECT_EQ(project.GetAbsolutePath("..\\b.c"), "C:\\work\\b.c");
    EXPECT_EQ(project.GetAbsolutePath("E:\\q\\.\\c.c"), "E:\\q\\c.c");
    project.SetIconFilePath("res\\app.ico");
    EXPECT_EQ(project.GetIconFileAbsolutePath(), "C:\\work\\p\\res\\app.ico");
}

TEST(ProjectTest, FreshProjectAndNewStructure)
{
    Project project;
    EXPECT_TRUE(project.GetStructures().empty());
    EXPECT_EQ(project.GetPath(), "");
    EXPECT_EQ(project.GetRootElement()->GetText(), "");
    // A new Structure has defaults that differ from those Load gives a section with no keys.
    const Project::Structure structure;
    EXPECT_EQ(structure.TargetKind, Project::TargetKind::Console);
    EXPECT_EQ(structure.WarningLevel, 1);
    EXPECT_TRUE(structure.UseException);
    EXPECT_TRUE(structure.PrecompiledHeaderForceInclude);
    EXPECT_TRUE(structure.NoLogo);
}

TEST(ProjectTest, ResetEmptiesEverything)
{
    Project project;
    project.SetName("n");
    project.SetUseIcon(true);
    project.SetIconFileIndex(3);
    project.AddFile("a.c");
    project.AddDirectory("d");
    project.GetStructures().push_back(std::make_shared<Project::Structure>());
    // Reset keeps only the new path.
    project.Reset("C:\\x.nmp");
    EXPECT_EQ(project.GetPath(), "C:\\x.nmp");
    EXPECT_EQ(project.GetName(), "");
    EXPECT_FALSE(project.GetUseIcon());
    EXPECT_EQ(project.GetIconFileIndex(), 0);
    EXPECT_TRUE(project.GetFiles().empty());
    EXPECT_TRUE(project.GetDirectories().empty());
    EXPECT_TRUE(project.GetStructures().empty());
}

TEST(ProjectTest, TheRootIsNeverStored)
{
    Project project;
    try {
        // The root element has no stored text; asking for it raises InternalException.
        project.GetRootElement()->GetStoredText();
        FAIL();
    } catch (const InternalException& e) {
        EXPECT_STREQ(e.GetFileName(), "project");
        EXPECT_EQ(e.GetLine(), 62);
    }
}

TEST(ProjectTest, ForEachFileCountsFromZero)
{
    Project project;
    project.AddFile("a.c");
    project.AddFile("b.h");
    std::vector<std::pair<std::string, int>> seen;
    // The index passed to the callback counts files from zero, in the order they were added.
    project.ForEachFile([&seen](Project::File& file, int index) { seen.emplace_back(file.GetText(), index); });
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a.c", 0}, {"b.h", 1}}));
}

TEST(ProjectTest, StoredNames)
{
    EXPECT_EQ(ToStoredName(Project::TargetKind::Windows), "Windows");
    EXPECT_EQ(ToStoredName(Project::TargetKind::Console), "Console");
    // A value outside the enumeration has no stored name.
    EXPECT_EQ(ToStoredName(static_cast<Project::TargetKind>(9)), "");
    EXPECT_EQ(FromStoredName<Project::TargetKind>("StaticLibrary"), Project::TargetKind::StaticLibrary);
    // Stored names match case-sensitively; an unknown name gives nullopt.
    EXPECT_EQ(FromStoredName<Project::TargetKind>("staticlibrary"), std::nullopt);
    EXPECT_EQ(FromStoredName<Platform>("X64"), Platform::X64);
    EXPECT_EQ(FromStoredName<Project::OptimizeKind>("Full"), Project::OptimizeKind::Full);
    EXPECT_EQ(FromStoredName<Project::RuntimeLibrary>("DynamicDebug"), Project::RuntimeLibrary::DynamicDebug);
}

// The choices the settings dialog offers for an enumeration field.
template <auto member>
std::vector<std::pair<int, std::string>> ChoicesOf()
{
    // member is a pointer to a Structure field. Enumeration<member> supplies its choices, which
    // are copied here as number and caption pairs.
    std::vector<std::pair<int, std::string>> choices;
    for (const EnumerationChoice& choice : Enumeration<member>().access->getChoices()) {
        choices.emplace_back(choice.number, choice.caption);
    }
    return choices;
}

TEST(ProjectTest, EnumerationsOfferEveryValueInOrderUnderItsCaption)
{
    using S = Project::Structure;
    using Choices = std::vector<std::pair<int, std::string>>;
    // Numbers run from zero in declaration order.
    EXPECT_EQ(ChoicesOf<&S::Platform>(), (Choices{{0, "x86"}, {1, "x64"}}));
    EXPECT_EQ(ChoicesOf<&S::TargetKind>(), (Choices{{0, "Windowsアプリケーション"},
                                                    {1, "コンソールアプリケーション"},
                                                    {2, "ダイナミックリンクライブラリ"},
                                                    {3, "スタティックライブラリ"}}));
    EXPECT_EQ(ChoicesOf<&S::OptimizeKind>(),
              (Choices{{0, "指定なし"}, {1, "無効 (/Od)"}, {2, "サイズの最小化 (/O1)"}, {3, "実行速度の最大化 (/O2)"},
                       {4, "最大限の最適化 (/Ox)"}}));
    EXPECT_EQ(ChoicesOf<&S::RuntimeLibrary>(),
              (Choices{{0, "マルチスレッド (/MT)"}, {1, "マルチスレッド デバッグ (/MTd)"}, {2, "マルチスレッド DLL (/MD)"},
                       {3, "マルチスレッド デバッグ DLL (/MDd)"}}));
}

}  // namespace
