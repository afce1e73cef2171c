#include "squirrel_vm.h"

#include "exception.h"
#include "fake_script_host.h"
#include "rk_test_support.h"
#include "squirrel_vm_scripts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace NemvoDeveloper;
using NemvoDeveloper::Test::FakeScriptHost;

class SquirrelVMTest : public ::testing::Test {
protected:
    void Run(SquirrelVM& vm, const std::string& script) { vm.RunString(script, false, "user.nut"); }


    // The value of a script expression, as a string.
    std::string Evaluate(SquirrelVM& vm, const std::string& expression)
    {
        vm.RunString("return \"\" + (" + expression + ");", true, "eval");
        const std::string value = vm.GetString();
        vm.GetNativeAPI().poptop();
        return value;
    }

    FakeScriptHost host_;
};

TEST(SquirrelVMScriptsTest, BuiltInScriptsAreTheSystemsOwn)
{
    EXPECT_EQ(std::strlen(kMakeCommandEntryScript), 347u);
    EXPECT_EQ(std::strlen(kSubMenuScript), 160u);
    EXPECT_EQ(std::strlen(kExternalProgramMenuScript), 394u);
    for (const char* script : {kMakeCommandEntryScript, kSubMenuScript, kExternalProgramMenuScript}) {
        const std::string text = script;
        EXPECT_EQ(text.front(), '\n');
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.find('\t'), std::string::npos);
        EXPECT_EQ(text.find(" \n"), std::string::npos);
    }
}

TEST_F(SquirrelVMTest, DisabledMachineHasNothingInstalled)
{
    SquirrelVM vm(host_, false);
    EXPECT_FALSE(vm.IsEnabled());
    EXPECT_THROW(vm.GetRootPath({"Developer"}), RkSquirrel::GetOperationException);
    EXPECT_THROW(vm.GetRootPath({"blob"}), RkSquirrel::GetOperationException);
}

TEST_F(SquirrelVMTest, DeveloperTableShowsTheEnvironment)
{
    host_.GetDeveloper().GetSettings().EditorPath = "C:\\ed.exe";
    host_.GetDeveloper().GetSettings().GetCompiler(Platform::X64).CompilerPath = "C:\\vc\\cl.exe";
    Project::Structure& structure = host_.GetDeveloper().GetCurrentStructure();
    structure.IncludePath = {"inc", "表示"};
    structure.NoWarning = {4996};
    structure.TargetKind = Project::TargetKind::DynamicLinkLibrary;
    SquirrelVM vm(host_, true);
    const std::pair<const char*, const char*> cases[] = {
        {"Developer.project_path", "C:\\work\\demo\\demo.nmp"},
        {"Developer.project_directory_path", "C:\\work\\demo"},
        {"Developer.output_directory_path", "C:\\work\\demo\\Debug"},
        {"Developer.makefile_path", "C:\\work\\demo\\Debug\\Makefile"},
        {"Developer.target_file_path", "C:\\work\\demo\\Debug\\demo.exe"},
        {"Developer.settings.editor_path", "C:\\ed.exe"},
        {"Developer.settings.compiler_x64.compiler_path", "C:\\vc\\cl.exe"},
        {"Developer.project.name", "Demo"},
        {"Developer.current_structure.name", "Debug"},
        {"Developer.current_structure.include_paths[1]", "表示"},
        {"Developer.current_structure.no_warnings[0]", "4996"},
        {"Developer.current_structure.target_kind", "2"},
        {"Developer.current_structure.target_kind == Project.TargetKind.DynamicLinkLibrary", "true"},
        {"Developer.Platform.X64", "1"},
        {"Developer.current_structure.build_functions.before_build == null", "true"},
        {"Developer.current_structure.additional_make_commands.len()", "0"},
        {"Developer.current_structure == Developer.project.structures[0]", "true"},
        {"Developer.main_tab.compiler_edit instanceof OutputEdit", "true"},
        {"typeof blob", "class"},
        {"typeof regexp", "class"},
    };
    for (const auto& [expression, expected] : cases) {
        EXPECT_EQ(Evaluate(vm, expression), expected) << expression;
    }
}

TEST_F(SquirrelVMTest, TheScriptSeesASnapshot)
{
    host_.GetDeveloper().GetSettings().EditorPath = "stored";
    {
        SquirrelVM vm(host_, true);
        Run(vm, "Developer.settings.editor_path = \"changed\";");
        EXPECT_EQ(host_.GetDeveloper().GetSettings().EditorPath, "stored");
    }
    SquirrelVM vm(host_, true);
    host_.GetDeveloper().GetSettings().EditorPath = "later";
    EXPECT_EQ(Evaluate(vm, "Developer.settings.editor_path"), "stored");
}

TEST_F(SquirrelVMTest, PrintGoesToThePrintOutput)
{
    SquirrelVM vm(host_, true);
    Run(vm, "print(\"dropped\");");
    vm.SetPrintOutputEdit(&host_.Box(ScriptHost::kCompileResult));
    Run(vm, "print(\"one\\ntwo\"); error(\"!\");");
    EXPECT_EQ(host_.Box(ScriptHost::kCompileResult).Text(), "one\r\ntwo!");

    Run(vm, "Developer.set_output_edit_of_print_output(Developer.main_tab.execute_edit); print(\"x\");");
    EXPECT_EQ(host_.Box(ScriptHost::kTargetOutput).Text(), "x");
    Run(vm, "Developer.set_output_edit_of_print_output(null); print(\"y\");");
    EXPECT_EQ(host_.Box(ScriptHost::kTargetOutput).Text(), "x");
    EXPECT_EQ(vm.GetPrintOutputEdit(), nullptr);
}

TEST_F(SquirrelVMTest, PrintOutputMustBeAnOutputEdit)
{
    SquirrelVM vm(host_, true);
    vm.SetPrintOutputEdit(&host_.Box(ScriptHost::kCompileResult));
    try {
        Run(vm, "Developer.set_output_edit_of_print_output(SubMenu(\"x\", []));");
        FAIL();
    } catch (const RkSquirrel::RuntimeException& e) {
        EXPECT_EQ(e.GetMessage(), "Argument is not Instance of OutputEdit class");
    }
    EXPECT_THROW(Run(vm, "Developer.set_output_edit_of_print_output({});"), RkSquirrel::RuntimeException);
    EXPECT_EQ(vm.GetPrintOutputEdit(), &host_.Box(ScriptHost::kCompileResult));
}

TEST_F(SquirrelVMTest, OutputEditMethods)
{
    SquirrelVM vm(host_, true);
    Run(vm, "local box = Developer.main_tab.external_program_edit; box.add_text(\"a\\nb\"); box.add_text(\"c\");");
    EXPECT_EQ(host_.Box(ScriptHost::kExternalProgramOutput).Text(), "a\r\nbc");
    Run(vm, "Developer.main_tab.external_program_edit.clear();");
    EXPECT_EQ(host_.Box(ScriptHost::kExternalProgramOutput).Text(), "");
    EXPECT_EQ(host_.Box(ScriptHost::kExternalProgramOutput).Clears(), 1);
}

TEST_F(SquirrelVMTest, ProjectVariablesWithUserInput)
{
    SquirrelVM vm(host_, true);
    host_.SetAnswer("42");
    EXPECT_EQ(Evaluate(vm, "Developer.project_variables_translate(\"@@project_name@@ @@user_input@@ @@user_input@@\")"),
              "Demo 42 42");
    EXPECT_EQ(host_.Prompts(), std::vector<std::string>{"スクリプトへの入力"});
    EXPECT_EQ(Evaluate(vm, "Developer.project_variables_translate(\"plain\")"), "plain");
    EXPECT_EQ(host_.Prompts().size(), 1u);
}

TEST_F(SquirrelVMTest, SystemPrintsTheOutputThroughTheRootPrint)
{
    SquirrelVM vm(host_, true);
    vm.SetPrintOutputEdit(&host_.Box(ScriptHost::kCompileResult));
    EXPECT_EQ(Evaluate(vm, "Developer.system(\"echo hello\") == Developer"), "true");
    EXPECT_EQ(host_.Box(ScriptHost::kCompileResult).Text(), "hello\r\n");

    Run(vm, "chunks <- []; print = function(text) { chunks.append(text); };"
            "Developer.system(\"echo caught\");");
    EXPECT_NE(Evaluate(vm, "chunks[0]").find("caught"), std::string::npos);
    EXPECT_EQ(host_.Box(ScriptHost::kCompileResult).Text(), "hello\r\n");
}

TEST_F(SquirrelVMTest, CurrentStructureMustBeInTheProject)
{
    FakeScriptHost host;
    auto stranger = std::make_shared<Project::Structure>();
    host.GetDeveloper().SetCurrentStructure(stranger.get());
    try {
        SquirrelVM vm(host, true);
        FAIL();
    } catch (const InternalException& e) {
        EXPECT_STREQ(e.GetFileName(), "squirrel_vm");
        EXPECT_EQ(e.GetLine(), 752);
    }
}

// --- build hooks ---

TEST_F(SquirrelVMTest, HookResults)
{
    SquirrelVM vm(host_, true);
    EXPECT_TRUE(vm.BeforeBuild());
    EXPECT_FALSE(vm.AfterBuild(2));
    EXPECT_TRUE(vm.AfterBuild(0));
    Run(vm, "local f = Developer.current_structure.build_functions;"
            "f.before_build = function() { return false; };"
            "f.before_clean = function() { return 0; };"
            "f.first = function() {};"
            "f.after_build = function(code) { ::seen <- code; return true; };"
            "f.before_compile = function(path) { ::compiled <- path; return this == Developer.current_structure.build_functions; };");
    EXPECT_FALSE(vm.BeforeBuild());
    EXPECT_TRUE(vm.BeforeClean());
    EXPECT_TRUE(vm.First());
    EXPECT_TRUE(vm.AfterBuild(3000000000u));
    EXPECT_EQ(Evaluate(vm, "seen"), "-1294967296");
    EXPECT_TRUE(vm.BeforeCompile("Debug\\a.obj"));
    EXPECT_EQ(Evaluate(vm, "compiled"), "Debug\\a.obj");
    EXPECT_EQ(vm.GetNativeAPI().gettop(), 0);
}

TEST_F(SquirrelVMTest, HookSeenThroughTheProjectArray)
{
    SquirrelVM vm(host_, true);
    Run(vm, "Developer.project.structures[0].build_functions.last = function(ok) { return !ok; };");
    EXPECT_TRUE(vm.Last(false));
    EXPECT_FALSE(vm.Last(true));
}

TEST_F(SquirrelVMTest, HookErrors)
{
    SquirrelVM vm(host_, true);
    Run(vm, "Developer.current_structure.build_functions.first = \"text\";");
    try {
        vm.First();
        FAIL();
    } catch (const RkSquirrel::ObjectTypeException& e) {
        EXPECT_EQ(e.GetActualType(), OT_STRING);
        EXPECT_EQ(e.GetRequiredType(), OT_CLOSURE);
    }
    Run(vm, "Developer.current_structure.build_functions.after_clean = function(code) { throw \"hook failed\"; };");
    EXPECT_THROW(vm.AfterClean(0), RkSquirrel::RuntimeException);
    Run(vm, "Developer.current_structure = {};");
    try {
        vm.BeforeBuild();
        FAIL();
    } catch (const RkSquirrel::GetOperationException& e) {
        EXPECT_EQ(e.GetKeyText(), "string : build_functions");
    }
    EXPECT_EQ(vm.GetNativeAPI().gettop(), 0);
}

// --- make commands ---

TEST_F(SquirrelVMTest, MakeCommandEntries)
{
    SquirrelVM vm(host_, true);
    EXPECT_TRUE(vm.GetMakeCommandEntries().empty());
    Run(vm, "local e = MakeCommandEntry(\"gen.h\"); e.included_in_build = true; e.depends.append(\"gen.txt\");"
            "e.commands.extend([\"python gen.py\", \"echo done\"]);"
            "Developer.current_structure.additional_make_commands.append(e);"
            "Developer.current_structure.additional_make_commands.append({ target = \"docs\","
            "  included_in_build = false, included_in_clean = true, depends = [], commands = [\"doxygen\"] });");
    const std::vector<MakeCommandEntry> entries = vm.GetMakeCommandEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].target, "gen.h");
    EXPECT_TRUE(entries[0].includedInBuild);
    EXPECT_FALSE(entries[0].includedInClean);
    EXPECT_EQ(entries[0].depends, std::vector<std::string>{"gen.txt"});
    EXPECT_EQ(entries[0].commands, (std::vector<std::string>{"python gen.py", "echo done"}));
    EXPECT_EQ(entries[1].target, "docs");
    EXPECT_TRUE(entries[1].includedInClean);

    Run(vm, "Developer.current_structure.additional_make_commands.append({ target = \"x\","
            "  included_in_build = false, included_in_clean = false, depends = [] });");
    try {
        vm.GetMakeCommandEntries();
        FAIL();
    } catch (const RkSquirrel::GetOperationException& e) {
        EXPECT_EQ(e.GetKeyText(), "string : commands");
    }
    EXPECT_EQ(vm.GetNativeAPI().gettop(), 0);
}

TEST_F(SquirrelVMTest, MakefileTakesTheExtraCommandsOfARealProjectScript)
{
    RkTest::TemporaryDirectory directory;
    FakeScriptHost host(directory / "p.nmp");
    const std::string script = directory / "project.nut";
    RkTest::WriteBytes(script, "local e = MakeCommandEntry(\"version.h\");\n"
                               "e.included_in_build = true;\n"
                               "e.depends = [\"version.txt\"];\n"
                               "e.commands = [\"makeversion version.txt\"];\n"
                               "Developer.current_structure.additional_make_commands.append(e);\n");
    SquirrelVM vm(host, true);
    vm.DoFile(script, false);
    host.GetDeveloper().CreateMakefile(&vm);
    const std::string makefile = RkTest::ReadBytes(host.GetDeveloper().GetMakefilePath());
    EXPECT_NE(makefile.find("\r\nADD1 = version.h\r\n"), std::string::npos);
    EXPECT_NE(makefile.find("ADD_ALL =  $(ADD1) \r\n"), std::string::npos);
    EXPECT_NE(makefile.find("$(ADD1) ::  version.txt \r\n  makeversion version.txt\r\n"), std::string::npos);
}

// --- menus ---

std::string Describe(const MenuElementList& elements, int depth = 0)
{
    std::string text;
    for (const auto& element : elements) {
        text += std::string(static_cast<size_t>(depth) * 2, ' ');
        if (auto* subMenu = dynamic_cast<RkSubMenuCommandMakerElements::SubMenu*>(element.get())) {
            text += "[" + subMenu->GetLabel() + "]\n" + Describe(subMenu->GetChildren(), depth + 1);
        } else if (auto* item = dynamic_cast<ExternalProgramItem*>(element.get())) {
            text += item->GetName() + (item->GetProgram().ForOpenFile ? " (open file)" : "") + "\n";
        } else {
            text += "----\n";
        }
    }
    return text;
}

TEST_F(SquirrelVMTest, MenusFromSettingsAndScript)
{
    Settings& settings = host_.GetDeveloper().GetSettings();
    for (const auto& [name, forOpenFile] : {std::pair{"grep", false}, std::pair{"view", true}, std::pair{"diff", false}}) {
        Settings::ExternalProgram program;
        program.Name = name;
        program.ForOpenFile = forOpenFile;
        program.Path = std::string("C:\\bin\\") + name + ".exe";
        settings.ExternalPrograms.push_back(program);
    }
    SquirrelVM vm(host_, true);
    EXPECT_EQ(Describe(vm.GetNormalMenuCommandMaker()), "grep\ndiff\n");
    EXPECT_EQ(Describe(vm.GetOpenFileMenuCommandMaker()), "view (open file)\n");

    Run(vm, "local a = Settings.ExternalProgram(\"a\"); a.for_open_file = true;"
            "Developer.external_program_menu_normal.items.append("
            "  SubMenu(\"Tools\", [ a, SubMenu.Separator, SubMenu(\"Empty\", []), SubMenu(\"Deep\", [ SubMenu(\"Deeper\", [ a ]) ]) ]));"
            "Developer.external_program_menu_normal.items.append({ name = \"t\", path = \"t.exe\", argument = \"\","
            "  current_directory = \"\", for_open_file = false, use_output_edit = true, use_input_dialog = false });");
    EXPECT_EQ(Describe(vm.GetNormalMenuCommandMaker()),
              "grep\ndiff\n[Tools]\n  a (open file)\n  ----\n  [Empty]\n  [Deep]\n    [Deeper]\n      a (open file)\nt\n");
    const auto elements = vm.GetNormalMenuCommandMaker();
    const auto* grep = dynamic_cast<const ExternalProgramItem*>(elements[0].get());
    ASSERT_NE(grep, nullptr);
    EXPECT_EQ(grep->GetProgram().Path, "C:\\bin\\grep.exe");
    EXPECT_TRUE(dynamic_cast<const ExternalProgramItem*>(elements[3].get())->GetProgram().UseOutputEdit);
}

}  // namespace
