// The program from the keyboard alone, with real key presses and no clicks:
// a new project, a file and a folder in it, a build, the settings opened
// from the menus and left with Escape, a file removed again; and the focus,
// which a build leaves where the user had it.

#include "nd_build_support.h"
#include "nd_e2e_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace RkDriver;
using namespace NdE2e;

const std::string kFolder = "鍵盤";
const std::string kProjectFile = kFolder + "\\鍵盤.nmp";

// The make tool double beside the program; x86 is the default project's
// platform.
const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n"
                              "MakeCommandPathX64=nmake.exe\r\n";

SessionOptions KeyboardOptions(std::string arguments)
{
    SessionOptions options = Options(kSettings, std::move(arguments));
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_ECHO_TARGET)};
    return options;
}

// Alt and the menu's letter, then the item's letter.
void ChooseByLetters(const Window& main, std::string_view menu, std::string_view item)
{
    PressKeys("Alt+" + std::string(menu));
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the menu");
    PressKeys(item);
}

// A dialog opened from the keyboard is left with Escape, and the focus goes
// back to the tree.
void OpenAndLeaveWithEscape(const Session& session, const Window& main, std::string_view menu, std::string_view item,
                            const std::string& title)
{
    ChooseByLetters(main, menu, item);
    const Window dialog = session.WaitForWindow({.className = "#32770", .text = title});
    WaitUntil([&] { return dialog.IsVisible(); }, title);
    PressKeys("Escape");
    WaitUntil([&] { return !dialog.Exists(); }, title + " to close");
    WaitUntil([&] { return Tree(main).GetWindow().HasFocus(); }, "the focus back on the tree");
}

// The dialog starts on Cancel; Tab goes round to the first edit and selects
// its text, which typing replaces.
void TabFromCancelToTheFirstEdit(const Window& dialog)
{
    WaitUntil([&] { return dialog.Wait({.className = "Button", .text = "キャンセル"}).HasFocus(); }, "Cancel");
    PressKeys("Tab");
    WaitUntil([&] { return dialog.Descendants({.className = "Edit"}).at(0).HasFocus(); }, "the first edit");
}

// Down from the root until the item is selected.
void SelectWithArrows(const Window& main, const std::vector<std::string>& path)
{
    PressKeys("Home");
    for (int press = 0; press < 8 && Tree(main).SelectedPath() != path; ++press) {
        PressKeys("Down");
        WaitForEarlierKeys(main);
    }
    ASSERT_EQ(Tree(main).SelectedPath(), path);
}

TEST(Keyboard, TheMainStepsWithKeysAlone)
{
    Session session(KeyboardOptions(""));
    const Window main = session.MainWindow();
    main.Activate();
    const TreeView tree = Tree(main);
    WaitUntil([&] { return tree.GetWindow().HasFocus(); }, "the focus on the tree at the start");

    // A new project: its file name, Tab, its folder, Enter; Enter says yes.
    PressKeys("Ctrl+N");
    const Window newProject = session.WaitForWindow({.className = "#32770", .text = "新規プロジェクト"});
    TabFromCancelToTheFirstEdit(newProject);
    TypeText("鍵盤");
    PressKeys("Tab");
    TypeText(session.PathOf(kFolder));
    PressKeys("Enter");
    const MessageDialog question = session.WaitForMessageBox("プロジェクト新規作成の確認");
    PressKeys("Enter");
    WaitUntil([&] { return !question.GetWindow().Exists(); }, "the question to close");
    WaitUntil([&] { return session.FileExists(kProjectFile); }, "the project file");
    WaitUntil([&] { return tree.Read().children.size() == 1; }, "the project's root");
    const std::string root = tree.Read().children.front().label;
    WaitUntil([&] { return tree.GetWindow().HasFocus(); }, "the focus back on the tree");

    // A new file from the project menu.
    PressKeys("Home");
    ChooseByLetters(main, "P", "N");
    const Window addFile = session.WaitForWindow({.className = "#32770", .text = "ファイルの追加"});
    TabFromCancelToTheFirstEdit(addFile);
    TypeText("main.c");
    SaveScreenshot(addFile, "keyboard_file_input_dialog");
    PressKeys("Enter");
    WaitUntil([&] { return tree.Read().Find({root, "main.c"}) != nullptr; }, "the new file");
    EXPECT_TRUE(session.FileExists(kFolder + "\\main.c"));

    // A folder from the project menu, renamed with F2.
    WaitUntil([&] { return tree.GetWindow().HasFocus(); }, "the focus back on the tree");
    PressKeys("Home");
    ChooseByLetters(main, "P", "F");
    WaitUntil([&] { return tree.SelectedPath() == std::vector<std::string>{root, "名称未設定"}; }, "the new folder");
    PressKeys("F2");
    tree.GetWindow().Wait({.className = "Edit"});
    TypeText("部品");
    PressKeys("Enter");
    WaitUntil([&] { return tree.Read().Find({root, "部品"}) != nullptr; }, "the renamed folder");

    // Make with F6: the Makefile names the file, the target is built.
    PressKeys("F6");
    WaitForEarlierKeys(main);
    WaitForResult(main, "Success");
    const std::string makefile = session.ReadFile(kFolder + "\\Debug\\Makefile");
    EXPECT_NE(makefile.find("main.obj"), std::string::npos) << makefile;
    EXPECT_TRUE(session.FileExists(kFolder + "\\Debug\\target.exe"));

    // The settings from the menus by their letters, left with Escape;
    // nothing is written.
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    OpenAndLeaveWithEscape(session, main, "T", "S", "環境設定");
    OpenAndLeaveWithEscape(session, main, "P", "P", "プロジェクト設定");
    EXPECT_EQ(session.ReadFile("NemvoDeveloper.ini"), settings);

    // Delete removes the file after its question, whose default is No:
    // Shift+Tab reaches Yes.
    SelectWithArrows(main, {root, "main.c"});
    PressKeys("Delete");
    const MessageDialog removal = session.WaitForMessageBox("削除確認");
    PressKeys("Shift+Tab");
    PressKeys("Enter");
    WaitUntil([&] { return !removal.GetWindow().Exists(); }, "the question to close");
    WaitUntil([&] { return tree.Read().Find({root, "main.c"}) == nullptr; }, "the file removed");

    PressKeys("Ctrl+S");
    WaitUntil([&] { return session.ReadFile(kProjectFile).find("部品") != std::string::npos; }, "the save");
    const std::string project = session.ReadFile(kProjectFile);
    EXPECT_NE(project.find("Element1=部品\t0\t0\r\n"), std::string::npos) << project;
    EXPECT_EQ(project.find("main.c"), std::string::npos) << project;
    EXPECT_EQ(project.find("Element2="), std::string::npos) << project;
    EXPECT_TRUE(session.FileExists(kFolder + "\\main.c")) << "removed from the project, not from the disk";
    EXPECT_EQ(session.Close(), 0u);
}

// The build's output does not take the focus: it stays on the tree, and in
// the output box where the user had clicked.
TEST(Keyboard, ABuildLeavesTheFocusWhereItWas)
{
    Session session(KeyboardOptions("hello\\hello.nmp"));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    main.Activate();
    const Window tree = Tree(main).GetWindow();
    WaitUntil([&] { return tree.HasFocus(); }, "the focus on the tree");

    for (const char* keys : {"F6", "F7"}) {
        SCOPED_TRACE(keys);
        // Once the key is handled the box holds the new build's output only.
        PressKeys(keys);
        WaitForEarlierKeys(main);
        WaitForResult(main, "Success");
        EXPECT_TRUE(tree.HasFocus());
    }

    const Window box = OutputBox(main);
    Click(box);
    WaitUntil([&] { return box.HasFocus(); }, "the focus in the output box");
    PressKeys("F6");
    WaitForEarlierKeys(main);
    WaitForResult(main, "Success");
    EXPECT_TRUE(box.HasFocus());
    EXPECT_EQ(session.Close(), 0u);
}

}  // namespace
