/*
 * Tests SquirrelVM, the program's script machine, built on a FakeScriptHost. With enabled false it
 * installs nothing, and its hooks, make entries and menus answer as if there were no script. With
 * true it gives scripts the Developer table, the registered classes and print routing. The machine
 * reads the host's settings and current structure when it is built, so each test changes the host
 * first and builds the machine after. Hooks, make-command entries and menus are read back from
 * what scripts stored, and many checks confirm the native stack is left empty.
 */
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
        // Adding the value to an empty string makes the script turn any value into text, so one
        // GetString reads it: target_kind comes back as "2". The pop restores the stack.
        vm.RunString("return \"\" + (" + expression + ");", true, "eval");
        const std::string value = vm.GetString();
        vm.GetNativeAPI().poptop();
        return value;
    }

    FakeScriptHost host_;
};

TEST(SquirrelVMScriptsTest, BuiltInScriptsAreTheSystemsOwn)
{
    // Pins the exact lengths of the built-in scripts; the loop below fixes their layout.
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
    // A disabled machine has neither the Developer table nor even the blob class, so both lookups
    // fail.
    EXPECT_THROW(vm.GetRootPath({"Developer"}), RkSquirrel::GetOperationException);
    EXPECT_THROW(vm.GetRootPath({"blob"}), RkSquirrel::GetOperationException);
}

// A structure without an extension script builds with a disabled machine:
// it answers as no script would.
TEST_F(SquirrelVMTest, DisabledMachineAnswersAsNoScript)
{
    SquirrelVM vm(host_, false);
    EXPECT_TRUE(vm.First());
    EXPECT_TRUE(vm.Last(false));
    EXPECT_TRUE(vm.BeforeCompile("Debug\\a.obj"));
    EXPECT_TRUE(vm.AfterCompile("Debug\\a.obj", 0));
    // As with no script, the compile and build hooks pass on a zero code and fail on the nonzero
    // codes tried here.
    EXPECT_FALSE(vm.AfterCompile("Debug\\a.obj", 2));
    EXPECT_TRUE(vm.BeforeBuild());
    EXPECT_FALSE(vm.AfterBuild(1));
    EXPECT_TRUE(vm.BeforeClean());
    EXPECT_TRUE(vm.AfterClean(0));
    EXPECT_TRUE(vm.GetMakeCommandEntries().empty());
    EXPECT_TRUE(vm.GetNormalMenuCommandMaker().empty());
    EXPECT_TRUE(vm.GetOpenFileMenuCommandMaker().empty());
    EXPECT_EQ(vm.GetNativeAPI().gettop(), 0);
}

TEST_F(SquirrelVMTest, MakefileOfAStructureWithoutScript)
{
    RkTest::TemporaryDirectory directory;
    FakeScriptHost host(directory / "p.nmp");
    host.GetDeveloper().GetProject().AddFile("main.c");
    SquirrelVM vm(host, false);
    host.GetDeveloper().CreateMakefile(&vm);
    const std::string makefile = RkTest::ReadBytes(host.GetDeveloper().GetMakefilePath());
    // The written file has \r\n line ends. Without a script both ADD lists are empty.
    EXPECT_NE(makefile.find("SRC1 = \"main.c\"\r\n"), std::string::npos);
    EXPECT_NE(makefile.find("\r\nADD_ALL = \r\n"), std::string::npos);
    EXPECT_NE(makefile.find("\r\nADD_CLEAN = \r\n"), std::string::npos);
}

// OutputEdit.instance() makes an instance without its native part; every
// native method of every class the interface registers refuses such an
// instance with a script error.
TEST_F(SquirrelVMTest, InstancesWithoutTheirNativePartAreRefused)
{
    SquirrelVM vm(host_, true);
    vm.SetPrintOutputEdit(&host_.Box(ScriptHost::kCompileResult));
    const char* const scripts[] = {
        "OutputEdit.instance().add_text(\"x\");",
        "OutputEdit.instance().clear();",
        "Developer.set_output_edit_of_print_output(OutputEdit.instance());",
    };
    for (const char* script : scripts) {
        try {
            Run(vm, script);
            ADD_FAILURE() << script;
        } catch (const RkSquirrel::RuntimeException& e) {
            // The refusal names OutputEdit for set_output_edit_of_print_output as well as for the
            // box's own methods.
            EXPECT_EQ(e.GetMessage(), "Argument is not Instance of OutputEdit class") << script;
        }
    }
    // A refused call leaves the print output as it was.
    EXPECT_EQ(vm.GetPrintOutputEdit(), &host_.Box(ScriptHost::kCompileResult));

    // Every function of every class, on a bare instance, with none to two
    // arguments: each call ends in a script error the script can catch.
    const std::string sweep =
        "local calls = 0; local refused = 0;"
        "foreach (c in [ Settings, Settings.ExternalProgram, Settings.ExternalProgramNative, Project,"
        "                Project.Structure, OutputEdit, MainTab, MakeCommandEntry, SubMenu ]) {"
        "  foreach (name, member in c) {"
        "    if (typeof member != \"function\" || name == \"constructor\") continue;"
        "    foreach (arguments in [ [ c.instance() ], [ c.instance(), \"x\" ], [ c.instance(), \"x\", \"y\" ] ]) {"
        "      calls++;"
        "      try { member.acall(arguments); } catch (e) { refused++; }"
        "    }"
        "  }"
        "}"
        "return calls + \":\" + refused;";
    vm.RunString(sweep, true, "sweep");
    // Each function is tried with three argument lists, so "6:6" means two non-constructor
    // functions were found across these classes and all six calls were refused.
    EXPECT_EQ(vm.GetString(), "6:6");
    vm.GetNativeAPI().poptop();
    // No refused call wrote to or cleared any box.
    for (const int box : {ScriptHost::kCompileResult, ScriptHost::kTargetOutput, ScriptHost::kExternalProgramOutput}) {
        EXPECT_EQ(host_.Box(box).Text(), "");
        EXPECT_EQ(host_.Box(box).Clears(), 0);
    }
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
    // Paths are derived from the project path: the directory "C:\work\demo", plus
    // OutputDirectoryName "Debug" for the output, Makefile and TargetName inside it. The non-ASCII
    // include path comes through unchanged. No hooks or extra commands are set, so they read as
    // null and 0.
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
        // The script wrote to its own copy, so the host's settings are unchanged.
        EXPECT_EQ(host_.GetDeveloper().GetSettings().EditorPath, "stored");
    }
    SquirrelVM vm(host_, true);
    host_.GetDeveloper().GetSettings().EditorPath = "later";
    // A change made after the machine was built is not seen; the machine still shows "stored".
    EXPECT_EQ(Evaluate(vm, "Developer.settings.editor_path"), "stored");
}

TEST_F(SquirrelVMTest, PrintGoesToThePrintOutput)
{
    SquirrelVM vm(host_, true);
    // Before a print output is set, print output is dropped.
    Run(vm, "print(\"dropped\");");
    vm.SetPrintOutputEdit(&host_.Box(ScriptHost::kCompileResult));
    Run(vm, "print(\"one\\ntwo\"); error(\"!\");");
    // print and error both go to the print box with no newline added, and "\n" becomes "\r\n".
    EXPECT_EQ(host_.Box(ScriptHost::kCompileResult).Text(), "one\r\ntwo!");

    Run(vm, "Developer.set_output_edit_of_print_output(Developer.main_tab.execute_edit); print(\"x\");");
    EXPECT_EQ(host_.Box(ScriptHost::kTargetOutput).Text(), "x");
    // Passing null turns printing off: "y" goes nowhere and the getter returns nullptr.
    Run(vm, "Developer.set_output_edit_of_print_output(null); print(\"y\");");
    EXPECT_EQ(host_.Box(ScriptHost::kTargetOutput).Text(), "x");
    EXPECT_EQ(vm.GetPrintOutputEdit(), nullptr);
}

TEST_F(SquirrelVMTest, PrintOutputMustBeAnOutputEdit)
{
    SquirrelVM vm(host_, true);
    vm.SetPrintOutputEdit(&host_.Box(ScriptHost::kCompileResult));
    try {
        // A SubMenu instance is refused, and so is a plain table; either way the print target
        // stays the compile-result box.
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
    // add_text appends with no separator and converts line ends. clear empties the box and counts
    // one clear.
    EXPECT_EQ(host_.Box(ScriptHost::kExternalProgramOutput).Text(), "a\r\nbc");
    Run(vm, "Developer.main_tab.external_program_edit.clear();");
    EXPECT_EQ(host_.Box(ScriptHost::kExternalProgramOutput).Text(), "");
    EXPECT_EQ(host_.Box(ScriptHost::kExternalProgramOutput).Clears(), 1);
}

TEST_F(SquirrelVMTest, ProjectVariablesWithUserInput)
{
    SquirrelVM vm(host_, true);
    host_.SetAnswer("42");
    // Two @@user_input@@ tokens cause a single prompt and share the answer. A string with no token
    // asks nothing, so the prompt count stays at 1.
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
    // system returns the Developer table and sends the command's output through the root print
    // function, which here writes to the print box.
    EXPECT_EQ(Evaluate(vm, "Developer.system(\"echo hello\") == Developer"), "true");
    EXPECT_EQ(host_.Box(ScriptHost::kCompileResult).Text(), "hello\r\n");

    // Once the script replaces the root print, the command's output goes to its chunks array and
    // the box keeps only the earlier text.
    Run(vm, "chunks <- []; print = function(text) { chunks.append(text); };"
            "Developer.system(\"echo caught\");");
    EXPECT_NE(Evaluate(vm, "chunks[0]").find("caught"), std::string::npos);
    EXPECT_EQ(host_.Box(ScriptHost::kCompileResult).Text(), "hello\r\n");
}

TEST_F(SquirrelVMTest, CurrentStructureMustBeInTheProject)
{
    FakeScriptHost host;
    auto stranger = std::make_shared<Project::Structure>();
    // The current structure is not one of the project's, so building an enabled machine throws
    // InternalException naming squirrel_vm.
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
    // Before any script runs, the defaults answer: BeforeBuild passes, AfterBuild fails on 2 and
    // passes on 0.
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
    // Only a returned false stopped a hook here; 0 from before_clean and no return value from
    // first both count as going on.
    EXPECT_TRUE(vm.BeforeClean());
    EXPECT_TRUE(vm.First());
    // The code reaches the script as -1294967296, which is 3000000000 - 4294967296, a wrap into a
    // signed 32-bit value.
    EXPECT_TRUE(vm.AfterBuild(3000000000u));
    EXPECT_EQ(Evaluate(vm, "seen"), "-1294967296");
    // before_compile returns true only because it was called with build_functions as this.
    EXPECT_TRUE(vm.BeforeCompile("Debug\\a.obj"));
    EXPECT_EQ(Evaluate(vm, "compiled"), "Debug\\a.obj");
    EXPECT_EQ(vm.GetNativeAPI().gettop(), 0);
}

TEST_F(SquirrelVMTest, HookSeenThroughTheProjectArray)
{
    SquirrelVM vm(host_, true);
    // structures[0] is the current structure, so a hook set through the project array is the one
    // Last calls: last(false) gives true.
    Run(vm, "Developer.project.structures[0].build_functions.last = function(ok) { return !ok; };");
    EXPECT_TRUE(vm.Last(false));
    EXPECT_FALSE(vm.Last(true));
}

TEST_F(SquirrelVMTest, HookErrors)
{
    SquirrelVM vm(host_, true);
    // A hook slot holding a string fails with ObjectTypeException, string against closure.
    Run(vm, "Developer.current_structure.build_functions.first = \"text\";");
    try {
        vm.First();
        FAIL();
    } catch (const RkSquirrel::ObjectTypeException& e) {
        EXPECT_EQ(e.GetActualType(), OT_STRING);
        EXPECT_EQ(e.GetRequiredType(), OT_CLOSURE);
    }
    Run(vm, "Developer.current_structure.build_functions.after_clean = function(code) { throw \"hook failed\"; };");
    // An error the hook throws comes out of AfterClean as a RuntimeException.
    EXPECT_THROW(vm.AfterClean(0), RkSquirrel::RuntimeException);
    // A current_structure without build_functions fails the lookup, and the exception names that
    // key.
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
    // Entries can be MakeCommandEntry instances or plain tables with the same fields, and are read
    // back in the order they were appended.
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

    // One entry missing its commands field makes the whole read fail, with the key named.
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
    // A project script run by DoFile puts its entry into the Makefile that CreateMakefile writes.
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

std::string Describe(const ExternalProgramMenu& entries, int depth = 0)
{
    std::string text;
    for (const ExternalProgramMenuEntry& entry : entries) {
        text += std::string(static_cast<size_t>(depth) * 2, ' ');
        switch (entry.kind) {
        case ExternalProgramMenuEntry::Kind::kSubMenu:
            // Here sub-menus are shown in square brackets and a program only by its name and
            // open-file flag.
            text += "[" + entry.label + "]\n" + Describe(entry.entries, depth + 1);
            break;
        case ExternalProgramMenuEntry::Kind::kProgram:
            text += entry.program.Name + (entry.program.ForOpenFile ? " (open file)" : "") + "\n";
            break;
        case ExternalProgramMenuEntry::Kind::kSeparator:
            text += "----\n";
            break;
        }
    }
    return text;
}

TEST_F(SquirrelVMTest, MenusFromSettingsAndScript)
{
    Settings& settings = host_.GetDeveloper().GetSettings();
    // Programs from the settings are split by ForOpenFile, in order: grep and diff go to the
    // normal menu, view to the open-file menu.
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

    // The appended SubMenu keeps a program flagged for open files inside the normal menu with its
    // flag. SubMenu.Separator becomes a separator, an empty sub-menu adds only its own row, and a
    // plain table becomes a program.
    Run(vm, "local a = Settings.ExternalProgram(\"a\"); a.for_open_file = true;"
            "Developer.external_program_menu_normal.items.append("
            "  SubMenu(\"Tools\", [ a, SubMenu.Separator, SubMenu(\"Empty\", []), SubMenu(\"Deep\", [ SubMenu(\"Deeper\", [ a ]) ]) ]));"
            "Developer.external_program_menu_normal.items.append({ name = \"t\", path = \"t.exe\", argument = \"\","
            "  current_directory = \"\", for_open_file = false, use_output_edit = true, use_input_dialog = false });");
    EXPECT_EQ(Describe(vm.GetNormalMenuCommandMaker()),
              "grep\ndiff\n[Tools]\n  a (open file)\n  ----\n  [Empty]\n  [Deep]\n    [Deeper]\n      a (open file)\nt\n");
    const ExternalProgramMenu entries = vm.GetNormalMenuCommandMaker();
    // The order is grep 0, diff 1, Tools 2, so index 3 is the program made from the table.
    ASSERT_EQ(entries[0].kind, ExternalProgramMenuEntry::Kind::kProgram);
    EXPECT_EQ(entries[0].program.Path, "C:\\bin\\grep.exe");
    EXPECT_TRUE(entries[3].program.UseOutputEdit);
}

// Reading a menu back must end: a sub-menu inside itself, however far down,
// and menus nested too deep are script errors.
TEST_F(SquirrelVMTest, MenusThatNeverEndAreScriptErrors)
{
    // The cases are a sub-menu directly inside itself, a cycle through a nested level, and a chain
    // of 100000 nested sub-menus.
    const std::pair<const char*, const char*> cases[] = {
        {"local m = SubMenu(\"x\", []); m.items.append(m); Developer.external_program_menu_normal.items.append(m);",
         "SubMenu contains itself"},
        {"local a = SubMenu(\"a\", []); local b = SubMenu(\"b\", [ SubMenu(\"c\", [ a ]) ]); a.items.append(b);"
         "Developer.external_program_menu_normal.items.append(a);",
         "SubMenu contains itself"},
        {"local m = Developer.external_program_menu_normal; for (local i = 0; i < 100000; ++i) {"
         "  local inner = SubMenu(\"n\", []); m.items.append(inner); m = inner; }",
         "SubMenu nesting is too deep"},
    };
    for (const auto& [script, message] : cases) {
        SquirrelVM vm(host_, true);
        Run(vm, script);
        try {
            vm.GetNormalMenuCommandMaker();
            ADD_FAILURE() << script;
        } catch (const RkSquirrel::RuntimeException& e) {
            EXPECT_EQ(e.GetMessage(), message) << script;
        }
        // Both errors leave the stack empty, even from deep inside the menu.
        EXPECT_EQ(vm.GetNativeAPI().gettop(), 0);
    }
}

TEST_F(SquirrelVMTest, MenusMayNestUpToTheLimit)
{
    SquirrelVM vm(host_, true);
    // Each level holds the shared program first and the next level last. One program at every
    // level is accepted; only a sub-menu inside itself is refused.
    Run(vm, "local m = Developer.external_program_menu_normal; local shared = Settings.ExternalProgram(\"p\");"
            "for (local i = 0; i < " + std::to_string(SquirrelVM::kMaxMenuDepth) + "; ++i) {"
            "  local inner = SubMenu(\"n\" + i, [ shared ]); m.items.append(inner); m = inner; }");
    const ExternalProgramMenu menu = vm.GetNormalMenuCommandMaker();
    int depth = 0;
    for (const ExternalProgramMenu* level = &menu;
         !level->empty() && level->back().kind == ExternalProgramMenuEntry::Kind::kSubMenu;
         level = &level->back().entries) {
        ++depth;
    }
    // Following the last entry down counts exactly kMaxMenuDepth nested levels, so that depth is
    // accepted.
    EXPECT_EQ(depth, SquirrelVM::kMaxMenuDepth);
}

}  // namespace
