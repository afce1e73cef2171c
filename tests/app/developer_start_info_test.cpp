/*
 * Tests how Developer builds process start descriptions for the project's target and for external
 * programs. Keys of the form @@...@@ are replaced in the path, the arguments and the folder. The
 * fixture makes a project in a folder with a double-byte name, whose one structure builds
 * out\Debug\demo.exe, and supplies an asker that records each prompt and answers with numbered
 * text. Each case checks the resulting filename, arguments, folder and prompts, and that the
 * remaining fields keep the values of a default-constructed CreateInfo. Keys a start does not know
 * stay in the text literally.
 */
#include "developer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace NemvoDeveloper;

// A project in C:\work\表示 whose structure builds out\Debug\demo.exe.
class StartInfoTest : public ::testing::Test {
protected:
    StartInfoTest() : developer_(Settings("unused.ini"))
    {
        Project& project = developer_.GetProject();
        project.Reset("C:\\work\\表示\\demo.nmp");
        project.SetName("Demo");
        // The structure is owned by the project through the shared pointer; the raw pointer kept
        // here stays valid while the project holds it, so tests can change the structure's
        // argument and folder between starts.
        auto structure = std::make_shared<Project::Structure>();
        structure->OutputDirectoryName = "out\\Debug";
        structure->TargetName = "demo.exe";
        project.GetStructures().push_back(structure);
        structure_ = structure.get();
    }

    // Answers "answer1", "answer2", ... and keeps the prompts it was given.
    Developer::UserInputAsker Asker()
    {
        // The answer number comes from the count of prompts recorded so far, so it keeps counting
        // across askers until prompts_ is cleared: the third prompt in a test gets "answer3".
        return [this](const std::string& prompt) {
            prompts_.push_back(prompt);
            return "answer" + std::to_string(prompts_.size());
        };
    }

    Developer developer_;
    Project::Structure* structure_ = nullptr;
    std::vector<std::string> prompts_;
};

TEST_F(StartInfoTest, TargetTranslatesArgumentsAndFolderAndRunsBelowNormalPriority)
{
    // Holds the default values that the fields not under test must keep.
    const RkProcess::CreateInfo fresh;
    struct Case {
        const char* argument;
        const char* folder;
        const char* expectedArguments;
        const char* expectedFolder;
        std::vector<std::string> expectedPrompts;
    };
    // An empty folder becomes ".". @@output_folder_path@@ joins the project folder and
    // OutputDirectoryName. The prompt is the target name followed by "への入力". @@user_input@@ in
    // both argument and folder asks once, so both get "answer1". @@file@@ has no meaning for the
    // target and stays as written.
    const Case cases[] = {
        {"", "", "", ".", {}},
        {"-v @@project_name@@", "@@output_folder_path@@", "-v Demo", "C:\\work\\表示\\out\\Debug", {}},
        {"@@user_input@@ x", "C:\\t\\@@user_input@@", "answer1 x", "C:\\t\\answer1", {"demo.exeへの入力"}},
        {"@@file@@ @@unknown@@", "", "@@file@@ @@unknown@@", ".", {}},
    };
    for (const Case& c : cases) {
        // Clearing per case restarts the answers at "answer1".
        prompts_.clear();
        structure_->TargetArgument = c.argument;
        structure_->TargetCurrentDirectory = c.folder;
        const RkProcess::CreateInfo info = developer_.MakeTargetCreateInfo(Asker());
        EXPECT_EQ(info.filename, "C:\\work\\表示\\out\\Debug\\demo.exe") << c.argument;
        EXPECT_EQ(info.arguments, c.expectedArguments) << c.argument;
        EXPECT_EQ(info.currentDirectory, c.expectedFolder) << c.argument;
        EXPECT_EQ(prompts_, c.expectedPrompts) << c.argument;
        // 0x4000 is the Windows below-normal priority class; external programs keep the default
        // priority instead.
        EXPECT_EQ(info.priority, 0x4000u);
        EXPECT_EQ(info.showState, fresh.showState);
        EXPECT_EQ(info.searchPath, fresh.searchPath);
        EXPECT_FALSE(info.inheritHandles);
        EXPECT_FALSE(info.useStdHandles);
    }
}

TEST_F(StartInfoTest, ExternalProgramTranslatesPathArgumentsAndFolder)
{
    const RkProcess::CreateInfo fresh;
    struct Case {
        Settings::ExternalProgram program;
        const char* file;
        RkProcess::CreateInfo expected;
        std::vector<std::string> expectedPrompts;
    };
    const auto program = [](bool forOpenFile, const char* path, const char* argument, const char* folder,
                            bool useOutputEdit) {
        Settings::ExternalProgram p;
        p.Name = "道具";
        p.ForOpenFile = forOpenFile;
        p.Path = path;
        p.Argument = argument;
        p.CurrentDirectory = folder;
        p.UseOutputEdit = useOutputEdit;
        return p;
    };
    const auto expected = [](const char* filename, const char* arguments, const char* folder, int showState) {
        RkProcess::CreateInfo info(filename);
        info.arguments = arguments;
        info.currentDirectory = folder;
        info.showState = showState;
        return info;
    };
    // With no files in the project, @@all_files@@ becomes nothing, which leaves the trailing blank
    // in "-n x ". A program whose output goes to the output pane gets show state 0, the others 5.
    // @@output_folder_name@@ is only the last part of out\Debug.
    const Case cases[] = {
        // A program with output has no window of its own; an empty folder is our own.
        {program(false, "grep.exe", "-n x @@all_files@@", "", true), "", expected("grep.exe", "-n x ", ".", 0), {}},
        {program(false, "@@project_folder_path@@\\t.exe", "", "@@output_folder_name@@", false), "",
         expected("C:\\work\\表示\\t.exe", "", "Debug", 5), {}},
        // "@@file@@" only in a program for open files; there it may be empty.
        {program(false, "t.exe", "@@file@@", "", false), "C:\\a.c", expected("t.exe", "@@file@@", ".", 5), {}},
        {program(true, "t.exe", "\"@@file@@\"", "", false), "C:\\a.c", expected("t.exe", "\"C:\\a.c\"", ".", 5), {}},
        {program(true, "t.exe", "[@@file@@]", "", true), "", expected("t.exe", "[]", ".", 0), {}},
        // One answer for the path, the arguments and the folder.
        {program(false, "@@user_input@@.exe", "-o @@user_input@@", "C:\\@@user_input@@", false), "",
         expected("answer1.exe", "-o answer1", "C:\\answer1", 5), {"道具への入力"}},
    };
    for (const Case& c : cases) {
        prompts_.clear();
        // The third argument is the open file, used only when the program is marked ForOpenFile.
        const RkProcess::CreateInfo info = developer_.MakeExternalProgramCreateInfo(c.program, Asker(), c.file);
        const std::string what = c.program.Path + " " + c.program.Argument;
        EXPECT_EQ(info.filename, c.expected.filename) << what;
        EXPECT_EQ(info.arguments, c.expected.arguments) << what;
        EXPECT_EQ(info.currentDirectory, c.expected.currentDirectory) << what;
        EXPECT_EQ(info.showState, c.expected.showState) << what;
        EXPECT_EQ(prompts_, c.expectedPrompts) << what;
        // Unlike the target, external programs keep the default priority.
        EXPECT_EQ(info.priority, fresh.priority);
        EXPECT_EQ(info.searchPath, fresh.searchPath);
        EXPECT_FALSE(info.inheritHandles);
    }
}

// Each start has its own context: a second start asks again.
TEST_F(StartInfoTest, EachStartAsksAgain)
{
    Settings::ExternalProgram program;
    program.Name = "p";
    program.Path = "p.exe";
    program.Argument = "@@user_input@@";
    // prompts_ is not cleared here, so each new start continues the count: answer1, answer2, then
    // answer3 for the target.
    EXPECT_EQ(developer_.MakeExternalProgramCreateInfo(program, Asker(), "").arguments, "answer1");
    EXPECT_EQ(developer_.MakeExternalProgramCreateInfo(program, Asker(), "").arguments, "answer2");
    structure_->TargetArgument = "@@user_input@@";
    EXPECT_EQ(developer_.MakeTargetCreateInfo(Asker()).arguments, "answer3");
    EXPECT_EQ(prompts_, (std::vector<std::string>{"pへの入力", "pへの入力", "demo.exeへの入力"}));
}

}  // namespace
