// Failures a user can run into that must end in a box, never in a vanished
// window or a lost file: a program folder and settings file that cannot be
// written, a command that fails, a default project that cannot be read, a
// project file that cannot be replaced, and a new project aimed at an
// existing one.

#include "nd_e2e_support.h"

#include "rk_wide_text.h"

#include <gtest/gtest.h>

namespace {

using namespace RkDriver;
using namespace NdE2e;

const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n";

// The Linux path of a path of the test's Wine prefix.
std::string UnixPath(const std::string& windowsPath)
{
    using Convert = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr) {
        throw Failure("the tests run under Wine");
    }
    char* converted = convert(RkToWide(windowsPath).c_str());
    if (converted == nullptr) {
        throw Failure("no Linux path for " + windowsPath);
    }
    const std::string path = converted;
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return path;
}

// A folder can take a new file; a file can be opened for writing.
bool IsWritable(const std::string& path)
{
    const bool folder = (::GetFileAttributesW(RkToWide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::wstring target = RkToWide(folder ? path + "\\write-probe.tmp" : path);
    const HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      folder ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(file);
    if (folder) {
        ::DeleteFileW(target.c_str());
    }
    return true;
}

// The tests run as root, whom file modes do not stop: the immutable
// attribute binds root too. Wine starts the Linux tool that sets it, and
// does not wait for it: the effect is waited for. Held for the object's
// life, so that the files can be cleaned up afterwards.
class Immutable {
public:
    explicit Immutable(const std::string& path) : path_(path)
    {
        Change("+i");
        holds_ = WaitFor([&] { return !IsWritable(path_); }, 5000);
    }
    ~Immutable()
    {
        Change("-i");
        static_cast<void>(WaitFor([&] { return IsWritable(path_); }, 5000));
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    // False on a file system without the attribute.
    bool Holds() const { return holds_; }

private:
    void Change(const char* flag) const
    {
        Process tool = Process::Start("Z:\\usr\\bin\\chattr", std::string(flag) + " \"" + UnixPath(path_) + "\"");
        static_cast<void>(tool.WaitForExit());
    }

    std::string path_;
    bool holds_ = false;
};

void ExpectBox(const Session& session, const std::string& caption, const std::string& messageStart)
{
    const MessageDialog box = session.WaitForMessageBox(caption);
    EXPECT_EQ(box.Message().rfind(messageStart, 0), 0u) << box.Message();
    box.Press(IDOK);
    WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box " + caption + " to close");
}

void AddFolder(const Window& main)
{
    ChooseMenu(main, {"プロジェクト(&P)", "管理ディレクトリの追加(&F)"});
    WaitUntil([&] { return Tree(main).Read().Find({"hello", "名称未設定"}) != nullptr; }, "the new folder");
}

// As a standard user finds a program installed under Program Files: the
// program's folder and its settings file cannot be written. Each write
// shows its box and the program goes on to a normal end.
TEST(Failures, AProgramFolderThatCannotBeWrittenShowsBoxesAndLosesNothing)
{
    SessionOptions options = Options(kSettings);
    options.mainWindow.reset();
    Session session(std::move(options));
    Window main = session.WaitForWindow(MainWindowMatch());
    main.Close();
    ASSERT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
    // The start must make the default project again.
    ASSERT_TRUE(::DeleteFileW(RkToWide(session.PathOf("default.nmp")).c_str()));
    const std::string settingsBefore = session.ReadFile("NemvoDeveloper.ini");

    const Immutable locked(session.Folder());
    if (!locked.Holds()) {
        GTEST_SKIP() << "this file system has no immutable attribute";
    }
    session.Restart("hello\\hello.nmp");
    ExpectBox(session, "システムコールエラー", "プロジェクトファイルの読み書き中にエラーが発生しました。\r\nメッセージ : ");
    const std::string settingsError =
        "設定ファイルの書き込み中にエラーが発生しました。\r\nファイル : " + session.SettingsPath() + "\r\nメッセージ : ";
    // Opening the project writes the history.
    ExpectBox(session, "システムコールエラー", settingsError);
    main = session.WaitForWindow(MainWindowMatch());
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project, open all the same");

    AddFolder(main);
    ChooseMenu(main, {"ツール(&T)", "環境設定(&S)..."});
    const Window sheet = session.WaitForWindow({.className = "#32770", .text = "環境設定"});
    sheet.Wait({.className = "Button", .id = IDOK}).Press();
    ExpectBox(session, "システムコールエラー", settingsError);
    EXPECT_TRUE(main.Exists());

    // Closing still asks about the changes; the project's own folder can be
    // written.
    main.Close();
    session.WaitForMessageBox("プロジェクトの上書き保存の確認").Press(IDYES);
    ExpectBox(session, "システムコールエラー", settingsError);
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_NE(session.ReadFile("hello\\hello.nmp").find("名称未設定"), std::string::npos);
    EXPECT_EQ(session.ReadFile("NemvoDeveloper.ini"), settingsBefore);
    EXPECT_FALSE(session.FileExists("default.nmp"));
}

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

// The save writes a new file and puts it in place of the old one; a project
// file that cannot be replaced keeps its old content and the changes stay
// marked.
TEST(Failures, SavingIntoAProjectFileThatCannotBeReplacedKeepsTheChanges)
{
    Session session(Options(kSettings, "hello\\hello.nmp"));
    const Window main = OpenHello(session);
    const std::string before = session.ReadFile("hello\\hello.nmp");
    AddFolder(main);
    {
        const Immutable locked(session.PathOf("hello\\hello.nmp"));
        if (!locked.Holds()) {
            GTEST_SKIP() << "this file system has no immutable attribute";
        }
        main.Activate();
        PressKeys("Ctrl+S");
        ExpectBox(session, "システムコールエラー", "プロジェクトファイルの読み書き中にエラーが発生しました。\r\nメッセージ : ");
        EXPECT_EQ(session.ReadFile("hello\\hello.nmp"), before);
    }
    main.Close();
    session.WaitForMessageBox("プロジェクトの上書き保存の確認").Press(IDNO);
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(session.ReadFile("hello\\hello.nmp"), before);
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
