// The platform's file dialogs, folder browser and icon picker, answered as
// a user would.

#include "rk_file_dialog.h"
#include "rk_folder_browser_dialog.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_path.h"
#include "rk_test_support.h"
#include "rk_wide_text.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Host : RkForm {
    Host()
    {
        Create(CreateParameter());
        SetPositionSize(100, 100, 600, 450);
        Show();
    }
};

// The file name box of the platform's file dialog.
RkGui::Window FileNameBox(RkGui::Window dialog)
{
    // A combo box with an edit in newer dialogs, a plain edit in older ones.
    RkGui::Window box = dialog.Child(0x47C);
    return box ? box.ChildOfClass("Edit") : dialog.Child(0x480);
}

TEST(RkOpenFileDialogTest, TwoFilesChosenInOneFolder)
{
    RkTest::TemporaryDirectory folder;
    RkTest::WriteBytes(folder / "x.txt", "x");
    RkTest::WriteBytes(folder / "y.txt", "y");
    Host host;
    RkOpenFileDialog dialog(33280);
    dialog.SetMultipleSelection(true);
    dialog.SetInitialFolder(folder.Path());
    dialog.SetTitle("ファイルの選択テスト");
    dialog.AddFilter("すべてのファイル(*.*)", {"*.*"});

    bool found = false;
    RkGui::WindowWatch watch(RkGui::DialogTitled("ファイルの選択テスト"), [&](RkGui::Window window) {
        const RkGui::Window name = FileNameBox(window);
        found = name.Exists();
        name.ReplaceText("\"x.txt\" \"y.txt\"");
        window.Button(IDOK).Click();
    });
    ASSERT_TRUE(dialog.Show(&host));
    ASSERT_TRUE(watch.WaitUntilSeen());
    EXPECT_TRUE(found);
    EXPECT_EQ(dialog.GetChosenPaths(), (std::vector<std::string>{folder / "x.txt", folder / "y.txt"}));
    EXPECT_EQ(dialog.GetFileName(), folder / "x.txt");
}

TEST(RkSaveFileDialogTest, ConfirmedNameLandsInTheFileNameAndCancelChangesNothing)
{
    RkTest::TemporaryDirectory folder;
    Host host;
    RkSaveFileDialog dialog;
    dialog.SetInitialFolder(folder.Path());
    dialog.SetTitle("保存先の指定テスト");
    {
        RkGui::WindowWatch watch(RkGui::DialogTitled("保存先の指定テスト"), [&](RkGui::Window window) {
            FileNameBox(window).ReplaceText("新規.cpp");
            window.Button(IDOK).Click();
        });
        ASSERT_TRUE(dialog.Show(&host));
        ASSERT_TRUE(watch.WaitUntilSeen());
    }
    EXPECT_EQ(dialog.GetFileName(), folder / "新規.cpp");
    EXPECT_EQ(dialog.GetChosenPaths(), std::vector<std::string>{folder / "新規.cpp"});

    RkGui::WindowWatch watch(RkGui::DialogTitled("保存先の指定テスト"), [&](RkGui::Window window) {
        FileNameBox(window).ReplaceText("別の名前.cpp");
        window.Button(IDCANCEL).Click();
    });
    EXPECT_FALSE(dialog.Show(&host));
    ASSERT_TRUE(watch.WaitUntilSeen());
    EXPECT_EQ(dialog.GetFileName(), folder / "新規.cpp");
}

// The folder browser shows the title inside the dialog, not as its caption.
RkGui::Match BrowserWithTitle(std::string title)
{
    return [title](RkGui::Window window) { return window.ChildWithText(title).Exists(); };
}

// The text of the folder the browser's tree has selected.
std::string SelectedFolder(RkGui::Window browser)
{
    const HWND tree = browser.ChildOfClass("SysTreeView32").Handle();
    const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    wchar_t text[MAX_PATH] = {};
    TVITEMW info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = MAX_PATH;
    if (item == nullptr || !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info))) {
        return {};
    }
    return RkFromWide(text);
}

// Presses OK once the browser shows the folder selected: the browser selects
// its starting folder after it appears, which can take a while.
RkGui::Action PressOkOnceSelected(std::string folder)
{
    return [folder](RkGui::Window browser) {
        for (int waited = 0; waited < 3000 && SelectedFolder(browser) != folder; waited += 10) {
            ::Sleep(10);
        }
        RkGui::PressButton(IDOK)(browser);
    };
}

// Shows the browser and confirms it. Now and then Wine's browser stops
// expanding the starting folder's path halfway (it ends on a parent folder),
// so a few tries are allowed; without the starting folder every try ends on
// the desktop.
std::string ConfirmedFolder(RkFolderBrowserDialog& dialog, const RkWindow& owner, const std::string& title,
                            const std::string& expected)
{
    const std::string start = dialog.GetFolder();
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialog.SetFolder(start);
        RkGui::WindowWatch watch(BrowserWithTitle(title), PressOkOnceSelected(GetFileName(expected)));
        const bool confirmed = dialog.Show(&owner);
        watch.WaitUntilSeen();
        if (!confirmed || dialog.GetFolder() == expected) {
            break;
        }
    }
    return dialog.GetFolder();
}

TEST(RkFolderBrowserDialogTest, OpensOnTheCurrentFolderWhichOkConfirms)
{
    RkTest::TemporaryDirectory root;
    RkTest::MakeDirectory(root / "サブ");
    RkTest::MakeDirectory(root / "別");
    Host host;
    RkFolderBrowserDialog dialog;
    dialog.SetFolder(root / "サブ");
    dialog.SetTitle("フォルダを指定してください。");
    EXPECT_EQ(ConfirmedFolder(dialog, host, "フォルダを指定してください。", root / "サブ"), root / "サブ");

    RkGui::WindowWatch watch(BrowserWithTitle("フォルダを指定してください。"), RkGui::PressButton(IDCANCEL));
    EXPECT_FALSE(dialog.Show(&host));
    ASSERT_TRUE(watch.WaitUntilSeen());
    EXPECT_EQ(dialog.GetFolder(), root / "サブ");
}

// Runs a test part in another current folder.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        wchar_t saved[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, saved);
        saved_ = saved;
        ::SetCurrentDirectoryW(RkToWide(folder).c_str());
    }
    ~CurrentFolder() { ::SetCurrentDirectoryW(saved_.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::wstring saved_;
};

std::string SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return RkFromWide(folder);
}

// What a picker was given, and what it answers.
struct PickerCall {
    std::wstring path;
    UINT length = 0;
    int index = -1;
};
PickerCall lastPickerCall;

int WINAPI PickTheSixthIconOfAnotherFile(HWND, PWSTR path, UINT length, int* index)
{
    lastPickerCall = PickerCall{path, length, *index};
    std::wcscpy(path, L"C:\\アイコン\\表示.ico");
    *index = 5;
    return 1;
}

int WINAPI ScribbleAndCancel(HWND, PWSTR path, UINT, int* index)
{
    std::wcscpy(path, L"C:\\other.ico");
    *index = 9;
    return 0;
}

// Wine's own picker is a stub that answers 0 at once; stand-ins play the
// user for the chosen icon.
TEST(RkIconPickerDialogTest, OpensOnTheAbsolutePathAndKeepsOnlyAConfirmedChoice)
{
    Host host;
    RkIconPickerDialog dialog(PickTheSixthIconOfAnotherFile);
    dialog.SetPath("shell32.dll");
    dialog.SetIndex(3);
    {
        CurrentFolder inSystemFolder(SystemFolder());
        ASSERT_TRUE(dialog.Show(&host));
    }
    EXPECT_EQ(RkFromWide(lastPickerCall.path), SystemFolder() + "\\shell32.dll");
    EXPECT_EQ(lastPickerCall.length, static_cast<UINT>(MAX_PATH));
    EXPECT_EQ(lastPickerCall.index, 3);
    EXPECT_EQ(dialog.GetPath(), "C:\\アイコン\\表示.ico");
    EXPECT_EQ(dialog.GetIndex(), 5);

    RkIconPickerDialog cancelled(ScribbleAndCancel);
    cancelled.SetPath("C:\\アイコン\\表示.ico");
    cancelled.SetIndex(5);
    EXPECT_FALSE(cancelled.Show(&host));
    EXPECT_EQ(cancelled.GetPath(), "C:\\アイコン\\表示.ico");
    EXPECT_EQ(cancelled.GetIndex(), 5);
}

TEST(RkIconPickerDialogTest, TheShellsPickerIsFoundByItsNumberAndCancelChangesNothing)
{
    Host host;
    RkIconPickerDialog dialog;
    const std::string library = SystemFolder() + "\\shell32.dll";
    dialog.SetPath(library);
    dialog.SetIndex(3);
    // Where the platform shows a picker, the user cancels it.
    RkGui::WindowWatch cancel(
        [](RkGui::Window window) { return window.ClassName() == "#32770" && window.ChildOfClass("ListBox").Exists(); },
        RkGui::PressButton(IDCANCEL));
    EXPECT_FALSE(dialog.Show(&host));
    EXPECT_EQ(dialog.GetPath(), library);
    EXPECT_EQ(dialog.GetIndex(), 3);
}

}  // namespace
