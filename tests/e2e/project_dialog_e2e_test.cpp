// The project settings dialog as a user meets it: every field of two
// structures entered on the seven pages, kept through OK, save, close and a
// new start, and the structures dialog.

#include "nd_e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace RkDriver;
using namespace NdE2e;

const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n";
const char* const kPageCaptions[] = {"アプリケーション", "コンパイル1", "コンパイル2", "警告", "リンク", "その他", "共通"};
const char* const kUseOutputEdit = "実行結果をタブに出力する。";
const char* const kUseInputDialog = "標準入力ダイアログを使用する。";

constexpr int kStructureSelector = 10001;
constexpr int kEditStructures = 10002;
constexpr int kOk = 10003;
constexpr int kCancel = 10004;

// Clicks a button with the mouse; the click has been handled on return.
void ClickButton(const Window& button)
{
    Window(::GetAncestor(button.Handle(), GA_ROOT)).Activate();
    Click(button.Center());
}

// Clicks a button and waits for what it does.
void PressAndWait(const Window& button, const std::function<bool()>& done, const std::string& what)
{
    ClickButton(button);
    WaitUntil(done, what);
}

// The project settings dialog of a running program.
class SettingsDialog {
public:
    explicit SettingsDialog(Window window) : window_(window) {}

    static SettingsDialog Open(const Session& session, const Window& main)
    {
        ChooseMenu(main, {"プロジェクト(&P)", "プロジェクト設定(&P)..."});
        return SettingsDialog(session.WaitForWindow({.text = "プロジェクト設定"}));
    }

    const Window& GetWindow() const { return window_; }
    Window NameEdit() const { return window_.Wait({.className = "Edit"}); }
    Window Selector() const { return window_.Wait({.id = kStructureSelector}); }
    Window Tab() const { return window_.Wait({.className = "SysTabControl32"}); }

    // Clicks the page's tab as a user does and waits until the page shows.
    Window ShowPage(int index) const
    {
        window_.Activate();
        Click(Center(TabControl(Tab()).TabRect(index)));
        WaitUntil([&] { return TabControl(Tab()).Selected() == index && Page(index).IsVisible(); },
                  std::string("the page ") + kPageCaptions[index]);
        return Page(index);
    }

    Window Page(int index) const
    {
        std::vector<Window> pages;
        for (const Window& child : Tab().Children()) {
            if (child.ClassName() == "RKPANEL") {
                pages.push_back(child);
            }
        }
        return pages.at(static_cast<size_t>(index));
    }

    // The n-th control of a class on the shown page (in creation order).
    Window Control(int page, const std::string& className, int nth) const
    {
        return ShownPage(page).Descendants({.className = className}).at(static_cast<size_t>(nth));
    }

    Window Labelled(int page, const std::string& caption) const
    {
        return ShownPage(page).Wait({.text = caption});
    }

    // Chosen and told to the dialog in one sent step, so that the pages show
    // the structure when this returns.
    void ChooseStructure(const std::string& name) const
    {
        const Window selector = Selector();
        const std::vector<std::string> items = selector.Items();
        const auto found = std::find(items.begin(), items.end(), name);
        ASSERT_NE(found, items.end()) << name;
        ::SendMessageW(selector.Handle(), CB_SETCURSEL, static_cast<WPARAM>(found - items.begin()), 0);
        ::SendMessageW(window_.Handle(), WM_COMMAND, MAKEWPARAM(kStructureSelector, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(selector.Handle()));
        EXPECT_EQ(selector.SelectedText(), name);
    }

    // Ends the dialog with a button and waits until it is gone.
    void End(int button) const
    {
        ClickButton(window_.Wait({.id = button}));
        WaitUntil([&] { return !window_.Exists(); }, "the dialog to close");
    }

private:
    static POINT Center(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

    Window ShownPage(int page) const
    {
        const Window shown = Page(page);
        if (!shown.IsVisible()) {
            ShowPage(page);
        }
        return shown;
    }

    Window window_;
};

// ---------------------------------------------------------------- the fields

enum class Kind { kEdit, kChoice, kEditableChoice, kCheck };

// A simple field: a control found on its page, and the value each of the
// two structures gets ("1"/"0" for check boxes).
struct Field {
    int page;
    Kind kind;
    std::string locator;  // class of the n-th control, or the check box's caption
    int nth;
    std::string debug;
    std::string release;
};

// hello.nmp has the same values in both structures: each value below
// differs from it, so every field is changed in both.
const Field kFields[] = {
    {0, Kind::kChoice, "ComboBox", 0, "x64", "x64"},
    {0, Kind::kChoice, "ComboBox", 1, "ダイナミックリンクライブラリ", "Windowsアプリケーション"},
    {0, Kind::kEdit, "Edit", 0, "出力 \"デバッグ\" ソ表", " 前後に空白 "},
    {0, Kind::kEdit, "Edit", 1, "能力.dll", "\"引用\""},
    {0, Kind::kEdit, "Edit", 2, "--name \"a b\" @@project_name@@", "  "},
    {0, Kind::kEdit, "Edit", 3, "@@project_folder_path@@\\実行", "C:\\作業 フォルダ"},
    {0, Kind::kCheck, kUseOutputEdit, 0, "0", "1"},
    {0, Kind::kCheck, kUseInputDialog, 0, "1", "0"},
    {1, Kind::kChoice, "ComboBox", 0, "最大限の最適化 (/Ox)", "サイズの最小化 (/O1)"},
    {1, Kind::kChoice, "ComboBox", 1, "マルチスレッド デバッグ DLL (/MDd)", "マルチスレッド DLL (/MD)"},
    {1, Kind::kCheck, "C++ の例外を有効にする。 (/EHsc)", 0, "0", "0"},
    {1, Kind::kCheck, "プリコンパイル済みヘッダーを使用する。(/Yu)", 0, "1", "1"},
    {1, Kind::kEditableChoice, "ComboBox", 2, "src\\hello.c", "stdafx 表.cpp"},
    {1, Kind::kEditableChoice, "ComboBox", 3, "src\\hello.h", "\"stdafx.h\""},
    {1, Kind::kCheck, "対象ヘッダファイルを強制インクルードする。(/FI)", 0, "0", "0"},
    {3, Kind::kChoice, "ComboBox", 0, "レベル4", "すべて表示"},
    {3, Kind::kCheck, "警告をエラーとして扱う (/WX)", 0, "1", "1"},
    {5, Kind::kCheck, "著作権メッセージを表示しない (/nologo)", 0, "0", "0"},
    {5, Kind::kEdit, "Edit", 0, "/GS- /D \"X=表示\"", " /Zi"},
    {5, Kind::kEdit, "Edit", 1, "/l 0x411", "/n \"リソース\""},
    {5, Kind::kEdit, "Edit", 2, "scripts\\ビルド.nut", ""},
};

Window FieldControl(const SettingsDialog& dialog, const Field& field)
{
    return field.kind == Kind::kCheck ? dialog.Labelled(field.page, field.locator)
                                      : dialog.Control(field.page, field.locator, field.nth);
}

std::string Shown(const SettingsDialog& dialog, const Field& field)
{
    const Window control = FieldControl(dialog, field);
    switch (field.kind) {
    case Kind::kChoice:
        return control.SelectedText();
    case Kind::kCheck:
        return control.IsChecked() ? "1" : "0";
    default:
        return control.Text();
    }
}

void Enter(const SettingsDialog& dialog, const Field& field, const std::string& value)
{
    const Window control = FieldControl(dialog, field);
    switch (field.kind) {
    case Kind::kChoice:
        control.Select(value);
        break;
    case Kind::kCheck:
        if (Shown(dialog, field) != value) {
            PressAndWait(control, [&] { return Shown(dialog, field) == value; }, field.locator);
        }
        break;
    default:
        control.SetText(value);
    }
}

const std::string& ValueOf(const Field& field, bool debug)
{
    return debug ? field.debug : field.release;
}

// ---------------------------------------------------------------- the lists

// What the lists of a structure hold after the user's edits.
struct Lists {
    std::vector<std::string> includes;
    std::vector<std::string> defines;
    std::vector<std::string> warnings;  // as listed
    std::vector<std::string> libraries;
};

Window IncludeList(const SettingsDialog& dialog)
{
    return dialog.Control(2, "ListBox", 0);
}

Window DefineList(const SettingsDialog& dialog)
{
    return dialog.Control(2, "ListBox", 1);
}

Window PageButton(const SettingsDialog& dialog, int page, int id)
{
    dialog.ShowPage(page);
    return dialog.Page(page).Wait({.id = id});
}

void Toggle(const SettingsDialog& dialog, const Window& list, int page, int button, int index)
{
    const std::string before = list.Items().at(static_cast<size_t>(index));
    list.Select(index);
    PressAndWait(PageButton(dialog, page, button),
                 [&] { return list.SelectedIndex() == index && list.SelectedText() != before; }, "the toggle");
}

void Delete(const SettingsDialog& dialog, const Window& list, int page, int button, int index)
{
    const size_t count = list.Items().size();
    list.Select(index);
    PressAndWait(PageButton(dialog, page, button), [&] { return list.Items().size() == count - 1; }, "the delete");
}

void AddDefine(const SettingsDialog& dialog, const std::string& text, size_t expectedCount)
{
    dialog.Control(2, "Edit", 0).SetText(text);
    ClickButton(PageButton(dialog, 2, 10012));
    EXPECT_EQ(DefineList(dialog).Items().size(), expectedCount) << text;
}

void AddWarning(const SettingsDialog& dialog, const std::string& number)
{
    const Window list = dialog.Control(3, "ListBox", 0);
    const size_t count = list.Items().size();
    dialog.Control(3, "Edit", 0).SetText(number);
    PressAndWait(PageButton(dialog, 3, 10016), [&] { return list.Items().size() == count + 1; }, "the warning");
}

Lists ShownLists(const SettingsDialog& dialog)
{
    return {IncludeList(dialog).Items(), DefineList(dialog).Items(), dialog.Control(3, "ListBox", 0).Items(),
            dialog.Control(4, "ListBox", 0).Items()};
}

void ExpectLists(const SettingsDialog& dialog, const Lists& expected, const std::string& structure)
{
    const Lists shown = ShownLists(dialog);
    EXPECT_EQ(shown.includes, expected.includes) << structure;
    EXPECT_EQ(shown.defines, expected.defines) << structure;
    EXPECT_EQ(shown.warnings, expected.warnings) << structure;
    EXPECT_EQ(shown.libraries, expected.libraries) << structure;
}

void ExpectFields(const SettingsDialog& dialog, bool debug, const std::string& structure)
{
    for (const Field& field : kFields) {
        EXPECT_EQ(Shown(dialog, field), ValueOf(field, debug))
            << structure << ", page " << kPageCaptions[field.page] << ", " << field.locator << " " << field.nth;
    }
}

// ---------------------------------------------------------------- the project

// hello.nmp with long lists in Debug and a few entries in Release; the
// icon comes from a file on another drive than the project.
std::string ProjectWithLists(std::string text)
{
    std::string debugLists;
    for (int i = 0; i < 40; ++i) {
        debugLists += "IncludePath" + std::to_string(i) + "=..\\inc " + std::to_string(i) + "\\表示\r\n";
    }
    debugLists += "LibraryPath0=..\\lib\\a.lib\r\nLibraryPath1=Z:\\sdk\\b.lib\r\nLibraryPath2=ソ.lib\r\n";
    const std::string releaseLists = "IncludePath0=Z:\\sdk\\include\r\nIncludePath1=..\\share\r\n";
    const auto insertBefore = [&](const std::string& marker, const std::string& lines, size_t from) {
        const size_t at = text.find(marker, from);
        text.insert(at, lines);
        return at + lines.size() + marker.size();
    };
    const size_t afterDebug = insertBefore("WarningLevel=3", debugLists, 0);
    insertBefore("WarningLevel=3", releaseLists, afterDebug);
    const std::string icon = "IconFilePath=";
    text.replace(text.find(icon), icon.size() + 2, icon + "C:\\windows\\system32\\shell32.dll\r\n");
    return text;
}

SessionOptions OptionsWithLists()
{
    SessionOptions options = Options(kSettings, "hello\\hello.nmp");
    for (auto& [path, bytes] : options.files) {
        if (path == "hello\\hello.nmp") {
            bytes = ProjectWithLists(bytes);
        }
    }
    return options;
}

// Where the program resolves a path relative to the project folder.
std::string Resolved(const Session& session, const std::string& relative)
{
    std::string path = session.PathOf("hello");
    path.resize(path.rfind('\\'));
    return path + "\\" + relative;
}

// The structures dialog of a running program.
struct StructuresDialog {
    Window window;
    Window List() const { return window.Wait({.className = "ListBox"}); }
    Window NameEdit() const { return window.Wait({.className = "Edit"}); }

    static StructuresDialog Open(const Session& session, const SettingsDialog& dialog)
    {
        ClickButton(dialog.GetWindow().Wait({.id = kEditStructures}));
        return {session.WaitForWindow({.text = "構成の編集"})};
    }

    // Copy and create with a name; the selection is the copy's source.
    void Create(const std::string& name, int source) const
    {
        const size_t count = List().Items().size();
        List().Select(source);
        NameEdit().SetText(name);
        PressAndWait(window.Wait({.id = 10001}), [&] { return List().Items().size() == count + 1; }, "the copy");
    }

    void ExpectRefused(const Session& session, const std::string& name, int source, const std::string& message) const
    {
        const std::vector<std::string> before = List().Items();
        List().Select(source);  // -1: none
        NameEdit().SetText(name);
        ClickButton(window.Wait({.id = 10001}));
        const MessageDialog box = session.WaitForMessageBox("エラー");
        EXPECT_EQ(box.Message(), message);
        box.Press(IDOK);
        WaitUntil([&] { return !box.GetWindow().Exists(); }, "the error box to close");
        EXPECT_EQ(List().Items(), before);
        EXPECT_TRUE(window.Exists());
    }

    void End(int button) const
    {
        ClickButton(window.Wait({.id = button}));
        WaitUntil([&] { return !window.Exists(); }, "the structures dialog to close");
    }
};

void EnterDebug(const Session& session, const SettingsDialog& dialog, Lists& debug)
{
    for (const Field& field : kFields) {
        Enter(dialog, field, field.debug);
    }
    // The input dialog only counts with output in the tab; its check stays.
    EXPECT_FALSE(dialog.Labelled(0, kUseInputDialog).IsEnabled());
    EXPECT_TRUE(dialog.Labelled(0, kUseInputDialog).IsChecked());
    EXPECT_TRUE(dialog.Control(1, "ComboBox", 2).IsEnabled());

    debug.includes = IncludeList(dialog).Items();
    ASSERT_EQ(debug.includes.size(), 40u);
    Toggle(dialog, IncludeList(dialog), 2, 10010, 0);
    debug.includes[0] = Resolved(session, "inc 0\\表示");
    Delete(dialog, IncludeList(dialog), 2, 10009, 5);
    debug.includes.erase(debug.includes.begin() + 5);
    Toggle(dialog, IncludeList(dialog), 2, 10010, 7);
    EXPECT_EQ(IncludeList(dialog).SelectedText(), Resolved(session, "inc 8\\表示"));
    Toggle(dialog, IncludeList(dialog), 2, 10010, 7);
    EXPECT_EQ(IncludeList(dialog).Items(), debug.includes) << "toggled twice: as it was";

    AddDefine(dialog, "WIN32", 1);
    AddDefine(dialog, "WIN32", 1);
    AddDefine(dialog, "win32", 2);
    AddDefine(dialog, "NAME=\"表示 ソ\"", 3);
    DefineList(dialog).Select(0);
    WaitUntil([&] { return dialog.Control(2, "Edit", 0).Text() == "WIN32"; }, "the define in the edit");
    // A change to a text that is listed already does nothing.
    dialog.Control(2, "Edit", 0).SetText("win32");
    ClickButton(PageButton(dialog, 2, 10013));
    dialog.Control(2, "Edit", 0).SetText("_DEBUG");
    PressAndWait(PageButton(dialog, 2, 10013), [&] { return DefineList(dialog).Items().at(0) == "_DEBUG"; },
                 "the changed define");
    debug.defines = {"_DEBUG", "win32", "NAME=\"表示 ソ\""};
    EXPECT_EQ(DefineList(dialog).Items(), debug.defines);

    for (const char* number : {"4996", "100", "99999999999"}) {
        AddWarning(dialog, number);
    }
    EXPECT_EQ(dialog.Control(3, "ListBox", 0).Items(), (std::vector<std::string>{"100", "4996", "99999999999"}));
    // Too many digits for a number: dropped when the structure is kept.
    debug.warnings = {"100", "4996"};

    const Window libraries = dialog.Control(4, "ListBox", 0);
    Toggle(dialog, libraries, 4, 10021, 0);
    libraries.Select(1);
    ClickButton(PageButton(dialog, 4, 10021));  // another drive: no relative path, so no change
    Delete(dialog, libraries, 4, 10020, 2);
    debug.libraries = {Resolved(session, "lib\\a.lib"), "Z:\\sdk\\b.lib"};
    EXPECT_EQ(libraries.Items(), debug.libraries);
}

void EnterRelease(const Session& session, const SettingsDialog& dialog, Lists& release)
{
    for (const Field& field : kFields) {
        Enter(dialog, field, field.release);
    }
    Toggle(dialog, IncludeList(dialog), 2, 10010, 1);
    Delete(dialog, IncludeList(dialog), 2, 10009, 0);
    release.includes = {Resolved(session, "share")};
    AddDefine(dialog, "NDEBUG", 1);
    release.defines = {"NDEBUG"};
    AddWarning(dialog, "4100");
    Delete(dialog, dialog.Control(3, "ListBox", 0), 3, 10017, 0);
    AddWarning(dialog, "26812");
    release.warnings = {"26812"};

    // A library chosen in the open dialog.
    const Window libraries = dialog.Control(4, "ListBox", 0);
    ClickButton(PageButton(dialog, 4, 10018));
    const Window open = session.WaitForWindow({.className = "#32770", .text = "開く"});
    open.Wait({.className = "Edit"}).SetText(session.PathOf("hello\\lib\\リリース.lib"));
    open.Activate();
    PressKeys("Enter");
    WaitUntil([&] { return libraries.Items().size() == 1; }, "the chosen library");
    release.libraries = {session.PathOf("hello\\lib\\リリース.lib")};
    EXPECT_EQ(libraries.Items(), release.libraries);
}

void ExpectStructure(const SettingsDialog& dialog, const std::string& name, const Lists& lists, bool debugValues)
{
    dialog.ChooseStructure(name);
    ExpectFields(dialog, debugValues, name);
    ExpectLists(dialog, lists, name);
}

// A path of drive C: as the project folder reaches it.
std::string RelativeToProject(const Session& session, const std::string& pathOnC)
{
    const std::string folder = session.PathOf("hello");
    std::string up;
    for (size_t at = folder.find('\\'); at != std::string::npos; at = folder.find('\\', at + 1)) {
        up += "..\\";
    }
    return up + pathOnC;
}

// ---------------------------------------------------------------- the tests

TEST(ProjectDialog, EveryFieldOfEveryStructureSurvivesOkSaveAndANewStart)
{
    SessionOptions options = OptionsWithLists();
    options.files.emplace_back("hello\\lib\\リリース.lib", "");
    Session session(std::move(options));
    Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");

    SettingsDialog dialog = SettingsDialog::Open(session, main);
    EXPECT_EQ(TabControl(dialog.Tab()).Captions(),
              std::vector<std::string>(std::begin(kPageCaptions), std::end(kPageCaptions)));
    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release"}));
    EXPECT_EQ(dialog.Selector().SelectedText(), "Debug");
    EXPECT_EQ(dialog.Control(1, "ComboBox", 2).Items(), (std::vector<std::string>{"src\\hello.c", "src\\hello.rc"}));
    EXPECT_EQ(dialog.Control(1, "ComboBox", 3).Items(), (std::vector<std::string>{"src\\hello.h"}));
    const std::string name = "テスト \"名前\" ソ表";
    dialog.NameEdit().SetText(name);

    Lists debug;
    EnterDebug(session, dialog, debug);
    const Window useIcon = dialog.Labelled(6, "タイトルバーに指定したアイコンを使用する。");
    const Window changeIcon = dialog.Labelled(6, "アイコン変更...");
    EXPECT_FALSE(changeIcon.IsEnabled());
    PressAndWait(useIcon, [&] { return useIcon.IsChecked() && changeIcon.IsEnabled(); }, "the icon check");

    dialog.ChooseStructure("Release");
    EXPECT_EQ(dialog.Control(0, "Edit", 0).Text(), "Release") << "Release shows its own values";
    Lists release;
    EnterRelease(session, dialog, release);
    // Back and forth: each structure keeps its edits.
    ExpectStructure(dialog, "Debug", debug, true);
    ExpectStructure(dialog, "Release", release, false);

    // A structure named like another but for letter case: a copy of Debug.
    const StructuresDialog structures = StructuresDialog::Open(session, dialog);
    structures.ExpectRefused(session, "Release", 0, "構成名 Release は既に存在します。");
    structures.Create("release", 0);
    SaveScreenshot(structures.window, "project_dialog_structures");
    structures.End(kOk);
    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release", "release"}));
    EXPECT_EQ(dialog.Selector().SelectedText(), "Debug") << "the first structure after the structures dialog";
    ExpectStructure(dialog, "release", debug, true);
    dialog.Control(0, "Edit", 0).SetText("小文字");
    ExpectStructure(dialog, "Release", release, false);
    dialog.ChooseStructure("release");
    dialog.End(kOk);

    // The main window takes the name, the structures and the one shown at OK.
    WaitUntil([&] { return main.Text() == name + " - Nemvo Derivezez"; }, "the new title");
    EXPECT_EQ(Tree(main).Read().ChildLabels(), std::vector<std::string>{name});
    EXPECT_EQ(StructureSelector(main).Items(), (std::vector<std::string>{"Debug", "Release", "release"}));
    EXPECT_EQ(StructureSelector(main).SelectedText(), "release");
    EXPECT_TRUE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "release"}).checked);
    EXPECT_FALSE(MenuBar(main).Item({"ビルド(&B)", "現在のプロジェクト構成(&P)", "Release"}).checked);

    main.Activate();
    PressKeys("Ctrl+S");
    WaitUntil([&] { return IniValue(session.ReadFile("hello\\hello.nmp"), "Structure2", "Name") == "release"; },
              "the save");
    const std::string saved = session.ReadFile("hello\\hello.nmp");
    EXPECT_EQ(IniValue(saved, "Structure0", "NoWarning0"), "100");
    EXPECT_EQ(IniValue(saved, "Structure0", "NoWarning1"), "4996");
    EXPECT_EQ(IniValue(saved, "Structure0", "NoWarning2"), "");
    EXPECT_EQ(IniValue(saved, "Project", "UseIcon"), "1");
    // Kept relative to the project from OK on.
    EXPECT_EQ(IniValue(saved, "Project", "IconFilePath"), RelativeToProject(session, "windows\\system32\\shell32.dll"));
    EXPECT_EQ(session.Close(), 0u) << "saved: no question";

    session.Restart("hello\\hello.nmp");
    main = session.MainWindow();
    WaitUntil([&] { return main.Text() == name + " - Nemvo Derivezez"; }, "the saved project");
    dialog = SettingsDialog::Open(session, main);
    EXPECT_EQ(dialog.NameEdit().Text(), name);
    EXPECT_EQ(dialog.Selector().Items(), (std::vector<std::string>{"Debug", "Release", "release"}));
    ExpectStructure(dialog, "Debug", debug, true);
    ExpectStructure(dialog, "Release", release, false);
    dialog.ChooseStructure("release");
    EXPECT_EQ(dialog.Control(0, "Edit", 0).Text(), "小文字");
    EXPECT_TRUE(dialog.Labelled(6, "タイトルバーに指定したアイコンを使用する。").IsChecked());
    EXPECT_TRUE(dialog.Labelled(6, "アイコン変更...").IsEnabled());
    dialog.ChooseStructure("Debug");
    for (int page = 0; page < 7; ++page) {
        dialog.ShowPage(page);
        SaveScreenshot(dialog.GetWindow(), "project_dialog_page" + std::to_string(page + 1));
    }
    dialog.End(kCancel);
    EXPECT_EQ(session.Close(), 0u);
}

}  // namespace
