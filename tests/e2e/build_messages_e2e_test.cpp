// What a failed build gives beyond its output, as a user meets it: F4 and
// Shift+F4 (and their menu items) open the compiler messages in the editor
// double in turn from anywhere in the window, the compile-result tab's
// caption counts the errors and warnings, build.log holds what the tab
// showed, and finding text in the output by the find dialog, F3, Shift+F3,
// the keys of the box and its context menu.

#include "nd_build_support.h"
#include "nd_e2e_support.h"
#include "rk_test_support.h"
#include "rk_wide_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace RkDriver;
using namespace NdE2e;

// Two errors in different files, a warning, a linker error without a file,
// the make tool's own failure and plain lines.
const char* const kFailingBuild = "line compiling src\\hello.c\n"
                                  "line src\\hello.c(12): error C2065: 'x': undeclared identifier\n"
                                  "line src\\version.h(3) : warning C4005: 'VERSION': macro redefinition\n"
                                  "line   my src\\b.c(7) : error C2143: syntax error\n"
                                  "line LINK : fatal error LNK1181: cannot open input file 'missing.obj'\n"
                                  "stderr NMAKE : fatal error U1077: 'link.exe' : return code '0x2'\n"
                                  "exit 2\n";

SessionOptions MessageOptions()
{
    SessionOptions options = Options("[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n"
                                     "EditorPath=editor.exe\r\nEditorArgument=@@file@@ -line @@line@@\r\n",
                                     "hello\\hello.nmp");
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_FAKE_EDITOR),
                     HostPath(RK_E2E_TOOL_RK_ECHO_TARGET)};
    return options;
}

POINT Center(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TabControl OutputTabs(const Window& main)
{
    return TabControl(main.Wait({.id = kTabWindow}));
}

std::string CompileResultCaption(const Window& main)
{
    return OutputTabs(main).Captions().at(0);
}

void WaitForCaption(const Window& main, const std::string& caption)
{
    WaitUntil([&] { return CompileResultCaption(main) == caption; }, "the caption " + caption);
}

// The command lines the editor double was started with, in order.
std::vector<std::string> EditorStarts(const Session& session)
{
    std::vector<std::string> starts = LogLines(session, "editor-log.txt");
    for (std::string& start : starts) {
        start = start.substr(0, start.find('\t'));
    }
    return starts;
}

void ExpectWalkEnabled(const Window& main, bool enabled)
{
    const Menu menu = MenuBar(main);
    EXPECT_EQ(menu.Item({"ビルド(&B)", "次のメッセージ(&N)"}).enabled, enabled);
    EXPECT_EQ(menu.Item({"ビルド(&B)", "前のメッセージ(&V)"}).enabled, enabled);
}

// The selection in UTF-16 units, as the box counts.
std::pair<DWORD, DWORD> Selection(const Window& box)
{
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(box.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

std::string SelectedText(const Window& box)
{
    const auto [start, end] = Selection(box);
    return RkFromWide(RkToWide(box.Text()).substr(start, end - start));
}

// Where the text starts in the box, regardless of case, in UTF-16 units.
std::vector<DWORD> Occurrences(const Window& box, std::wstring_view wanted)
{
    std::wstring text = RkToWide(box.Text());
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    std::vector<DWORD> found;
    for (size_t at = text.find(wanted); at != std::wstring::npos; at = text.find(wanted, at + 1)) {
        found.push_back(static_cast<DWORD>(at));
    }
    return found;
}

// Waits for the press's effect: the selection starts there.
void PressAndWaitForSelection(const Window& box, std::string_view keys, DWORD start)
{
    PressKeys(keys);
    WaitUntil([&] { return Selection(box).first == start && Selection(box).second > start; },
              std::string(keys) + " to select at " + std::to_string(start));
}

Window WaitForFindDialog(const Session& session)
{
    return WaitForTopLevel(session.ProcessId(), {.className = "#32770"});
}

TEST(BuildMessages, KeysWalkTheMessagesTheCaptionCountsThemAndTheLogKeepsThem)
{
    Session session(MessageOptions());
    const Window main = OpenHello(session);
    WriteMakeScript(session, kFailingBuild);
    EXPECT_EQ(CompileResultCaption(main), "コンパイル結果");
    ExpectWalkEnabled(main, false);
    // Without messages F4 does nothing.
    PressOnMain(main, "F4");
    WaitForEarlierKeys(main);

    PressOnMain(main, "F6");
    WaitForResult(main, "Error");
    WaitForCaption(main, "コンパイル結果 (エラー 3、警告 1)");
    const Window box = OutputBox(main);
    WaitUntil([&] { return session.FileExists("hello\\Debug\\build.log"); }, "build.log");
    EXPECT_EQ(session.ReadFile("hello\\Debug\\build.log"), box.Text());
    EXPECT_TRUE(box.Text().ends_with(" sec)")) << box.Text();
    ExpectWalkEnabled(main, true);
    EXPECT_TRUE(EditorStarts(session).empty());

    // From the tree, with another tab in front: F4 brings the compile
    // result forward and leaves the focus where it was.
    Click(Center(OutputTabs(main).TabRect(1)));
    WaitUntil([&] { return OutputTabs(main).Selected() == 1; }, "the target's tab");
    Click(Tree(main).ItemPoint({"hello"}));
    WaitUntil([&] { return Tree(main).GetWindow().HasFocus(); }, "the focus on the tree");
    const std::string folder = session.PathOf("hello");
    const std::string hello = "commandline=\"editor.exe\" " + folder + "\\src\\hello.c -line 12";
    const std::string version = "commandline=\"editor.exe\" " + folder + "\\src\\version.h -line 3";
    const std::string b = "commandline=\"editor.exe\" \"" + folder + "\\my src\\b.c\" -line 7";
    // One key at a time: editors started together may log in any order.
    const auto pressAndWait = [&](std::string_view keys, size_t starts) {
        PressOnMain(main, keys);
        WaitUntil([&] { return EditorStarts(session).size() >= starts; }, "the editor's start");
    };
    pressAndWait("F4", 1);
    EXPECT_EQ(OutputTabs(main).Selected(), 0);
    EXPECT_EQ(SelectedText(box), "src\\hello.c(12): error C2065: 'x': undeclared identifier");
    pressAndWait("F4", 2);
    pressAndWait("F4", 3);
    EXPECT_EQ(SelectedText(box), "  my src\\b.c(7) : error C2143: syntax error");
    // The linker's line names no place: the walk wraps around past it.
    pressAndWait("Shift+F4", 4);
    EXPECT_EQ(SelectedText(box), "src\\version.h(3) : warning C4005: 'VERSION': macro redefinition");
    EXPECT_TRUE(Tree(main).GetWindow().HasFocus());
    ChooseMenu(main, {"ビルド(&B)", "前のメッセージ(&V)"});
    WaitUntil([&] { return EditorStarts(session).size() >= 5; }, "the editor's start from the menu");
    EXPECT_EQ(EditorStarts(session), (std::vector<std::string>{hello, version, b, version, hello}));
    SaveScreenshot(main, "build_messages_walked");

    // The next build clears the tab: the caption goes plain and the walk
    // has nothing to go to until its end.
    WriteMakeScript(session, "until go.txt\nline done\n");
    PressOnMain(main, "F6");
    WaitForCaption(main, "コンパイル結果");
    ExpectWalkEnabled(main, false);
    RkTest::WriteBytes(session.PathOf("hello\\go.txt"), "");
    EXPECT_EQ(WaitForResult(main, "Success"), "hello: Debug を作成します\r\ndone\r\n");
    WaitForCaption(main, "コンパイル結果 (エラー 0、警告 0)");
    WaitUntil([&] { return session.ReadFile("hello\\Debug\\build.log") == box.Text(); }, "the new build.log");

    // A log that cannot be written (a folder holds its name) leaves the
    // build a success and says so in one line of the tab.
    std::filesystem::remove(session.PathOf("hello\\Debug\\build.log"));
    std::filesystem::create_directory(session.PathOf("hello\\Debug\\build.log"));
    WriteMakeScript(session, "line done\n");
    PressOnMain(main, "F6");
    std::string text;
    WaitUntil(
        [&] {
            text = OutputBox(main).Text();
            return text.find("\r\nビルドログ") != std::string::npos;
        },
        "the line about the log");
    const std::string logLine = "ビルドログの書き込み中にエラーが発生しました。ファイル : " +
                                session.PathOf("hello\\Debug\\build.log") + "  メッセージ : ";
    EXPECT_NE(text.find(" sec)\r\n" + logLine), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nSuccess End. ("), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    WaitForCaption(main, "コンパイル結果 (エラー 0、警告 0)");
}

TEST(BuildMessages, FindInTheOutputByTheDialogTheKeysAndTheContextMenu)
{
    Session session(MessageOptions());
    const Window main = OpenHello(session);
    WriteMakeScript(session, kFailingBuild);
    PressOnMain(main, "F6");
    WaitForResult(main, "Error");
    const Window box = OutputBox(main);
    const std::vector<DWORD> errors = Occurrences(box, L"error");
    ASSERT_GE(errors.size(), 4u);

    Click(LinePoint(box, 0));
    WaitUntil([&] { return box.HasFocus(); }, "the focus on the box");
    PressKeys("Ctrl+Home");
    WaitUntil([&] { return Selection(box) == std::make_pair(DWORD{0}, DWORD{0}); }, "the caret at the start");

    // Ctrl+F opens the dialog; Enter finds the first occurrence after the
    // caret, whatever its case.
    PressKeys("Ctrl+F");
    Window dialog = WaitForFindDialog(session);
    SaveScreenshot(dialog, "build_messages_find_dialog");
    dialog.Find({.className = "Edit"}).ReplaceText("ERROR");
    PressAndWaitForSelection(box, "Enter", errors[0]);
    PressKeys("Escape");
    WaitUntil([&] { return !dialog.Exists(); }, "the find dialog to close");
    WaitUntil([&] { return box.HasFocus(); }, "the focus back on the box");

    // F3 and Shift+F3 go on with the same text, around the ends.
    PressAndWaitForSelection(box, "F3", errors[1]);
    PressAndWaitForSelection(box, "F3", errors[2]);
    PressAndWaitForSelection(box, "Shift+F3", errors[1]);
    PressAndWaitForSelection(box, "Shift+F3", errors[0]);
    PressAndWaitForSelection(box, "Shift+F3", errors.back());
    EXPECT_EQ(SelectedText(box), "Error");

    // Text that is not there: a box says so and the selection stays.
    PressKeys("Ctrl+F");
    dialog = WaitForFindDialog(session);
    dialog.Find({.className = "Edit"}).ReplaceText("zzz");
    PressKeys("Enter");
    ExpectBox(session, "出力の検索", "\"zzz\" が見つかりません。");
    EXPECT_EQ(Selection(box).first, errors.back());
    dialog.Close();
    WaitUntil([&] { return !dialog.Exists(); }, "the find dialog to close");

    // Ctrl+A and Ctrl+C copy the whole tab.
    box.Activate();
    Click(LinePoint(box, 1));
    WaitUntil([&] { return box.HasFocus(); }, "the focus on the box");
    PressKeys("Ctrl+A");
    const auto length = static_cast<DWORD>(RkToWide(box.Text()).size());
    WaitUntil([&] { return Selection(box) == std::make_pair(DWORD{0}, length); }, "the whole tab selected");
    SetClipboardText("");
    PressKeys("Ctrl+C");
    WaitUntil([&] { return ClipboardText() == box.Text(); }, "the tab's text copied");

    // The context menu offers the same, with the keys.
    RightClick(LinePoint(box, 2));
    std::vector<Menu> menus;
    WaitUntil(
        [&] {
            menus = OpenPopupMenus(main);
            return !menus.empty();
        },
        "the box's context menu");
    std::vector<std::string> labels;
    for (const MenuItem& item : menus.front().items) {
        labels.push_back(item.caption);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"コピー(&C)\bCtrl+C", "すべて選択(&A)\bCtrl+A", "検索(&F)...\bCtrl+F",
                                                "次を検索(&N)\bF3", "前を検索(&P)\bShift+F3"}));
    SaveScreenshot(main, "build_messages_context_menu");
    ChoosePopupItem(main, {"検索(&F)..."});
    dialog = WaitForFindDialog(session);
    EXPECT_EQ(dialog.Find({.className = "Edit"}).Text(), "zzz");
    dialog.Close();
    WaitUntil([&] { return !dialog.Exists(); }, "the find dialog to close");
}

}  // namespace
