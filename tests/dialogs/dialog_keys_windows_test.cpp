// Every dialog from the keyboard alone, with real key presses: Escape and
// Alt+F4 leave it as Cancel does and change nothing, and Tab and Shift+Tab
// reach every enabled control, on every page (Ctrl+Tab turns the pages).

#include "external_program_dialog.h"
#include "file_input_dialog.h"
#include "new_project_dialog.h"
#include "project_dialog.h"
#include "rk_gui_kit.h"
#include "settings_property_sheet.h"
#include "shortcut_key_dialog.h"
#include "structures_edit_dialog.h"
#include "user_input_dialog.h"
#include "version_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace {

using namespace NemvoDeveloper;

// Shows a fresh dialog, modal, until it is left; answers what it gave back
// and what it changed, as text.
using ShowDialog = std::function<std::string()>;

struct DialogCase {
    const char* title;
    ShowDialog show;
};

// Builds a path under the system temp directory; a name with a backslash, such as keys\keys.nmp,
// gives a path in a subfolder.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Resets the project to a temp path and adds two structures, so a count of 2 after Cancel shows
// that none were added or removed.
void MakeSample(Project& project)
{
    project.Reset(TempPath("keys\\keys.nmp"));
    for (const char* name : {"Debug", "Release"}) {
        auto structure = std::make_shared<Project::Structure>();
        structure->Name = name;
        project.GetStructures().push_back(structure);
    }
}

// Joins the text fields with "|" and then the three flags as digits with no separator. For the
// program in the external-program case, empty Argument and CurrentDirectory and only UseOutputEdit
// true give ツール|C:\tool.exe|||010.
std::string DescribeProgram(const Settings::ExternalProgram& program)
{
    return program.Name + "|" + program.Path + "|" + program.Argument + "|" + program.CurrentDirectory + "|" +
           std::to_string(program.ForOpenFile) + std::to_string(program.UseOutputEdit) +
           std::to_string(program.UseInputDialog);
}

// Each case pairs a title with a function that shows the dialog modally. The title finds the
// window through TitleIs and also keys the Cancelled map. The order matters because the suite's
// parameter, 0 to 8, indexes this list.
std::vector<DialogCase> Dialogs()
{
    return {
        {"ファイルの追加",
         [] {
             FileInputDialog dialog("C:\\src\\main.c");
             const int result = dialog.ShowDialog(&RkDesktop());
             return std::to_string(result) + " " + dialog.GetPath();
         }},
        {"新規プロジェクト",
         [] {
             NewProjectDialog dialog;
             const int result = dialog.ShowDialog(&RkDesktop());
             return std::to_string(result) + " " + dialog.GetPath();
         }},
        {"外部プログラムの設定",
         [] {
             Settings::ExternalProgram program{.Name = "ツール", .Path = "C:\\tool.exe", .UseOutputEdit = true};
             ExternalProgramDialog dialog(program);
             const int result = dialog.ShowDialog(&RkDesktop());
             return std::to_string(result) + " " + DescribeProgram(program);
         }},
        {"ビルド",
         [] {
             ShortcutKeyDialog dialog("ビルド");
             // F7 is set so that a result of 1 would show the key in the outcome.
             dialog.SetKey(RkShortcutKey(VK_F7));
             // After Cancel the key, which Alt alone clears, does not count.
             const int result = dialog.ShowDialog(&RkDesktop());
             // The key is appended only when the result is 1, so a cancelled outcome is just "0".
             return std::to_string(result) + (result == 1 ? " " + dialog.GetKey().ToString() : "");
         }},
        {"バージョン情報",
         [] {
             const Settings settings(TempPath("keys.ini"));
             VersionDialog dialog(settings);
             return std::to_string(dialog.ShowDialog(&RkDesktop()));
         }},
        {"引数の入力",
         [] {
             UserInputDialog dialog("引数の入力");
             const int result = dialog.ShowDialog(&RkDesktop());
             return std::to_string(result) + " [" + dialog.GetText() + "]";
         }},
        {"プロジェクト設定",
         [] {
             Project project;
             MakeSample(project);
             ProjectDialog dialog(project, nullptr, false, {});
             const int result = dialog.ShowDialog(&RkDesktop());
             // Reports the structure count of the dialog's own copy, which stays 2 when Cancel
             // changes nothing.
             return std::to_string(result) + " " + std::to_string(dialog.GetProject().GetStructures().size());
         }},
        {"構成の編集",
         [] {
             Project project;
             MakeSample(project);
             StructuresEditDialog dialog(project.GetStructures(), {});
             const int result = dialog.ShowDialog(&RkDesktop());
             return std::to_string(result) + " " + std::to_string(dialog.GetStructures().size());
         }},
        {"環境設定",
         [] {
             const std::string path = TempPath("keys_sheet.ini");
             // The file is removed first, so its existence after ShowAndSave shows whether the
             // sheet saved.
             std::filesystem::remove(path);
             Settings settings(path);
             SettingsPropertySheet sheet(settings);
             sheet.ShowAndSave(&RkDesktop());
             return std::string(std::filesystem::exists(path) ? "written" : "not written");
         }},
    };
}

// What leaving with Cancel gives.
const std::map<std::string, std::string>& Cancelled()
{
    // Looked up with at(), so a title missing here throws and fails the test rather than comparing
    // against an empty outcome.
    static const std::map<std::string, std::string> outcomes = {
        {"ファイルの追加", "0 C:\\src\\main.c"},
        {"新規プロジェクト", "0 "},
        {"外部プログラムの設定", "0 ツール|C:\\tool.exe|||010"},
        {"ビルド", "0"},
        {"バージョン情報", "0"},
        {"引数の入力", "0 []"},
        {"プロジェクト設定", "0 2"},
        {"構成の編集", "0 2"},
        {"環境設定", "not written"},
    };
    return outcomes;
}

HWND FocusOf(HWND window)
{
    // Reads the focus of the window's own GUI thread, so it works from a thread other than the
    // dialog's. cbSize must be set before the call; if the call fails, info stays zeroed and the
    // result is null.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// The focused control, counting a combo box's edit as the combo box.
HWND FocusedStop(HWND dialog)
{
    HWND focus = FocusOf(dialog);
    // Climbs from the focused window to the first ancestor with WS_TABSTOP. This maps a combo
    // box's inner edit to the combo box, and stops at the dialog or at null.
    while (focus != nullptr && focus != dialog && (::GetWindowLongPtrW(focus, GWL_STYLE) & WS_TABSTOP) == 0) {
        focus = ::GetParent(focus);
    }
    return focus;
}

bool WaitFor(const std::function<bool()>& condition)
{
    // Polls 200 times at 10 ms, about two seconds, then checks once more so a condition met at the
    // end still counts.
    for (int i = 0; i < 200; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The controls that Tab must reach now: shown, enabled tab stops (a page of
// the settings sheet is a dialog of its own, not a control).
std::set<HWND> EnabledTabStops(HWND dialog)
{
    std::set<HWND> stops;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) {
            const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
            if ((style & WS_TABSTOP) != 0 && ::IsWindowVisible(child) && ::IsWindowEnabled(child) &&
                RkGui::Window(child).ClassName() != "#32770") {
                reinterpret_cast<std::set<HWND>*>(found)->insert(child);
            }
            // Returning TRUE keeps the enumeration going over all children.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&stops));
    return stops;
}

std::string Describe(HWND control)
{
    return RkGui::Window(control).ClassName() + " \"" + RkGui::Window(control).Text() + "\"";
}

// Presses the key once per stop and once more, and collects where the focus
// went.
std::set<HWND> Walk(HWND dialog, const RkShortcutKey& key, size_t stops)
{
    std::set<HWND> reached;
    // Makes stops + 1 presses, so a full cycle ends back at its start. For example, 3 stops give 4
    // presses, and the focus before the first press is covered by the last one.
    for (size_t press = 0; press <= stops; ++press) {
        const HWND before = FocusedStop(dialog);
        RkGui::PressKey(key);
        // The wait's result is ignored: if the focus does not move, the same stop is inserted
        // again, and the stop it skipped shows up as missed.
        WaitFor([&] { return FocusedStop(dialog) != before; });
        reached.insert(FocusedStop(dialog));
    }
    return reached;
}

// The tab strip whose pages the dialog shows, if it has one.
HWND TabStrip(HWND dialog)
{
    const RkGui::Window strip = RkGui::Window(dialog).ChildOfClass("SysTabControl32");
    // An empty Window tests false, and then the result is null.
    return strip ? strip.Handle() : nullptr;
}

int SelectedPage(HWND strip)
{
    return static_cast<int>(::SendMessageW(strip, TCM_GETCURSEL, 0, 0));
}

// Tab and Shift+Tab on each page in turn; the controls they missed.
std::vector<std::string> MissedByTab(HWND dialog)
{
    std::vector<std::string> missed;
    const HWND strip = TabStrip(dialog);
    // A dialog without a tab strip counts as one page.
    const int pages = strip != nullptr ? static_cast<int>(::SendMessageW(strip, TCM_GETITEMCOUNT, 0, 0)) : 1;
    for (int page = 0; page < pages; ++page) {
        // Tab stops are listed again on each page because hidden pages' controls are not visible
        // and are skipped.
        const std::set<HWND> stops = EnabledTabStops(dialog);
        // The first bool of RkShortcutKey is Shift, as IsShift below shows, so this key is
        // Shift+Tab.
        for (const RkShortcutKey& key : {RkShortcutKey(VK_TAB), RkShortcutKey(true, false, false, VK_TAB)}) {
            const std::set<HWND> reached = Walk(dialog, key, stops.size());
            for (HWND stop : stops) {
                if (reached.count(stop) == 0) {
                    missed.push_back((key.IsShift() ? "Shift+Tab, page " : "Tab, page ") + std::to_string(page) +
                                     ": " + Describe(stop));
                }
            }
        }
        if (strip != nullptr) {
            RkGui::PressKey(RkShortcutKey(false, true, false, VK_TAB));
            // The expected page wraps: with 3 pages, Ctrl+Tab on page 2 should select page 0.
            if (!WaitFor([&] { return SelectedPage(strip) == (page + 1) % pages; })) {
                missed.push_back("Ctrl+Tab did not turn page " + std::to_string(page));
            }
        }
    }
    return missed;
}

class DialogKeys : public ::testing::TestWithParam<size_t> {
protected:
    const DialogCase& Case() const
    {
        // Built once and shared by every parameter.
        static const std::vector<DialogCase> cases = Dialogs();
        return cases.at(GetParam());
    }

    // Shows the dialog and does the keys to it once it is there.
    std::string ShowWith(const std::function<void(RkGui::Window)>& keys) const
    {
        bool stayed = false;
        // The watch runs the keys once a window with the case's title appears, while the show call
        // below holds the modal dialog.
        RkGui::WindowWatch watch(RkGui::TitleIs(Case().title), [&](RkGui::Window window) {
            window.Focus();
            keys(window);
            // A dialog that the keys did not close fails the test instead of
            // holding it.
            if (!WaitFor([&] { return !window.Exists(); })) {
                stayed = true;
                // Closing it lets the show call return, so the test reports the failure instead of
                // hanging.
                window.Close();
            }
        });
        // The watch is set up first so it is already waiting when the dialog opens.
        std::string outcome = Case().show();
        EXPECT_TRUE(watch.Seen()) << Case().title;
        EXPECT_FALSE(stayed) << Case().title << ": the keys did not close it";
        return outcome;
    }
};

TEST_P(DialogKeys, EscapeAndAltF4LeaveAsCancelDoesAndChangeNothing)
{
    // The last bool is Alt, so this is Alt+F4; each key gets a fresh dialog.
    for (const RkShortcutKey& key : {RkShortcutKey(VK_ESCAPE), RkShortcutKey(false, false, true, VK_F4)}) {
        const std::string outcome = ShowWith([&](RkGui::Window) { RkGui::PressKey(key); });
        EXPECT_EQ(outcome, Cancelled().at(Case().title)) << Case().title << " " << key.ToString();
    }
}

TEST_P(DialogKeys, TabAndShiftTabReachEveryEnabledControl)
{
    std::vector<std::string> missed;
    const std::string outcome = ShowWith([&](RkGui::Window dialog) {
        missed = MissedByTab(dialog.Handle());
        // Escape leaves after the walk, so the outcome also shows whether walking through the
        // controls changed anything.
        RkGui::PressKey(RkShortcutKey(VK_ESCAPE));
    });
    EXPECT_EQ(missed, std::vector<std::string>()) << Case().title;
    EXPECT_EQ(outcome, Cancelled().at(Case().title)) << Case().title;
}

// A push button on a page of the project dialog, reached with Tab, is
// pressed by Enter as by Space: its page, not the dialog, handles it.
TEST(DialogKeysOnPages, EnterPressesTheFocusedButtonOfAPage)
{
    for (const UINT key : {VK_RETURN, VK_SPACE}) {
        bool shown = false;
        RkGui::WindowWatch watch(RkGui::TitleIs("プロジェクト設定"), [&](RkGui::Window dialog) {
            dialog.Focus();
            const HWND button = dialog.ChildWithText("使用可能変数一覧ダイアログの表示").Handle();
            // Tabs at most once per enabled stop and stops early once the button has the focus.
            for (size_t press = 0; press < EnabledTabStops(dialog.Handle()).size() && FocusedStop(dialog.Handle()) != button;
                 ++press) {
                const HWND before = FocusedStop(dialog.Handle());
                RkGui::PressKey(RkShortcutKey(VK_TAB));
                WaitFor([&] { return FocusedStop(dialog.Handle()) != before; });
            }
            EXPECT_EQ(FocusedStop(dialog.Handle()), button);
            RkGui::PressKey(RkShortcutKey(key));
            // The press counts as working only if the variables-list window opens within the wait.
            shown = WaitFor([] { return RkGui::TopLevel("使用可能変数一覧").Exists(); });
            // Closes the project dialog so that ShowDialog below returns and the next key can run.
            dialog.Close();
        });
        Project project;
        MakeSample(project);
        ProjectDialog dialog(project, nullptr, false, {});
        dialog.ShowDialog(&RkDesktop());
        EXPECT_TRUE(watch.Seen());
        EXPECT_TRUE(shown) << (key == VK_RETURN ? "Enter" : "Space");
    }
}

// The range's 9 must match the number of cases in Dialogs; a larger range makes at() throw.
INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogKeys, ::testing::Range<size_t>(0, 9));

}  // namespace
