// Failures a user can run into that must end in a box, never in a vanished
// window or a lost file: a command that fails, a default project that cannot
// be read, and a new project aimed at an existing one.

#include "nd_e2e_support.h"

#include "rk_wide_text.h"

#include <gtest/gtest.h>

namespace {

using namespace RkDriver;
using namespace NdE2e;

const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n";

// A settings file turned into a folder while the program runs: clearing the
// history cannot even read it. The command ends with a box, the window goes
// on, and the error log that cannot be written is skipped.
TEST(Failures, ACommandThatFailsShowsItsErrorAndTheProgramGoesOn)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = OpenHello(session);
    const std::wstring settings = RkToWide(session.SettingsPath());
    ASSERT_TRUE(::DeleteFileW(settings.c_str()));
    ASSERT_TRUE(::CreateDirectoryW(settings.c_str(), nullptr));

    ChooseMenu(main, {"ファイル(&F)", "履歴を消去(&D)"});
    session.WaitForMessageBox("消去確認").Press(IDYES);
    ExpectBox(session, "予期しないエラー", "予期しないエラーが発生しました。\r\n情報 : ");

    AddFolder(main);
    ASSERT_TRUE(::RemoveDirectoryW(settings.c_str()));
    main.Close();
    session.WaitForMessageBox("プロジェクトの上書き保存の確認").Press(IDNO);
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
}

TEST(Failures, ADefaultProjectThatCannotBeReadIsReportedByTheEditCommand)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = OpenHello(session);
    for (const bool missing : {false, true}) {
        const std::wstring path = RkToWide(session.PathOf("default.nmp"));
        ::DeleteFileW(path.c_str());
        if (!missing) {
            ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
        }
        ChooseMenu(main, {"ツール(&T)", "デフォルトプロジェクトの編集(&D)..."});
        if (missing) {
            ExpectBox(session, "プロジェクトファイル存在エラー",
                      "ファイルが存在しません。\r\nファイル : " + session.PathOf("default.nmp"));
        } else {
            ExpectBox(session, "システムコールエラー", "プロジェクトファイルの読み書き中にエラーが発生しました。");
            ASSERT_TRUE(::RemoveDirectoryW(path.c_str()));
        }
    }
    EXPECT_EQ(session.Close(), 0u);
}

// Ctrl+N aimed at the file of an existing project asks once more before
// replacing it; No, the default answer, leaves it byte for byte.
TEST(Failures, ANewProjectOverAnExistingProjectFileAsksAgain)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = OpenHello(session);
    const std::string before = session.ReadFile("hello\\hello.nmp");
    const std::string path = session.PathOf("hello\\hello.nmp");
    const auto aimAtHello = [&] {
        main.Activate();
        PressKeys("Ctrl+N");
        const Window dialog = session.WaitForWindow({.className = "#32770", .text = "新規プロジェクト"});
        const std::vector<Window> edits = dialog.Descendants({.className = "Edit"});
        edits.at(0).SetText("hello.nmp");
        edits.at(1).SetText(session.PathOf("hello"));
        dialog.Wait({.className = "Button", .text = "OK"}).Press();
        session.WaitForMessageBox("プロジェクト新規作成の確認").Press(IDYES);
        const MessageDialog question = session.WaitForMessageBox("プロジェクトファイル上書きの確認");
        EXPECT_EQ(question.Message(), "このプロジェクトファイルは既に存在します。上書きすると元のプロジェクトは失われます。"
                                      "上書きしますか？\r\nプロジェクトファイル : " +
                                          path);
        return question;
    };

    // Enter takes the default answer.
    MessageDialog question = aimAtHello();
    question.GetWindow().Activate();
    PressKeys("Enter");
    WaitUntil([&] { return !question.GetWindow().Exists(); }, "the question to close");
    EXPECT_EQ(session.ReadFile("hello\\hello.nmp"), before);
    EXPECT_EQ(DescribeTree(main).rfind("hello\n", 0), 0u) << "the open project stays";

    question = aimAtHello();
    question.Press(IDYES);
    WaitUntil([&] { return main.Text() == "デフォルトプロジェクト名 - Nemvo Derivezez"; }, "the new project");
    EXPECT_EQ(IniValue(session.ReadFile("hello\\hello.nmp"), "Project", "Name"), "デフォルトプロジェクト名");
    EXPECT_EQ(session.Close(), 0u);
}

}  // namespace
