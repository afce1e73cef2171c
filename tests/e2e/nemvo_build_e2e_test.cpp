// The window's build commands and NemvoBuild.exe on the same example
// project, one after the other: each console build must write the same
// Makefile, start the make tool with the same command line in the same
// folder and print what the window's compile-result tab shows.

#include "nd_build_support.h"
#include "nd_e2e_support.h"
#include "rk_os.h"
#include "rk_program_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace RkDriver;
using namespace NdE2e;

// Tool paths and environment values that the Makefile takes over.
constexpr const char* kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\n"
                                  "MakeCommandPathX86=nmake.exe\r\nCompilerPathX86=C:\\vc\\bin\\cl.exe\r\n"
                                  "ResourceCompilerPathX86=C:\\sdk\\rc.exe\r\n"
                                  "EnvironmentVariableIncludeX86=C:\\vc\\include;C:\\sdk\\表示\r\n"
                                  "EnvironmentVariableLibX86=C:\\vc\\lib\r\n";

// The seconds of a result line as "S".
std::string WithoutSeconds(const std::string& text)
{
    // Anchored with $, so only a result line at the very end of the text is changed. Example: "...
    // End. (1.25 sec)" becomes "... End. (S sec)".
    static const std::regex seconds(R"(End\. \(\d+\.\d\d sec\)$)");
    // Both the window's text and the console output go through this, so different build times do
    // not fail the comparison.
    return std::regex_replace(text, seconds, "End. (S sec)");
}

// The compile-result box's text once a build has ended and the commands
// are back.
std::string WaitForResult(const Window& main)
{
    const Window box = OutputBox(main);
    std::string text;
    WaitUntil(
        [&] {
            text = box.Text();
            // The text is complete only when it ends with the result line; kBuildTimeout allows
            // for the length of a build.
            return text.ends_with(" sec)");
        },
        "the result line", kBuildTimeout);
    // The make button comes back enabled only after the build has ended, so the next step cannot
    // start into a running one.
    WaitUntil([&] { return MainToolBar(main).Button(kMake).Enabled(); }, "the build commands back");
    return text;
}

TEST(NemvoBuild, BuildsAsTheWindowsCommandsDo)
{
    // The settings point the Makefile at the tool names and paths given above, and "tools" puts
    // the helper programs into the session.
    SessionOptions options = Options(kSettings, "hello\\hello.nmp");
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_ECHO_TARGET),
                     HostPath(RK_E2E_TOOL_NEMVOBUILD)};
    Session session(options);
    const Window main = OpenHello(session);
    RkTest::WriteBytes(session.PathOf("nmake-script.txt"), "line made\nwhen clean\nline cleaned\n");

    struct Step {
        const char* what;
        std::function<void()> inTheWindow;
        std::string options;
        std::string structure;
    };
    // Returns a callable that captures main by reference and keys by value, so a step can run it
    // later.
    const auto press = [&](const char* keys) {
        return [&main, keys] {
            main.Activate();
            PressKeys(keys);
        };
    };
    // Each step pairs a window action with the console options meant to do the same, and names the
    // structure whose output folder holds the Makefile.
    const Step steps[] = {
        {"make", press("F6"), "", "Debug"},
        {"rebuild", press("F7"), "-t rebuild", "Debug"},
        {"clean", press("F8"), "-t clean", "Debug"},
        {"compile",
         [&] {
             Click(Tree(main).ItemPoint({"hello", "src", "src\\hello.c"}));
             // A selected path of three items (project, folder, file) shows the source file is
             // selected, so F5 compiles that file.
             WaitUntil([&] { return Tree(main).SelectedPath().size() == 3; }, "the source file selected");
             press("F5")();
         },
         "-c src\\hello.c", "Debug"},
        {"make of another structure",
         [&] {
             // With Release selected, F6 builds that structure; the console needs "-s Release" for
             // the same effect.
             StructureSelector(main).Select("Release");
             press("F6")();
         },
         "-s Release", "Release"},
    };
    for (const Step& step : steps) {
        const std::string makefile = "hello\\" + step.structure + "\\Makefile";
        // Log lines written before this step; only the lines after them belong to the step.
        const size_t runs = LogLines(session, "nmake-log.txt").size();
        step.inTheWindow();
        WaitUntil([&] { return LogLines(session, "nmake-log.txt").size() > runs; }, step.what, kBuildTimeout);
        const std::string shown = WithoutSeconds(WaitForResult(main));
        const std::vector<std::string> afterWindow = LogLines(session, "nmake-log.txt");
        // The make runs that this window step added to the log.
        const std::vector<std::string> windowRuns(afterWindow.begin() + static_cast<long>(runs), afterWindow.end());
        const std::string windowMakefile = session.ReadFile(makefile);
        // Removing the Makefile makes the console run write it anew, so the comparison below
        // checks that it writes the same bytes.
        RkOs::Remove(session.PathOf(makefile));

        // Runs in the session folder with the same project path, relative to that folder.
        RkTest::ProgramRun console(session.PathOf("NemvoBuild.exe"),
                                   {.arguments = step.options + " hello\\hello.nmp", .folder = session.Folder()});
        EXPECT_EQ(console.WaitForExit(), 0u) << step.what << "\n" << console.Error();
        EXPECT_EQ(WithoutSeconds(console.Output()), shown) << step.what;
        EXPECT_EQ(console.Error(), "") << step.what;
        const std::vector<std::string> afterConsole = LogLines(session, "nmake-log.txt");
        // The lines the console run added must equal the lines the window step added.
        EXPECT_EQ(std::vector<std::string>(afterConsole.begin() + static_cast<long>(afterWindow.size()),
                                           afterConsole.end()),
                  windowRuns)
            << step.what;
        EXPECT_EQ(session.ReadFile(makefile), windowMakefile) << step.what;
    }
}

}  // namespace
