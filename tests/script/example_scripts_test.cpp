// The example scripts of docs/scripting.md, run through the real script
// machine as the program runs them, and the document checked to show each
// of them as it is on disk.

#include "squirrel_vm.h"

#include "fake_script_host.h"
#include "makefile.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;
using NemvoDeveloper::Test::FakeScriptHost;

std::string ExamplePath(const std::string& name)
{
    return RkTest::SourcePath("examples/scripts/" + name);
}

// A project script as a build command loads it: print output into the
// compile-result box, then the file.
void LoadProjectScript(SquirrelVM& vm, FakeScriptHost& host, const std::string& name)
{
    vm.SetPrintOutputEdit(&host.Box(ScriptHost::kCompileResult));
    vm.DoFile(ExamplePath(name), false);
}

TEST(ExampleScriptsTest, StopBuildHookStopsExactlyAReleaseThatDefinesDebug)
{
    struct Case {
        const char* structure;
        std::vector<std::string> defines;
        const char* objection;  // the define the hook reports, or null when the build goes on
    };
    const Case cases[] = {
        {"Release", {"NDEBUG", "_DEBUG"}, "_DEBUG"},
        {"Release x64", {"WIN32", "_DEBUG=1"}, "_DEBUG=1"},
        {"Release", {"NDEBUG", "_DEBUGGER", "MY_DEBUG"}, nullptr},
        {"Release", {}, nullptr},
        {"Debug", {"_DEBUG"}, nullptr},
        {"release", {"_DEBUG"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.structure) + " " + (c.objection ? c.objection : "(builds)"));
        FakeScriptHost host;
        Project::Structure& structure = host.GetDeveloper().GetCurrentStructure();
        structure.Name = c.structure;
        structure.Define = c.defines;
        SquirrelVM vm(host, true);
        LoadProjectScript(vm, host, "stop_build_hook.nut");

        const bool builds = c.objection == nullptr;
        EXPECT_EQ(vm.BeforeBuild(), builds);
        EXPECT_EQ(vm.BeforeCompile("Release\\src\\main.obj"), builds);
        const std::string message = builds ? std::string()
                                           : "stop_build_hook.nut: the release structure \"" + std::string(c.structure) +
                                                 "\" defines " + c.objection + "; remove it in the project settings.\r\n";
        EXPECT_EQ(host.Box(ScriptHost::kCompileResult).Text(), message + message);

        // The hooks the script leaves alone keep their defaults.
        EXPECT_TRUE(vm.First());
        EXPECT_TRUE(vm.Last(false));
        EXPECT_TRUE(vm.BeforeClean());
        EXPECT_TRUE(vm.AfterBuild(0));
        EXPECT_FALSE(vm.AfterBuild(2));
        EXPECT_FALSE(vm.AfterCompile("Release\\src\\main.obj", 1));
    }
}

std::string Describe(const MakeCommandEntry& entry)
{
    std::string text = entry.target + (entry.includedInBuild ? " [build]" : "") +
                       (entry.includedInClean ? " [clean]" : "") + "\n  depends:";
    for (const std::string& depend : entry.depends) {
        text += " <" + depend + ">";
    }
    for (const std::string& command : entry.commands) {
        text += "\n  <" + command + ">";
    }
    return text;
}

TEST(ExampleScriptsTest, ExtraMakeTargetCopiesDataFilesOnBuildAndDeletesThemOnClean)
{
    for (const std::string output : {"Debug", "out\\Release"}) {
        SCOPED_TRACE(output);
        FakeScriptHost host;
        Project::Structure& structure = host.GetDeveloper().GetCurrentStructure();
        structure.OutputDirectoryName = output;
        SquirrelVM vm(host, true);
        LoadProjectScript(vm, host, "extra_make_target.nut");

        const std::vector<MakeCommandEntry> entries = vm.GetMakeCommandEntries();
        ASSERT_EQ(entries.size(), 3u);
        const std::string expected[] = {
            output + "\\settings.ini [build]\n  depends: <data\\settings.ini>\n  <copy /y data\\settings.ini " + output + ">",
            output + "\\messages.txt [build]\n  depends: <data\\messages.txt>\n  <copy /y data\\messages.txt " + output + ">",
            "remove_data_files [clean]\n  depends:\n  <-del " + output + "\\settings.ini>\n  <-del " + output +
                "\\messages.txt>",
        };
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(Describe(entries[i]), expected[i]);
        }

        // The Makefile makes the copies a dependency of the target and the
        // removal one of clean; each target gets its rule.
        Developer& developer = host.GetDeveloper();
        const std::string makefile = ComposeMakefile(developer.GetProject(), structure,
                                                     developer.GetCurrentCompiler(), entries)
                                         .text;
        const std::string lines[] = {
            "\nADD1 = " + output + "\\settings.ini\n",
            "\nADD2 = " + output + "\\messages.txt\n",
            "\nADD3 = remove_data_files\n",
            "\nADD_ALL =  $(ADD1)  $(ADD2) \n",
            "\nADD_CLEAN =  $(ADD3) \n",
            "\n$(TARGET) : env_set $(PCH_OBJ) $(OBJ_ALL) $(LIB_ALL) $(ADD_ALL)\n",
            "\nclean : $(ADD_CLEAN)\n",
            "\n$(ADD1) ::  data\\settings.ini \n  copy /y data\\settings.ini " + output + "\n",
            "\n$(ADD2) ::  data\\messages.txt \n  copy /y data\\messages.txt " + output + "\n",
            "\n$(ADD3) :: \n  -del " + output + "\\settings.ini\n  -del " + output + "\\messages.txt\n",
        };
        for (const std::string& line : lines) {
            EXPECT_NE(makefile.find(line), std::string::npos) << line << "\n--- in ---\n" << makefile;
        }
    }
}

// One line per entry, nested entries indented: a program with its whole
// record, a sub-menu with its label, a separator as dashes.
std::string Describe(const ExternalProgramMenu& menu, int depth = 0)
{
    std::string text;
    for (const ExternalProgramMenuEntry& entry : menu) {
        text += std::string(static_cast<size_t>(depth) * 2, ' ');
        if (entry.kind == ExternalProgramMenuEntry::Kind::kSeparator) {
            text += "----\n";
        } else if (entry.kind == ExternalProgramMenuEntry::Kind::kSubMenu) {
            text += "<" + entry.label + ">\n" + Describe(entry.entries, depth + 1);
        } else {
            const Settings::ExternalProgram& p = entry.program;
            text += p.Name + " = " + p.Path + " | " + p.Argument + " | " + p.CurrentDirectory +
                    (p.ForOpenFile ? " | file" : "") + (p.UseOutputEdit ? " | output" : "") +
                    (p.UseInputDialog ? " | input" : "") + "\n";
        }
    }
    return text;
}

TEST(ExampleScriptsTest, ExternalProgramMenuNestsSubMenusAndSeparators)
{
    const std::string git = "C:\\Program Files\\Git\\cmd\\git.exe";
    const std::string cwd = "@@project_folder_path@@";
    const std::string added = "<Git>\n"
                              "  status = " + git + " | status | " + cwd + " | output\n"
                              "  log = " + git + " | log -20 --oneline | " + cwd + " | output\n"
                              "  ----\n"
                              "  <Stash>\n"
                              "    save = " + git + " | stash | " + cwd + " | output\n"
                              "    pop = " + git + " | stash pop | " + cwd + " | output\n"
                              "<Search>\n"
                              "  findstr = findstr.exe | /s /n \"@@user_input@@\" *.cpp *.h | " + cwd + " | output\n";
    const std::string view = "<View>\n"
                             "  Notepad = notepad.exe | \"@@file@@\" | " + cwd + " | file\n"
                             "  Git log of the file = " + git + " | log --oneline -- \"@@file@@\" | " + cwd + " | file\n";

    struct Case {
        std::vector<Settings::ExternalProgram> settings;
        std::string normal;
        std::string openFile;
    };
    Settings::ExternalProgram explorer;
    explorer.Name = "Explorer";
    explorer.Path = "explorer.exe";
    explorer.Argument = "@@project_folder_path@@";
    Settings::ExternalProgram hex;
    hex.Name = "Hex";
    hex.Path = "C:\\bin\\hex.exe";
    hex.ForOpenFile = true;
    hex.UseInputDialog = true;
    const Case cases[] = {
        // Without programs in the settings the menu starts with the sub-menus.
        {{}, added, view},
        {{explorer, hex},
         "Explorer = explorer.exe | @@project_folder_path@@ | \n----\n" + added,
         "Hex = C:\\bin\\hex.exe |  |  | file | input\n" + view},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.size());
        FakeScriptHost host;
        host.GetDeveloper().GetSettings().ExternalPrograms = c.settings;
        SquirrelVM vm(host, true);
        vm.DoFile(ExamplePath("external_program_menu.nut"), false);
        EXPECT_EQ(Describe(vm.GetNormalMenuCommandMaker()), c.normal);
        EXPECT_EQ(Describe(vm.GetOpenFileMenuCommandMaker()), c.openFile);
    }
}

TEST(ExampleScriptsTest, TheReferenceShowsEachExampleAsItIs)
{
    const std::string reference = RkTest::ReadBytes(RkTest::SourcePath("docs/scripting.md"));
    for (const char* name : {"stop_build_hook.nut", "extra_make_target.nut", "external_program_menu.nut"}) {
        const std::string script = RkTest::ReadBytes(ExamplePath(name));
        ASSERT_FALSE(script.empty()) << name;
        EXPECT_NE(reference.find("```squirrel\n" + script + "```\n"), std::string::npos)
            << name << " differs from its copy in docs/scripting.md";
    }
}

}  // namespace
