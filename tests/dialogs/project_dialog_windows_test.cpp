// The project settings dialog and the variable list, driven in this
// process: what the dialog gives back after OK, Cancel, the close box and
// Escape, and what the variable list shows and copies.

#include "exception.h"
#include "project_dialog.h"
#include "project_variables.h"
#include "project_variables_dialog.h"
#include "rk_gui_kit.h"
#include "rk_list_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace NemvoDeveloper;

// Ids of the structure selector and the OK and Cancel buttons, which lie in the 10001-based range
// that the id test checks.
constexpr int kStructureSelector = 10001;
constexpr int kOk = 10003;
constexpr int kCancel = 10004;

// Every field of the structure as key=value lines, lists joined with "|".
std::string Describe(const Project::Structure& structure)
{
    std::string text;
    // Walks the fields in Fields order; Visit hands each value as its own type, so strings go in
    // as they are, bools and ints as numbers, enumerations by name, and lists as entries each
    // followed by "|", e.g. {1, 2} as "1|2|".
    for (const auto& field : Project::Structure::Fields()) {
        text += std::string(field.iniKey) + "=";
        field.Visit(structure, [&](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                text += value;
            } else if constexpr (std::is_same_v<Value, bool> || std::is_same_v<Value, int>) {
                text += std::to_string(value);
            } else if constexpr (std::is_same_v<Value, ConstEnumerationRef>) {
                text += value.GetName();
            } else {
                for (const auto& item : value) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(item)>, int>) {
                        text += std::to_string(item) + "|";
                    } else {
                        text += item + "|";
                    }
                }
            }
        });
        text += "\n";
    }
    return text;
}

// A structure whose every field differs from a new structure's and whose
// texts differ from field to field, so a field shown in the wrong control
// cannot come back unnoticed.
std::shared_ptr<Project::Structure> MakeStructure(const std::string& name, int seed)
{
    auto structure = std::make_shared<Project::Structure>();
    int n = 0;
    for (const auto& field : Project::Structure::Fields()) {
        // The tag holds the structure's name, the field's key, a quoted text and the seed, so no
        // two string fields share a text.
        const std::string tag = name + " " + field.iniKey + " \"表示\" " + std::to_string(seed);
        field.Visit(*structure, [&](auto&& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                value = tag;
            } else if constexpr (std::is_same_v<Value, bool>) {
                // Bools are flipped, and ints set to 2 + seed (3 for Release), so neither keeps a
                // new structure's value.
                value = !value;
            } else if constexpr (std::is_same_v<Value, int>) {
                value = 2 + seed;
            } else if constexpr (std::is_same_v<Value, EnumerationRef>) {
                // The number switches between 0 and 1, so an enumeration never keeps its value
                // either.
                value.SetNumber(value.GetNumber() == 0 ? 1 : 0);
            } else if constexpr (std::is_same_v<Value, std::vector<int>>) {
                // Out of text order on purpose; the OK test sorts the originals the way the
                // dialog's list returns them.
                value = {4996, 100 + seed, 4267};
            } else {
                // n counts list fields, so even the shared "..\inc" entry differs from list to
                // list.
                value = {tag + " a", tag + " b", "..\\inc " + std::to_string(++n)};
            }
        });
    }
    // Name is set after the loop, so it is the plain name that the selector shows, such as
    // "release".
    structure->Name = name;
    return structure;
}

class ProjectDialogTest : public ::testing::Test {
protected:
    ProjectDialogTest()
    {
        // A path with a non-ASCII folder and a name with quotes check that text passes through the
        // dialog unchanged.
        project_.Reset("C:\\work\\表示\\demo.nmp");
        project_.SetName("デモ \"名前\"");
        project_.SetUseIcon(true);
        project_.SetIconFilePath("icons\\app.ico");
        project_.SetIconFileIndex(3);
        project_.AddFile("src\\main.cpp");
        project_.AddFile("src\\main.h");
        project_.AddDirectory("フォルダ");
        // Release and release differ only in case, so the selector has to tell them apart.
        for (const auto& [name, seed] : {std::pair{"Debug", 0}, std::pair{"Release", 1}, std::pair{"release", 2}}) {
            project_.GetStructures().push_back(MakeStructure(name, seed));
        }
    }

    std::string DescribeStructures(const Project& project) const
    {
        std::string text;
        for (const auto& structure : project.GetStructures()) {
            text += Describe(*structure) + "--\n";
        }
        return text;
    }

    Project project_;
    ProjectDialog::Icons icons_;
};

TEST_F(ProjectDialogTest, ProjectWithoutStructuresIsAnInternalError)
{
    project_.GetStructures().clear();
    try {
        // The constructor throws before any window exists when there is no structure.
        ProjectDialog dialog(project_, nullptr, false, icons_);
        FAIL() << "no exception";
    } catch (const InternalException& e) {
        EXPECT_STREQ(e.GetFileName(), "project_dialog");
        EXPECT_EQ(e.GetLine(), 62);
    }
}

TEST_F(ProjectDialogTest, CancelCloseBoxAndEscapeGiveZero)
{
    const std::string before = DescribeStructures(project_);
    const std::vector<std::function<void(RkGui::Window)>> ways = {
        [](RkGui::Window dialog) { dialog.Child(kCancel).Click(); },
        [](RkGui::Window dialog) { dialog.Close(); },
        [](RkGui::Window dialog) {
            dialog.Focus();
            // The dialog takes focus first so that the Escape key reaches it.
            RkGui::PressKey(RkShortcutKey(VK_ESCAPE));
        },
    };
    for (size_t way = 0; way < ways.size(); ++way) {
        ProjectDialog dialog(project_, project_.GetStructures()[1].get(), false, icons_);
        RkGui::WindowWatch watch(RkGui::TitleIs("プロジェクト設定"), [&](RkGui::Window window) {
            // Each way closes the dialog from within the watch; ShowDialog returning 0 and Seen
            // being true show that the way was carried out.
            ways[way](window);
        });
        EXPECT_EQ(dialog.ShowDialog(&RkDesktop()), 0) << way;
        EXPECT_TRUE(watch.Seen()) << way;
    }
    // Neither the structures nor the name may change however the dialog is left.
    EXPECT_EQ(DescribeStructures(project_), before);
    EXPECT_EQ(project_.GetName(), "デモ \"名前\"");
}

TEST_F(ProjectDialogTest, OkGivesACopyWithEveryStructureAsShown)
{
    ProjectDialog dialog(project_, project_.GetStructures()[1].get(), false, icons_);
    std::string shownAtOk;
    RkGui::WindowWatch watch(RkGui::TitleIs("プロジェクト設定"), [&](RkGui::Window window) {
        const RkGui::Window selector = window.Child(kStructureSelector);
        // Switching pages back and forth sends the structures through the controls more than once
        // and ends on index 2, "release".
        for (const int index : {0, 2, 1, 2}) {
            selector.Pick(index);
        }
        shownAtOk = selector.Text();
        window.Child(kOk).Click();
    });
    ASSERT_EQ(dialog.ShowDialog(&RkDesktop()), 1);
    EXPECT_EQ(shownAtOk, "release");

    Project& copy = dialog.GetProject();
    EXPECT_EQ(copy.GetPath(), project_.GetPath());
    EXPECT_EQ(copy.GetName(), "デモ \"名前\"");
    EXPECT_TRUE(copy.GetUseIcon());
    EXPECT_EQ(copy.GetIconFilePath(), "icons\\app.ico");
    EXPECT_EQ(copy.GetIconFileIndex(), 3);
    ASSERT_EQ(copy.GetStructures().size(), 3u);
    // The current structure is the copy's own third structure, not the original.
    EXPECT_EQ(dialog.GetCurrentStructure(), copy.GetStructures()[2].get());
    // The list shows warning numbers in text order and they come back so.
    for (const auto& structure : project_.GetStructures()) {
        // Sorts the originals' warnings by decimal text, e.g. {4996, 101, 4267} becomes {101,
        // 4267, 4996}, the order in which the dialog returns them.
        std::sort(structure->NoWarning.begin(), structure->NoWarning.end(),
                  [](int a, int b) { return std::to_string(a) < std::to_string(b); });
    }
    EXPECT_EQ(DescribeStructures(copy), DescribeStructures(project_));
    for (size_t i = 0; i < copy.GetStructures().size(); ++i) {
        // The copy owns structures of its own, so editing them leaves project_ alone.
        EXPECT_NE(copy.GetStructures()[i], project_.GetStructures()[i]) << "a structure of its own";
    }
    EXPECT_EQ(copy.GetFiles(), project_.GetFiles());
    EXPECT_EQ(copy.GetDirectories(), project_.GetDirectories());
}

// The ids of the dialog's controls, its pages' included, in the order the
// platform lists them; controls nothing reaches by id have none, and the
// edit inside an editable combo box has the platform's own.
std::vector<int> ControlIdsOf(HWND dialog)
{
    std::vector<int> ids;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) {
            char parentClass[32] = {};
            ::GetClassNameA(::GetParent(child), parentClass, sizeof parentClass);
            const int id = ::GetDlgCtrlID(child);
            // Skips 0 and -1 and the edit inside a combo box, which carries the platform's own id.
            if (id != 0 && id != -1 && std::strcmp(parentClass, "ComboBox") != 0) {
                reinterpret_cast<std::vector<int>*>(found)->push_back(id);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ids));
    return ids;
}

// The tests reach a page's button by its id: the pages number their
// controls on from the dialog's own, so an id names one control.
TEST_F(ProjectDialogTest, EveryControlOfTheDialogAndItsPagesHasAnIdOfItsOwn)
{
    ProjectDialog dialog(project_, nullptr, false, icons_);
    std::vector<int> ids;
    RkGui::WindowWatch watch(RkGui::TitleIs("プロジェクト設定"), [&](RkGui::Window window) {
        ids = ControlIdsOf(window.Handle());
        window.Child(kCancel).Click();
    });
    dialog.ShowDialog(&RkDesktop());
    std::sort(ids.begin(), ids.end());
    // Sorted, the 24 ids must run from 10001 to 10024 with no gap or repeat.
    ASSERT_EQ(ids.size(), 24u);
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], 10001 + static_cast<int>(i));
    }
}

std::vector<std::string> ListedVariables(RkGui::Window dialog)
{
    std::vector<std::string> names;
    // 10001 is the list view; its first column holds each variable's name.
    const HWND list = dialog.Child(10001).Handle();
    const int count = ListView_GetItemCount(list);
    for (int row = 0; row < count; ++row) {
        char name[128] = {};
        ListView_GetItemText(list, row, 0, name, sizeof name);
        names.emplace_back(name);
    }
    return names;
}

TEST(ProjectVariablesDialog, ListsTheVariablesWithOrWithoutTheFile)
{
    for (const bool fileShown : {false, true}) {
        ProjectVariablesDialog dialog;
        dialog.SetFileVariableShown(fileShown);
        dialog.ShowDialog(nullptr);
        const RkGui::Window window(dialog);
        // ShowDialog alone creates the dialog but leaves it hidden.
        EXPECT_FALSE(window.IsVisible()) << "hidden until shown";
        std::vector<std::string> expected;
        for (const auto& variable : ProjectVariables::GetVariables()) {
            // Every variable except @@file@@ is expected, and that one only when the file variable
            // is shown.
            if (fileShown || std::strcmp(variable.name, "@@file@@") != 0) {
                expected.emplace_back(variable.name);
            }
        }
        EXPECT_EQ(ListedVariables(window), expected);
        EXPECT_EQ(expected.size(), fileShown ? 12u : 11u);
        dialog.EndDialog(0);
    }
}

TEST(ProjectVariablesDialog, CopiesTheSelectedNameAndClosingOnlyHides)
{
    ProjectVariablesDialog dialog;
    dialog.ShowDialog(nullptr);
    dialog.Show();
    const RkGui::Window window(dialog);
    EXPECT_EQ(window.Text(), "使用可能変数一覧");
    const HWND list = window.Child(10001).Handle();
    // Selects the fourth row directly and sends command 10002 to the dialog to copy it.
    ListView_SetItemState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
    ::SendMessageW(window.Handle(), WM_COMMAND, 10002, 0);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    const HANDLE data = ::GetClipboardData(CF_TEXT);
    // With no CF_TEXT data the copied text is empty, and the comparison below fails.
    const std::string copied = data != nullptr ? static_cast<const char*>(::GlobalLock(data)) : "";
    if (data != nullptr) {
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    EXPECT_EQ(copied, "@@project_folder_name@@");

    // Closing only hides the dialog: the window still exists, and Show brings it back.
    window.Close();
    RkGui::Pump();
    EXPECT_TRUE(window.Exists());
    EXPECT_FALSE(window.IsVisible());
    dialog.Show();
    EXPECT_TRUE(window.IsVisible());
    dialog.EndDialog(0);
}

}  // namespace
