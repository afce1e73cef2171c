/*
 * Tests loading a project file into a Project with an ElementArrangement, and copying that
 * arrangement into a MemoryElementTree. Each Element entry reads as name, tab, 1 for a file or 0
 * for a folder, tab, and the number of its parent entry, with 0 meaning the root. Copying keeps
 * entry order within each folder.
 */
#include "element_arrangement.h"

#include "exception.h"
#include "memory_element_tree.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;
using NemvoDeveloper::Test::MemoryElementTree;

class ElementArrangementTest : public ::testing::Test {
protected:
    std::string Write(const char* name, const std::string& contents)
    {
        const std::string path = directory_ / name;
        RkTest::WriteBytes(path, contents);
        return path;
    }

    RkTest::TemporaryDirectory directory_;
};

TEST_F(ElementArrangementTest, LoadedProjectCopiesIntoATreeWithOrderAndNesting)
{
    // Element4 names Element3 ("inner") as its parent, which names Element1 ("src"), so a.c sits
    // two levels down; readme.txt has parent 0 and lands at the top level after src.
    const std::string path = Write("a.nmp",
                                   "[Project]\r\nName=例\r\nElement1=src\t0\t0\r\nElement2=src\\b.c\t1\t1\r\n"
                                   "Element3=inner\t0\t1\r\nElement4=src\\a.c\t1\t3\r\nElement5=readme.txt\t1\t0\r\n"
                                   "Element6=src\\c.c\t1\t1\r\n");
    LoadedProject loaded = LoadProjectFile(path);
    EXPECT_EQ(loaded.project->GetPath(), path);
    EXPECT_EQ(loaded.project->GetName(), "例");

    MemoryElementTree tree;
    loaded.arrangement.CopyTo(tree);
    EXPECT_EQ(tree.GetElement(tree.GetRootItem()), loaded.project->GetRootElement());
    EXPECT_EQ(tree.Describe(), "src\n  src\\b.c\n  inner\n    src\\a.c\n  src\\c.c\nreadme.txt\n");
}

TEST_F(ElementArrangementTest, DeeplyNestedFoldersCopyWithoutRecursion)
{
    // Folders nested this deep would exhaust the stack if copying recursed once per level.
    constexpr int kDepth = 200000;
    Project project;
    ElementArrangement arrangement;
    auto item = arrangement.InstallRoot(project.GetRootElement());
    for (int i = 0; i < kDepth; ++i) {
        item = arrangement.AddChildItem(item, project.AddDirectory("d"));
    }
    MemoryElementTree tree;
    arrangement.CopyTo(tree);
    ASSERT_EQ(tree.Size(), static_cast<size_t>(kDepth) + 1);
    // The check relies on items being numbered in creation order from the root at 0, so item
    // kDepth-1 has exactly the one child kDepth.
    EXPECT_EQ(tree.GetChildItems(static_cast<MemoryElementTree::Item>(kDepth - 1)),
              std::vector<MemoryElementTree::Item>{kDepth});
}

TEST_F(ElementArrangementTest, MissingAndMalformedFilesThrow)
{
    // The second entry names a file as its parent.
    const std::string path = Write("bad.nmp", "[Project]\r\nName=x\r\nElement1=a.c\t1\t0\r\nElement2=b.c\t1\t1\r\n");
    // Element2's parent, Element1, is a file (flag 1), which makes the file invalid.
    EXPECT_THROW(LoadProjectFile(path), ProjectFileFormatException);
    EXPECT_THROW(LoadProjectFile(directory_ / "missing.nmp"), FileNotExistException);
}

}  // namespace
