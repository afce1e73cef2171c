// The project tree as a user works with it: folders added and renamed, files
// added new and existing, moved with the buttons and dragged with the mouse
// inside the tree and out to another program, files opened, what the
// selection enables, the images of every kind of element, and the tree kept
// exactly through save and reopen.

#include "nd_e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace RkDriver;
using namespace NdE2e;

const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n";


// A project of every kind of element, nested two folders deep:
//   name
//     src/        main.c, util.cpp, app.rc
//       inc/      util.h
//     lib/        (empty)
//     notes.zzq
std::string ProjectText(const std::string& name)
{
    return "[Project]\r\nName=" + name +
           "\r\nUseIcon=0\r\nIconFilePath=\r\nIconFileIndex=0\r\n"
           "Element1=src\t0\t0\r\nElement2=src\\main.c\t1\t1\r\nElement3=src\\util.cpp\t1\t1\r\n"
           "Element4=inc\t0\t1\r\nElement5=src\\util.h\t1\t4\r\nElement6=src\\app.rc\t1\t1\r\n"
           "Element7=lib\t0\t0\r\nElement8=notes.zzq\t1\t0\r\n"
           "[Structure0]\r\nName=Debug\r\nOutputDirectoryName=Debug\r\nTargetName=a.exe\r\n";
}

const char* const kProjectTree =
    "src\n  src\\main.c\n  src\\util.cpp\n  inc\n    src\\util.h\n  src\\app.rc\nlib\nnotes.zzq\n";

SessionOptions ProjectOptions(const std::string& folder, const std::string& name, const std::string& settings)
{
    return SessionOptions{
        .program = HostPath(RK_E2E_PROGRAM),
        .settings = settings,
        .files = {{folder + "\\p.nmp", ProjectText(name)},
                  {folder + "\\src\\main.c", "int main(void) { return 0; }\n"},
                  {folder + "\\src\\util.cpp", "\n"},
                  {folder + "\\src\\util.h", "\n"},
                  {folder + "\\src\\app.rc", "\n"},
                  {folder + "\\notes.zzq", "notes\n"},
                  {folder + "\\extra.h", "\n"},
                  {folder + "\\extra.cpp", "\n"},
                  {"outside.c", "\n"}},
        .arguments = folder + "\\p.nmp",
        .mainWindow = MainWindowMatch(),
    };
}

// The tree below the root, one line per item.
std::string Below(const std::string& description)
{
    std::string text;
    size_t line = description.find('\n') + 1;
    while (line < description.size()) {
        const size_t end = description.find('\n', line);
        text += description.substr(line + 2, end - line - 2) + "\n";
        line = end + 1;
    }
    return text;
}

Toolbar TreeToolBar(const Window& main)
{
    return Toolbar(TreePane(main).Wait({.className = "ToolbarWindow32"}));
}

void ClickTreeButton(const Window& main, int command)
{
    const RECT rect = TreeToolBar(main).ButtonRect(command);
    Click(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void SelectItem(const Window& main, std::initializer_list<std::string_view> path)
{
    const TreeView tree = Tree(main);
    Click(tree.ItemPoint(path));
    const std::vector<std::string> expected(path.begin(), path.end());
    WaitUntil([&] { return tree.SelectedPath() == expected; }, "the selection");
}

// What the tree tool bar buttons kRemove to kRenameFolder and the context
// menu items say for the selected item: "1" on, "0" off.
std::string EnabledState(const Window& main, std::initializer_list<std::string_view> path)
{
    RightClick(Tree(main).ItemPoint(path));
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the context menu");
    std::string items;
    const std::vector<Menu> menus = OpenPopupMenus(main);
    for (const MenuItem& item : menus.front().items) {
        items += item.separator ? "-" : item.enabled ? "1" : "0";
    }
    PressKeys("Escape");
    WaitUntil([&] { return OpenPopupMenus(main).empty(); }, "the context menu to close");
    const Toolbar bar = TreeToolBar(main);
    std::string buttons;
    for (const int command : {kRemove, kMoveDown, kMoveUp, kRenameFolder}) {
        buttons += bar.Button(command).Enabled() ? "1" : "0";
    }
    return buttons + " " + items;
}

Window WaitForLabelEdit(const Window& main)
{
    return Tree(main).GetWindow().Wait({.className = "Edit"});
}

Window FileInputDialog(const Session& session)
{
    return session.WaitForWindow({.className = "#32770", .text = "ファイルの追加"});
}

TEST(Tree, EditsFoldersAndFilesAndReopensExactlyAsLeft)
{
    Session session(ProjectOptions("p", "p", kSettings));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "p - Nemvo Derivezez"; }, "the project");
    EXPECT_EQ(Below(DescribeTree(main)), kProjectTree);

    // What the selection enables, through the tool bar and the context menu
    // (open, up, down, rename, -, new, existing, remove, folder, -, external).
    EXPECT_EQ(EnabledState(main, {"p"}), "0000 0000-1101-0");
    EXPECT_EQ(EnabledState(main, {"p", "lib"}), "1111 0111-1111-0");
    EXPECT_EQ(EnabledState(main, {"p", "src"}), "0111 0111-1101-0");
    EXPECT_EQ(EnabledState(main, {"p", "notes.zzq"}), "1110 1110-1111-1");
    EXPECT_EQ(Tree(main).SelectedPath(), (std::vector<std::string>{"p", "notes.zzq"}));
    EXPECT_TRUE(MenuBar(main).Item({"プロジェクト(&P)", "プロジェクトから削除(&D)"}).enabled);

    // A new folder goes first under the root; it is renamed in Japanese,
    // another one to the empty name.
    SelectItem(main, {"p"});
    ClickTreeButton(main, kAddFolder);
    WaitUntil([&] { return Tree(main).SelectedPath() == std::vector<std::string>{"p", "名称未設定"}; }, "the folder");
    ClickTreeButton(main, kRenameFolder);
    WaitForLabelEdit(main);
    TypeText("ソース表示");
    PressKeys("Enter");
    WaitUntil([&] { return Tree(main).Read().Find({"p", "ソース表示"}) != nullptr; }, "the renamed folder");
    ClickTreeButton(main, kAddFolder);
    WaitUntil([&] { return Tree(main).Read().Find({"p", "ソース表示", "名称未設定"}) != nullptr; },
              "the folder inside the selected folder");
    RightClick(Tree(main).ItemPoint({"p", "ソース表示", "名称未設定"}));
    WaitUntil([&] { return !OpenPopupMenus(main).empty(); }, "the context menu");
    ChoosePopupItem(main, {"フォルダ名の編集(&R)"});
    WaitForLabelEdit(main);
    PressKeys("Delete");
    PressKeys("Enter");
    WaitUntil([&] { return Tree(main).Read().Find({"p", "ソース表示", ""}) != nullptr; }, "the empty name");
    SaveScreenshot(main, "tree_renamed_folders");

    // A file cannot be renamed: the edit does not start.
    SelectItem(main, {"p", "notes.zzq"});
    PressKeys("F2");
    EXPECT_FALSE(WaitFor([&] { return static_cast<bool>(Tree(main).GetWindow().Find({.className = "Edit"})); }, 500));

    // A new file typed as a relative path lands right after the selected file
    // and is made on disk under the project folder; an existing folder is
    // refused first.
    SelectItem(main, {"p", "src", "src\\main.c"});
    ClickTreeButton(main, kAddNewFile);
    Window dialog = FileInputDialog(session);
    Window edit = dialog.Wait({.className = "Edit"});
    EXPECT_EQ(edit.Text(), session.PathOf("p"));
    const Window cancel = dialog.Find({.className = "Button", .text = "キャンセル"});
    WaitUntil([&] { return cancel.HasFocus(); }, "the focus on キャンセル");
    dialog.Find({.className = "Button", .text = "OK"}).Press();
    MessageDialog box = session.WaitForMessageBox("エラー");
    EXPECT_EQ(box.Message(), "そのパスはディレクトリです。");
    box.Press(IDOK);
    WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box to close");
    edit.SetText("src\\新規.c");
    dialog.Find({.className = "Button", .text = "OK"}).Press();
    WaitUntil([&] { return Tree(main).Read().Find({"p", "src", "src\\新規.c"}) != nullptr; }, "the new file");
    EXPECT_EQ(Tree(main).Item({"p", "src"}).ChildLabels(),
              (std::vector<std::string>{"src\\main.c", "src\\新規.c", "src\\util.cpp", "inc", "src\\app.rc"}));
    EXPECT_TRUE(session.FileExists("p\\src\\新規.c"));

    // Browsing starts in the folder typed; the chosen file comes back.
    ClickTreeButton(main, kAddNewFile);
    dialog = FileInputDialog(session);
    edit = dialog.Wait({.className = "Edit"});
    edit.SetText(session.PathOf("p\\src"));
    dialog.Find({.className = "Button", .text = "参照..."}).Press();
    const Window save = session.WaitForWindow({.className = "#32770", .text = "名前を付けて保存"});
    save.Wait({.className = "Edit"}).SetText("browsed.cpp");
    save.Activate();
    PressKeys("Enter");
    WaitUntil([&] { return edit.Text() == session.PathOf("p\\src\\browsed.cpp"); }, "the browsed path");
    dialog.Find({.className = "Button", .text = "OK"}).Press();
    WaitUntil([&] { return Tree(main).Read().Find({"p", "src", "src\\browsed.cpp"}) != nullptr; }, "the browsed file");

    // A file outside the project folder is refused and nothing is added.
    const std::string before = DescribeTree(main);
    ClickTreeButton(main, kAddNewFile);
    FileInputDialog(session).Wait({.className = "Edit"}).SetText("..\\x.c");
    FileInputDialog(session).Find({.className = "Button", .text = "OK"}).Press();
    box = session.WaitForMessageBox("ファイル追加エラー");
    EXPECT_EQ(box.Message(), "プロジェクトにはプロジェクトフォルダ配下のファイルのみ追加できます。\r\nファイル : ..\\x.c");
    box.Press(IDOK);
    WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box to close");
    EXPECT_EQ(DescribeTree(main), before);
    EXPECT_FALSE(session.FileExists("x.c"));

    // Existing files, two at once with the fifth filter, one of them outside.
    SelectItem(main, {"p", "lib"});
    ClickTreeButton(main, kAddExistingFiles);
    const Window open = session.WaitForWindow({.className = "#32770", .text = "開く"});
    std::vector<std::string> filters;
    for (const Window& combo : open.Descendants({.className = "ComboBox"})) {
        if (combo.Items().size() == 5) {
            filters = combo.Items();
            EXPECT_EQ(combo.SelectedIndex(), 4);
        }
    }
    EXPECT_EQ(filters, (std::vector<std::string>{"C++ソースファイル(*.cpp;*.cxx;*.cp;*.cc)", "Cソースファイル(*.c)",
                                                 "ヘッダファイル(*.h;*.hxx;*.hpp)", "リソーススクリプトファイル(*.rc)",
                                                 "すべてのファイル(*.*)"}));
    open.Wait({.className = "Edit"}).SetText("\"extra.h\" \"extra.cpp\"");
    open.Activate();
    PressKeys("Enter");
    WaitUntil([&] { return Tree(main).Item({"p", "lib"}).children.size() == 2; }, "the two existing files");
    ClickTreeButton(main, kAddExistingFiles);
    const Window again = session.WaitForWindow({.className = "#32770", .text = "開く"});
    again.Wait({.className = "Edit"}).SetText(session.PathOf("outside.c"));
    again.Activate();
    PressKeys("Enter");
    box = session.WaitForMessageBox("ファイル追加エラー");
    EXPECT_EQ(box.Message(), "プロジェクトにはプロジェクトフォルダ配下のファイルのみ追加できます。\r\nファイル : " +
                                 session.PathOf("outside.c"));
    box.Press(IDOK);
    WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box to close");

    // Moving with the buttons: down out of the folder at its end, up into
    // an open folder as its last child.
    Tree(main).EnsureVisible(Tree(main).Item({"p", "lib"}).children.back().handle);
    const std::string last = Tree(main).Item({"p", "lib"}).ChildLabels().back();
    SelectItem(main, {"p", "lib", last});
    ClickTreeButton(main, kMoveDown);
    WaitUntil([&] { return Tree(main).Read().Find({"p", last}) != nullptr; }, "the file out of the folder");
    EXPECT_EQ(Tree(main).Item({"p"}).ChildLabels(),
              (std::vector<std::string>{"ソース表示", "src", "lib", last, "notes.zzq"}));
    ClickTreeButton(main, kMoveUp);
    WaitUntil([&] { return Tree(main).Item({"p", "lib"}).ChildLabels().size() == 2; }, "the file back in");
    EXPECT_EQ(Tree(main).Item({"p", "lib"}).ChildLabels().back(), last);

    // A double click on a folder's button opens and closes the folder, not
    // the selected file.
    SelectItem(main, {"p", "notes.zzq"});
    const RECT src = Tree(main).ItemRect(Tree(main).Item({"p", "src"}).handle);
    DoubleClick(POINT{src.left - 28, (src.top + src.bottom) / 2});
    EXPECT_FALSE(WaitFor([&] { return TopLevelWindows(session.ProcessId(), {.className = "#32770"}).size() > 0; }, 1000));
    EXPECT_TRUE(Tree(main).Item({"p", "src"}).expanded);

    // Opening a file of a type no program opens says so, also right after a
    // move opened a folder.
    ClickTreeButton(main, kMoveUp);
    WaitUntil([&] { return Tree(main).Item({"p", "lib"}).ChildLabels().size() == 3; }, "notes.zzq in lib");
    ClickTreeButton(main, kMoveDown);
    WaitUntil([&] { return Tree(main).Item({"p"}).ChildLabels().back() == "notes.zzq"; }, "notes.zzq back");
    DoubleClick(Tree(main).ItemPoint({"p", "notes.zzq"}));
    box = session.WaitForMessageBox("ファイルオープンエラー");
    EXPECT_EQ(box.Message(), "ファイルを開けませんでした。\r\nファイル : notes.zzq");
    box.Press(IDOK);
    WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box to close");

    // Saved, closed and opened again: the tree is exactly as left.
    const std::string left = DescribeTree(main);
    main.Activate();
    PressKeys("Ctrl+S");
    WaitUntil([&] { return session.ReadFile("p\\p.nmp").find("ソース表示") != std::string::npos; }, "the save");
    EXPECT_EQ(session.Close(), 0u);
    session.Restart("");
    const Window reopened = session.MainWindow();
    WaitUntil([&] { return reopened.Text() == "p - Nemvo Derivezez"; }, "the project again");
    EXPECT_EQ(DescribeTree(reopened), left);
}

TEST(Tree, DragsInsideTheTreeAndOutToAnotherProgram)
{
    // The folder name holds 表, whose second byte is a backslash in CP932.
    const std::string folder = "表示の例\\プロジェクト";
    SessionOptions options = ProjectOptions(folder, "例", kSettings);
    options.files.emplace_back(folder + "\\src\\日本語.cpp", "\n");
    std::string& project = options.files.front().second;
    project.insert(project.find("[Structure0]"), "Element9=src\\日本語.cpp\t1\t1\r\n");
    Session session(std::move(options));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "例 - Nemvo Derivezez"; }, "the project");
    const TreeView tree = Tree(main);
    Tree(main).EnsureVisible(tree.Item({"例", "src", "inc", "src\\util.h"}).handle);

    // Escape ends a drag where it is: nothing moves, nothing is modified
    // (the open command asks no question).
    const std::string unmoved = DescribeTree(main);
    {
        MouseDrag drag(tree.ItemPoint({"例", "src", "src\\app.rc"}));
        drag.MoveTo(tree.ItemPoint({"例", "lib"}));
        WaitUntil([&] { return tree.Item({"例", "lib"}).dropHighlighted; }, "the highlight on lib");
        PressKeys("Escape");
        WaitUntil([&] { return !tree.Item({"例", "lib"}).dropHighlighted; }, "the highlight to go");
    }
    EXPECT_EQ(DescribeTree(main), unmoved);
    main.Activate();
    PressKeys("Ctrl+O");
    session.WaitForWindow({.className = "#32770", .text = "開く"}).Activate();
    PressKeys("Escape");
    WaitUntil([&] { return TopLevelWindows(session.ProcessId(), {.className = "#32770"}).empty(); }, "no dialog");

    // A move that moves nothing still marks the project modified. The
    // question comes from a key pressed after the click, so the tree is read
    // once the click has been handled.
    SelectItem(main, {"例", "src"});
    ClickTreeButton(main, kMoveUp);
    main.Activate();
    PressKeys("Ctrl+O");
    session.WaitForMessageBox("プロジェクトの上書き保存の確認").Press(IDCANCEL);
    WaitUntil([&] { return TopLevelWindows(session.ProcessId(), {.className = "#32770"}).empty(); }, "no dialog");
    EXPECT_EQ(DescribeTree(main), unmoved);

    // A file dropped onto a folder goes in as its first child; the screenshot
    // shows the drag on its way.
    {
        MouseDrag drag(tree.ItemPoint({"例", "src", "src\\app.rc"}));
        drag.MoveTo(tree.ItemPoint({"例", "src", "inc"}));
        WaitUntil([&] { return tree.Item({"例", "src", "inc"}).dropHighlighted; }, "the drop highlight");
        SaveScreenshot(main, "tree_drag_in_progress");
        drag.MoveTo(tree.ItemPoint({"例", "lib"}));
        WaitUntil([&] { return tree.Item({"例", "lib"}).dropHighlighted; }, "the highlight on lib");
        drag.Drop();
    }
    WaitUntil([&] { return tree.Read().Find({"例", "lib", "src\\app.rc"}) != nullptr; }, "the file in lib");
    EXPECT_EQ(tree.SelectedPath(), (std::vector<std::string>{"例", "lib", "src\\app.rc"}));

    // A file dropped onto a file goes right before it.
    Drag(tree.ItemPoint({"例", "notes.zzq"}), tree.ItemPoint({"例", "src", "src\\util.cpp"}));
    WaitUntil([&] { return tree.Read().Find({"例", "src", "notes.zzq"}) != nullptr; }, "the file before util.cpp");
    EXPECT_EQ(tree.Item({"例", "src"}).ChildLabels(),
              (std::vector<std::string>{"src\\main.c", "notes.zzq", "src\\util.cpp", "inc", "src\\日本語.cpp"}));

    // A folder cannot go below itself.
    const std::string before = DescribeTree(main);
    Drag(tree.ItemPoint({"例", "src"}), tree.ItemPoint({"例", "src", "inc", "src\\util.h"}));
    const MessageDialog box = session.WaitForMessageBox("ERROR");
    EXPECT_EQ(box.Message(), "要素を自身の配下には転送できません。");
    box.Press(IDOK);
    WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box to close");
    EXPECT_EQ(DescribeTree(main), before);

    // A file dragged out arrives in the other program with its full path,
    // beside the main window.
    RkTest::TemporaryDirectory scratch;
    const std::string log = scratch / "drops.log";
    const RECT window = main.Rect();
    const bool right = window.right + 330 < ::GetSystemMetrics(SM_CXSCREEN);
    const POINT at = right ? POINT{window.right + 10, window.top} : POINT{window.left, window.bottom + 10};
    Process target = Process::Start(HostPath(RK_E2E_TOOL_DROP_TARGET), "--log \"" + log + "\" --at " +
                                                                           std::to_string(at.x) + " " +
                                                                           std::to_string(at.y));
    const Window dropWindow = WaitForTopLevel(target.Id(), {.className = "RkDropTarget"});
    Drag(tree.ItemPoint({"例", "src", "src\\日本語.cpp"}), dropWindow.Center());
    WaitUntil([&] { return !ReadDropRecords(log).empty(); }, "the drop in the other program");
    const DropRecord record = ReadDropRecords(log).front();
    EXPECT_EQ(record.form, "wide");
    EXPECT_EQ(record.paths, (std::vector<std::string>{session.PathOf(folder + "\\src\\日本語.cpp")}));
    EXPECT_NE(std::find(record.formats.begin(), record.formats.end(), "NEMVO_TREE_ITEM"), record.formats.end());
    EXPECT_NE(tree.Read().Find({"例", "src", "src\\日本語.cpp"}), nullptr);

    // The moves are saved: app.rc now under lib.
    const std::string original = session.ReadFile(folder + "\\p.nmp");
    main.Activate();
    PressKeys("Ctrl+S");
    WaitUntil([&] { return session.ReadFile(folder + "\\p.nmp") != original; }, "the save");
    const std::string saved = session.ReadFile(folder + "\\p.nmp");
    const size_t lib = saved.find("=lib\t0\t0\r\n");
    ASSERT_NE(lib, std::string::npos) << saved;
    const std::string number = saved.substr(saved.rfind("Element", lib) + 7, lib - saved.rfind("Element", lib) - 7);
    EXPECT_NE(saved.find("=src\\app.rc\t1\t" + number + "\r\n"), std::string::npos) << saved;
    EXPECT_EQ(session.Close(), 0u);
}

// Every kind of element shows its own image with the original-icon option;
// without it files show the shell's small icons, copied into the tree's
// list after the program's own images. Files of another kind always do.
TEST(Tree, ShowsTheImageOfEveryKindOfElement)
{
    for (const bool original : {true, false}) {
        const std::string settings =
            kSettings + "[Compiler]\r\nTreeUseOriginalIcon=" + std::string(original ? "1" : "0") + "\r\n";
        Session session(ProjectOptions("p", "p", settings));
        const Window main = session.MainWindow();
        WaitUntil([&] { return main.Text() == "p - Nemvo Derivezez"; }, "the project");
        const TreeView tree = Tree(main);
        EXPECT_EQ(tree.Item({"p"}).image, 22);
        EXPECT_EQ(tree.Item({"p", "src"}).image, 23);
        EXPECT_EQ(tree.Item({"p", "src", "inc"}).image, 23);
        EXPECT_GE(tree.Item({"p", "notes.zzq"}).image, 29);
        const std::pair<int, int> files[] = {
            {tree.Item({"p", "src", "src\\main.c"}).image, 24},
            {tree.Item({"p", "src", "src\\util.cpp"}).image, 25},
            {tree.Item({"p", "src", "src\\app.rc"}).image, 26},
            {tree.Item({"p", "src", "inc", "src\\util.h"}).image, 27},
        };
        for (const auto& [image, own] : files) {
            if (original) {
                EXPECT_EQ(image, own);
            } else {
                EXPECT_GE(image, 29) << "instead of " << own;
            }
        }
        tree.EnsureVisible(tree.Item({"p", "src", "inc", "src\\util.h"}).handle);
        SaveScreenshot(main, original ? "tree_own_images" : "tree_shell_images");
        EXPECT_EQ(session.Close(), 0u);
    }
}

}  // namespace
