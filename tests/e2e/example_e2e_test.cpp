// An end-to-end test as the tests of the real program are written: the
// program in a folder of its own with its own settings file, started with
// a command line, used through its menus, keys, mouse and dialogs, checked
// by what it shows and the files it leaves. It drives the driver's test
// program; the real program's tests name their program the same way.

#include "rk_driver.h"

#include <gtest/gtest.h>

namespace {

using namespace RkDriver;

TEST(ExampleEndToEnd, ChoosesFromTheMenusAnswersTheBoxAndLeavesItsSettings)
{
    RkTest::TemporaryDirectory scratch;
    const std::string log = scratch / "target.log";
    Session session({
        .program = HostPath(RK_E2E_PROGRAM),
        .settings = "[Target]\r\nTitle=例の題\r\n",
        .arguments = "--log \"" + log + "\"",
        .mainWindow = Match{.className = "RkDriverTarget"},
    });
    const Window main = session.MainWindow();
    EXPECT_EQ(main.Text(), "例の題");

    // The save command is disabled until the edit menu enables it.
    EXPECT_FALSE(MenuBar(main).Item({"ファイル(&F)", "保存(&S)"}).enabled);
    EXPECT_FALSE(Toolbar(main.Find({.id = 3001})).Button(101).Enabled());
    ChooseMenu(main, {"編集(&E)", "有効にする(&N)"});
    WaitUntil([&] { return MenuBar(main).Item({"ファイル(&F)", "保存(&S)"}).enabled; }, "the save command");
    EXPECT_TRUE(Toolbar(main.Find({.id = 3001})).Button(101).Enabled());

    // A button asks with a message box; the answer reaches the program.
    Click(main.Find({.className = "Button", .text = "確認(&K)"}));
    const MessageDialog box = session.WaitForMessageBox("確認");
    EXPECT_EQ(box.Message(), "保存しますか？");
    box.Press(IDNO);
    WaitUntil([&] { return RkTest::ReadBytes(log).find("answer 7\n") != std::string::npos; }, "the answer No");

    SaveScreenshot(main, "e2e_example_main");
    EXPECT_EQ(session.Close(), 0u);
    const std::string settings = session.ReadFile("rk_driver_target.ini");
    EXPECT_NE(settings.find("Closed=1"), std::string::npos) << settings;
}

}  // namespace
