// The external-program menus as the window framework builds them from what
// the settings script supplies.

#include "external_program_item.h"
#include "fake_script_host.h"
#include "squirrel_vm.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

// Two settings come in: a program in the settings and script lines that append a separator and a
// submenu holding one more program, so the menu is expected to hold three items.
TEST(ExternalProgramMenuTest, ItemsKeepTheirProgramInTheMenu)
{
    NemvoDeveloper::Test::FakeScriptHost host;
    Settings::ExternalProgram grep;
    grep.Name = "grep 検索";
    grep.Path = "C:\\bin\\grep.exe";
    host.GetDeveloper().GetSettings().ExternalPrograms.push_back(grep);
    SquirrelVM vm(host, true);
    vm.RunString("Developer.external_program_menu_normal.items.append(SubMenu.Separator);"
                 "Developer.external_program_menu_normal.items.append(SubMenu(\"ツール\", [ Settings.ExternalProgram(\"a\") ]));",
                 false, "user.nut");

    RkSubMenuCommandMaker maker = MakeExternalProgramMenu(vm.GetNormalMenuCommandMaker());
    int menus = 0;
    // The count of created menus is expected to be two, which matches the outer menu and the ツール
    // submenu.
    maker.SetOnCreated([&menus](RkSubMenuCommand&) { ++menus; });
    const RkSubMenuCommand command = maker.Make();
    const RkMenu& menu = command.GetMenu();

    EXPECT_EQ(menus, 2);
    ASSERT_EQ(menu.GetItemCount(), 3);
    EXPECT_EQ(menu.GetItem(0).GetText(), "grep 検索");
    // The item's data must be set, since ProgramOf reads the item's program from the menu item
    // itself.
    ASSERT_NE(menu.GetItem(0).GetData(), 0u);
    EXPECT_EQ(ExternalProgramItem::ProgramOf(menu.GetItem(0)).Path, "C:\\bin\\grep.exe");
    EXPECT_EQ(menu.GetItem(2).GetText(), "ツール");
    // The first item of the submenu, which holds the program the script built from
    // Settings.ExternalProgram("a").
    const RkMenuItem inner(menu.GetItem(2).GetSubMenu(), 0);
    EXPECT_EQ(ExternalProgramItem::ProgramOf(inner).Name, "a");
}

}  // namespace
