/*
 * Gives the end-to-end tests shared helpers. ExampleProject turns every regular file of the
 * example folder into (session path, bytes) pairs, and Options puts those pairs together with the
 * program path, the settings and the arguments. The window helpers look up a child of the main
 * window by id or class each time they are called. DescribeTree, IniValue and VariableRows produce
 * plain strings or rows for the tests to compare. OpenHello, WaitForEarlierKeys, ExpectBox and
 * AddFolder drive the running program and block until what it shows has changed.
 */
#include "nd_e2e_support.h"

#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace NdE2e {

namespace {

// Appends the labels of the item's descendants depth-first, indenting each by two spaces per
// level; the item's own label is not written. Example: a root whose child "hello" holds "src"
// gives "hello\n  src\n".
void Describe(const RkDriver::TreeItem& item, int depth, std::string& text)
{
    for (const RkDriver::TreeItem& child : item.children) {
        // depth is cast to size_t before the multiplication, so the count of spaces is computed
        // unsigned.
        text += std::string(static_cast<size_t>(depth) * 2, ' ') + child.label + "\n";
        Describe(child, depth + 1, text);
    }
}

}  // namespace

Files ExampleProject(const std::string& folder)
{
    // The example's file names are plain ASCII.
    const std::filesystem::path root = RkDriver::HostPath(RK_EXAMPLE_PROJECT_DIR);
    Files files;
    // The recursion enters subfolders, but only regular files are kept, so empty folders never
    // reach the session; the order of the pairs follows the iterator.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            // make_preferred turns the separators into backslashes, matching the "\\" that joins
            // the folder. Example: src/hello.c under folder "hello" becomes "hello\src\hello.c".
            const std::string relative = std::filesystem::relative(entry.path(), root).make_preferred().string();
            files.emplace_back(folder + "\\" + relative, RkTest::ReadBytes(entry.path().string()));
        }
    }
    return files;
}

RkDriver::Match MainWindowMatch()
{
    // The title is matched by its end because it begins with the project's name.
    return RkDriver::Match{.className = "RKPANEL", .textSuffix = "Nemvo Derivezez"};
}

RkDriver::SessionOptions Options(std::optional<std::string> settings, std::string arguments)
{
    // Every session built here carries the example project under "hello", so passing
    // "hello\\hello.nmp" as arguments opens it at start.
    return RkDriver::SessionOptions{
        .program = RkDriver::HostPath(RK_E2E_PROGRAM),
        .settings = std::move(settings),
        .files = ExampleProject(),
        .arguments = std::move(arguments),
        .mainWindow = MainWindowMatch(),
    };
}

RkDriver::TreeView Tree(const RkDriver::Window& main)
{
    return RkDriver::TreeView(main.Wait({.id = kTreeWindow}));
}

RkDriver::Toolbar MainToolBar(const RkDriver::Window& main)
{
    return RkDriver::Toolbar(main.Wait({.id = kMainToolBarWindow}));
}

RkDriver::Window StructureSelector(const RkDriver::Window& main)
{
    return main.Wait({.className = "ComboBox", .id = kStructureSelector});
}

RkDriver::Window TreePane(const RkDriver::Window& main)
{
    // The pane is the tree window's parent, reached through the tree's id rather than an id of its
    // own.
    return main.Wait({.id = kTreeWindow}).Parent();
}

std::string DescribeTree(const RkDriver::Window& main)
{
    std::string text;
    // The root passed in gets no line of its own, so the project item appears at depth 0 without
    // indentation.
    Describe(Tree(main).Read(), 0, text);
    return text;
}

RkDriver::Window OpenHello(RkDriver::Session& session)
{
    const RkDriver::Window main = session.MainWindow();
    // The title turns into "hello - …" only once the project is loaded, so callers do not act on a
    // main window that is still empty.
    RkDriver::WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the example project");
    return main;
}

void WaitForEarlierKeys(const RkDriver::Window& main)
{
    // Reads the menu bar again on each call; it is true while any top-level item is highlighted,
    // which is how the bar shows that it holds the keyboard after Alt.
    const auto anyHighlighted = [&] {
        const std::vector<RkDriver::MenuItem> items = RkDriver::MenuBar(main).items;
        return std::any_of(items.begin(), items.end(), [](const RkDriver::MenuItem& item) { return item.highlighted; });
    };
    // The window is activated first so that both Alt presses reach it.
    main.Activate();
    // This Alt is queued behind every earlier key, so the highlight appears only after those keys
    // have been handled.
    RkDriver::PressKey(VK_MENU);
    RkDriver::WaitUntil(anyHighlighted, "the menu bar to take the keyboard");
    // The second Alt takes the menu bar out of keyboard mode; waiting until nothing is highlighted
    // leaves the window as it was before.
    RkDriver::PressKey(VK_MENU);
    RkDriver::WaitUntil([&] { return !anyHighlighted(); }, "the menu bar to let go");
}

// Written out here, not taken from the program, so that a wrong text there
// shows.
std::vector<std::vector<std::string>> VariableRows(bool withFile)
{
    // Each row is {name, description} in the order the list shows them: eleven rows, or twelve
    // with the file row.
    std::vector<std::vector<std::string>> rows = {
        {"@@user_input@@", "実行時にダイアログが一度だけ開き入力された値に置換されます。"},
        {"@@project_name@@", "プロジェクト名"},
        {"@@project_folder_path@@", "プロジェクトフォルダのパス"},
        {"@@project_folder_name@@", "プロジェクトフォルダの名前"},
        {"@@target_path@@", "出力ファイルのパス"},
        {"@@output_folder_path@@", "出力フォルダのパス"},
        {"@@output_folder_name@@", "出力フォルダの名前"},
        {"@@all_files@@", "プロジェクトに登録されている全ファイルの羅列"},
        {"@@header_files@@", "プロジェクトに登録されているヘッダファイルの羅列"},
        {"@@source_files@@", "プロジェクトに登録されているソースファイルの羅列"},
        {"@@header_source_files@@", "プロジェクトに登録されているヘッダファイルとソースファイルの羅列"},
    };
    if (withFile) {
        // The file row goes second, straight after @@user_input@@ and before @@project_name@@.
        rows.insert(rows.begin() + 1, {"@@file@@", "タイプが個別ファイルオープン時のみ有効。指定されたファイルパス。"});
    }
    return rows;
}

// Finds the first "[section]", cuts the body off at the next line that begins with '[', then
// returns the text after "\nkey=" up to the line end. A missing section, a missing key or an empty
// value all give "". Example: "[A]\r\nk=v\r\n" with A and k: the match is at 4, start is 4+1+2=7
// and stop is at the '\r' at 8, so the result is "v".
std::string IniValue(const std::string& contents, const std::string& section, const std::string& key)
{
    const std::string header = "[" + section + "]";
    size_t at = contents.find(header);
    if (at == std::string::npos) {
        return {};
    }
    // Without a following section the body runs to the end of the contents.
    const size_t end = contents.find("\n[", at);
    const std::string body = contents.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Searching for "\n" + key matches only a key at the start of a line, so "NoWarning1" does not
    // match inside a longer key that ends the same way.
    const size_t line = body.find("\n" + key + "=");
    if (line == std::string::npos) {
        return {};
    }
    // The +2 skips the '\n' before the key and the '=' after it.
    const size_t start = line + key.size() + 2;
    // Stopping at either '\r' or '\n' returns the value without its line end for both CRLF and LF
    // files.
    const size_t stop = body.find_first_of("\r\n", start);
    return body.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

void ExpectBox(const RkDriver::Session& session, const std::string& caption, const std::string& messageStart)
{
    const RkDriver::MessageDialog box = session.WaitForMessageBox(caption);
    // rfind at position 0 checks only that the message begins with messageStart; on a mismatch the
    // whole message is printed.
    EXPECT_EQ(box.Message().rfind(messageStart, 0), 0u) << box.Message();
    // Waiting for the box to close keeps a following box with the same caption from being mistaken
    // for this one.
    box.Press(IDOK);
    RkDriver::WaitUntil([&] { return !box.GetWindow().Exists(); }, "the box " + caption + " to close");
}

void AddFolder(const RkDriver::Window& main)
{
    RkDriver::ChooseMenu(main, {"プロジェクト(&P)", "管理ディレクトリの追加(&F)"});
    // The new folder shows up as a direct child of the "hello" root; Find returns null until it
    // does.
    RkDriver::WaitUntil([&] { return Tree(main).Read().Find({"hello", "名称未設定"}) != nullptr; }, "the new folder");
}

}  // namespace NdE2e
