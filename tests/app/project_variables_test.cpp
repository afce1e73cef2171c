/*
 * Tests ProjectVariables, which replaces @@name@@ markers in text with values from the Developer's
 * project and structure. The fixture builds a project with four files and one structure. Each test
 * makes its own ProjectVariables from the developer. Values and the user's answer stay fixed for
 * the life of one instance, so a fresh instance is needed to see changes.
 */
#include "project_variables.h"

#include "developer.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

class ProjectVariablesTest : public ::testing::Test {
protected:
    ProjectVariablesTest() : developer_(Settings("unused.ini"))
    {
        Project& project = developer_.GetProject();
        project.Reset("C:\\work\\表示\\demo.nmp");
        project.SetName("Demo");
        for (const char* path : {"a.h", "src\\b.cpp", "readme.txt", "app.rc"}) {
            project.AddFile(path);
        }
        auto structure = std::make_shared<Project::Structure>();
        structure->OutputDirectoryName = "out\\Debug";
        structure->TargetName = "demo.exe";
        project.GetStructures().push_back(structure);
        developer_.GetCurrentStructure();
    }

    Developer developer_;
};

TEST_F(ProjectVariablesTest, Values)
{
    ProjectVariables variables(developer_);
    // Source files include resource scripts, and header_source_files leaves out the text file.
    // Unknown or miscased markers stay as written, and a span between two %%b%% markers is dropped
    // along with the markers.
    const std::pair<const char*, const char*> cases[] = {
        {"@@project_name@@ @@project_name@@", "Demo Demo"},
        {"@@project_folder_path@@", "C:\\work\\表示"},
        {"@@project_folder_name@@", "表示"},
        {"@@target_path@@", "C:\\work\\表示\\out\\Debug\\demo.exe"},
        {"@@output_folder_path@@", "C:\\work\\表示\\out\\Debug"},
        {"@@output_folder_name@@", "Debug"},
        {"@@all_files@@", "\"a.h\" \"src\\b.cpp\" \"readme.txt\" \"app.rc\""},
        {"@@header_files@@", "\"a.h\""},
        {"@@source_files@@", "\"src\\b.cpp\" \"app.rc\""},
        {"@@header_source_files@@", "\"a.h\" \"src\\b.cpp\" \"app.rc\""},
        {"no variables here", "no variables here"},
        {"@@unknown@@ @@file@@ @@Project_Name@@", "@@unknown@@ @@file@@ @@Project_Name@@"},
        {"a%%b%%{@@project_name@@}%%b%%c", "ac"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(variables.Translate(text), expected) << text;
    }
}

TEST_F(ProjectVariablesTest, UserInputIsAskedOncePerContext)
{
    int asked = 0;
    ProjectVariables variables(developer_);
    // The callback runs only when a text holds @@user_input@@, and at most once per instance, so
    // the second text reuses answer1.
    variables.SetUserInputCallback([&asked] { return "answer" + std::to_string(++asked); });
    EXPECT_EQ(variables.Translate("no input"), "no input");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(variables.Translate("-i @@user_input@@"), "-i answer1");
    EXPECT_EQ(variables.Translate("@@user_input@@\\dir"), "answer1\\dir");
    EXPECT_EQ(asked, 1);

    ProjectVariables another(developer_);
    another.SetUserInputCallback([&asked] { return "answer" + std::to_string(++asked); });
    // A new instance asks again.
    EXPECT_EQ(another.Translate("@@user_input@@"), "answer2");
}

TEST_F(ProjectVariablesTest, FileExistsOnlyWhenSet)
{
    ProjectVariables variables(developer_);
    // Until SetFile is called, @@file@@ is left as written.
    EXPECT_EQ(variables.Translate("open @@file@@"), "open @@file@@");
    variables.SetFile("C:\\x y\\a.c");
    EXPECT_EQ(variables.Translate("open @@file@@"), "open C:\\x y\\a.c");
}

TEST_F(ProjectVariablesTest, CachedValuesDoNotFollowTheProject)
{
    ProjectVariables variables(developer_);
    EXPECT_EQ(variables.Translate("@@project_name@@"), "Demo");
    developer_.GetProject().SetName("Renamed");
    // The name was taken on first use and stays, even after the project is renamed.
    EXPECT_EQ(variables.Translate("@@project_name@@"), "Demo");
    EXPECT_EQ(ProjectVariables(developer_).Translate("@@project_name@@"), "Renamed");
}

TEST_F(ProjectVariablesTest, VariableList)
{
    const auto& variables = ProjectVariables::GetVariables();
    // The list has twelve entries, with user input first.
    ASSERT_EQ(variables.size(), 12u);
    EXPECT_STREQ(variables[0].name, "@@user_input@@");
    EXPECT_STREQ(variables[2].description, "プロジェクト名");
}

}  // namespace
