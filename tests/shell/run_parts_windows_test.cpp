// The parts of running programs that stand on their own: the standard-input
// dialog sending what is typed, and the external-program menus hung in a
// menu, with their placeholder, their states and the programs they hand
// over.

#include "external_program_menus.h"
#include "fake_script_host.h"
#include "rk_form.h"
#include "rk_wide_text.h"
#include "squirrel_vm.h"
#include "standard_input_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace NemvoDeveloper;

// An owner form that is created but never shown; the dialog tests hand it to ShowDialog, and the
// menu tests send it the WM_MENUCOMMAND a menu choice would produce.
struct Host : RkForm {
    Host() { Create(CreateParameter()); }
};

// Each character goes in as its own WM_CHAR, the way typing reaches an edit control, so L'\r'
// plays the part of the Enter key that ends a line.
void TypeInto(HWND edit, std::wstring_view text)
{
    for (const wchar_t character : text) {
        ::SendMessageW(edit, WM_CHAR, character, 0);
    }
}

TEST(StandardInputDialogTest, EachLineIsSentAndGoesIntoTheList)
{
    Host host;
    StandardInputDialog dialog("hello.exeへの標準入力");
    dialog.ShowDialog(&host);
    ASSERT_NE(dialog.GetHandle(), nullptr);
    // ShowDialog creates the window without showing it, so the controls below are driven by
    // messages alone.
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(dialog.GetText(), "hello.exeへの標準入力");
    const HWND line = ::GetDlgItem(dialog.GetHandle(), 10002);
    const HWND sent = ::GetDlgItem(dialog.GetHandle(), 10001);

    // Before the program runs there is nowhere to send to.
    TypeInto(line, L"early\r");
    std::vector<std::string> received;
    // The sender gets each line as bytes ending in "\n" in place of the typed CR; "early", typed
    // before any sender was set, reaches no sender but still shows in the list.
    dialog.SetInputSender([&received](std::string bytes) { received.push_back(std::move(bytes)); });
    TypeInto(line, L"abc\r");
    TypeInto(line, RkToWide("日本語 ソ表") + L"\r");
    TypeInto(line, L"\r");
    EXPECT_EQ(received, (std::vector<std::string>{"abc\n", "日本語 ソ表\n", "\n"}));
    EXPECT_EQ(RkWindow::FromHandle(sent)->GetText(), "early\r\nabc\r\n日本語 ソ表\r\n\r\n");
    // Each Enter empties the input line again.
    EXPECT_EQ(RkWindow::FromHandle(line)->GetText(), "");
}

TEST(StandardInputDialogTest, AWindowNeverShownGoesWithTheObject)
{
    Host host;
    HWND window = nullptr;
    {
        StandardInputDialog dialog("x");
        dialog.ShowDialog(&host);
        window = dialog.GetHandle();
        ASSERT_TRUE(::IsWindow(window));
    }
    // Leaving the block destroys the object, and its window goes with it even though it was never
    // shown.
    EXPECT_FALSE(::IsWindow(window));
}

// A Tools-like menu whose item 1 is where the external programs hang.
class ExternalProgramMenusTest : public ::testing::Test {
protected:
    ExternalProgramMenusTest()
        : menus_(form_, nullptr, [this](const Settings::ExternalProgram& program) { chosen_.push_back(program.Name); })
    {
        // The two items around position 1 let the tests see that only the popup at position 1
        // changes.
        tools_.AppendItem("環境設定(&S)...", 2021);
        tools_.AppendSubMenu("外部プログラム(&E)", RkMenu::CreatePopup());
        tools_.AppendItem("外部プログラムを終了させる(&X)", 2025);
        menus_.SetNormalPlace({tools_, 1});
        Settings::ExternalProgram grep;
        grep.Name = "grep";
        grep.UseOutputEdit = true;
        Settings::ExternalProgram open;
        open.Name = "開く";
        // The expected menus below never list this open-file program, so the normal menu leaves it
        // out.
        open.ForOpenFile = true;
        scriptHost_.GetDeveloper().GetSettings().ExternalPrograms = {grep, open};
    }

    // The captions of a popup, "-" for separators, "(off)" after disabled
    // items, a submenu's items in brackets.
    static std::string Describe(HMENU menu)
    {
        const RkMenu popup = RkMenu::Wrap(menu, false);
        std::string text;
        for (int i = 0; i < popup.GetItemCount(); ++i) {
            const RkMenuItem item = popup.GetItem(i);
            text += i == 0 ? "" : " ";
            text += item.GetText().empty() ? "-" : item.GetText();
            text += item.IsEnabled() ? "" : "(off)";
            if (item.GetSubMenu() != nullptr) {
                text += " [" + Describe(item.GetSubMenu()) + "]";
            }
        }
        return text;
    }

    // Read afresh each time, because a rebuild or ShowNone hangs a new popup at item 1.
    HMENU Hung() const { return tools_.GetItem(1).GetSubMenu(); }

    void Choose(HMENU menu, int position)
    {
        // A menu that reports choices by position sends WM_MENUCOMMAND with the item's index in
        // wParam and the menu handle in lParam, which this imitates.
        form_.SendMessage(WM_MENUCOMMAND, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(menu));
    }

    Host form_;
    RkMenu tools_ = RkMenu::CreatePopup();
    NemvoDeveloper::Test::FakeScriptHost scriptHost_;
    std::vector<std::string> chosen_;
    // Declared last because members are built in declaration order, and its constructor takes
    // form_ and a callback that fills chosen_.
    ExternalProgramMenus menus_;
};

TEST_F(ExternalProgramMenusTest, RebuildHangsTheScriptsMenuAndRoutesItsChoices)
{
    SquirrelVM script(scriptHost_, true);
    script.RunString("Developer.external_program_menu_normal.items.append(SubMenu.Separator);"
                     "Developer.external_program_menu_normal.items.append(SubMenu(\"入れ子\", ["
                     "  { name = \"深い\", path = \"\", argument = \"\", current_directory = \"\","
                     "    for_open_file = false, use_output_edit = true, use_input_dialog = false } ]));",
                     false, "user.nut");
    // The item is disabled before the rebuild and still shows "(off)" after it, so Rebuild keeps
    // the state of the item it hangs under.
    tools_.GetItem(1).SetEnabled(false);
    menus_.Rebuild(script);

    EXPECT_EQ(Describe(tools_.GetHandle()),
              "環境設定(&S)... 外部プログラム(&E)(off) [grep - 入れ子 [深い]] 外部プログラムを終了させる(&X)");
    ASSERT_TRUE(menus_.GetNormalMenu());
    EXPECT_EQ(menus_.GetNormalMenu()->GetHandle(), Hung());
    tools_.GetItem(1).SetEnabled(true);

    Choose(Hung(), 0);
    Choose(Hung(), 1);  // the separator holds no program
    Choose(RkMenu::Wrap(Hung(), false).GetItem(2).GetSubMenu(), 0);
    EXPECT_EQ(chosen_, (std::vector<std::string>{"grep", "深い"}));

    // While a program with output runs, only top-level items are disabled.
    menus_.SetOutputProgramRunning(true);
    EXPECT_EQ(Describe(Hung()), "grep(off) - 入れ子 [深い]");
    menus_.SetOutputProgramRunning(false);
    EXPECT_EQ(Describe(Hung()), "grep - 入れ子 [深い]");

    // The open-file menu has no place here; a second rebuild replaces the
    // first menu.
    const HMENU first = Hung();
    menus_.Rebuild(script);
    // The old popup handle no longer names a menu.
    EXPECT_NE(Hung(), first);
    EXPECT_FALSE(::IsMenu(first));
    Choose(Hung(), 0);
    EXPECT_EQ(chosen_.back(), "grep");
}

TEST_F(ExternalProgramMenusTest, AnEmptyMenuAndAScriptErrorShowNone)
{
    scriptHost_.GetDeveloper().GetSettings().ExternalPrograms.clear();
    SquirrelVM script(scriptHost_, true);
    // With no programs the popup holds one disabled "(なし)" item whose data is 0, so it names no
    // program.
    menus_.Rebuild(script);
    EXPECT_EQ(Describe(Hung()), "(なし)(off)");
    EXPECT_EQ(RkMenu::Wrap(Hung(), false).GetItem(0).GetData(), 0u);
    menus_.SetOutputProgramRunning(false);
    EXPECT_EQ(Describe(Hung()), "(なし)(off)");

    Settings::ExternalProgram one;
    one.Name = "one";
    scriptHost_.GetDeveloper().GetSettings().ExternalPrograms = {one};
    SquirrelVM filled(scriptHost_, true);
    menus_.Rebuild(filled);
    EXPECT_EQ(Describe(Hung()), "one");
    // ShowNone hangs the placeholder in place of the built menu, and choosing it hands over
    // nothing.
    menus_.ShowNone();
    EXPECT_EQ(Describe(tools_.GetHandle()),
              "環境設定(&S)... 外部プログラム(&E) [(なし)(off)] 外部プログラムを終了させる(&X)");
    Choose(Hung(), 0);
    EXPECT_TRUE(chosen_.empty());
}

}  // namespace
