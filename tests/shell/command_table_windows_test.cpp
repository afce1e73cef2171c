// The command table: one row per command, each place's slots taken once,
// and the key texts the menus show.

#include "command_ids.h"
#include "command_table.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace NemvoDeveloper;

TEST(CommandTableTest, EachCommandHasOneRowAndEverySlotOneTaker)
{
    std::set<int> ids;
    for (const CommandRow& row : CommandTable()) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_EQ(FindCommand(row.id), &row);
        // A button shows its tooltip; a tooltip needs a button.
        EXPECT_EQ(*row.tooltip != '\0', row.mainBar.has_value() || row.treeBar.has_value()) << row.id;
        // An item shows its caption; a caption needs an item.
        EXPECT_EQ(*row.caption != '\0', row.menu.menu != MenuId::kNone || row.contextMenu.has_value()) << row.id;
    }
    for (int id = CommandId::kExit; id <= CommandId::kLastTest; ++id) {
        EXPECT_EQ(FindCommand(id) != nullptr, id != CommandId::kStructureSelector) << id;
    }
    // Two rows in one slot throw.
    for (const auto place : {&CommandRow::mainBar, &CommandRow::treeBar, &CommandRow::contextMenu}) {
        EXPECT_NO_THROW(SlotsOf(place));
    }
    for (const MenuId menu : {MenuId::kFile, MenuId::kProject, MenuId::kBuild, MenuId::kRun, MenuId::kTools,
                              MenuId::kFolder, MenuId::kHelp, MenuId::kTest}) {
        EXPECT_NO_THROW(SlotsOf(menu));
    }
}

TEST(CommandTableTest, MenusShowTheKeysInTheProgramsOwnWords)
{
    constexpr uint8_t kVirtual = RkShortcutKey::kVirtualKey;
    const std::pair<RkShortcutKey, const char*> cases[] = {
        {RkShortcutKey(VK_F5), "F5"},
        {RkShortcutKey(kVirtual | RkShortcutKey::kShift, VK_F4), "Shift+F4"},
        {RkShortcutKey(kVirtual | RkShortcutKey::kCtrl, 'N'), "Ctrl+N"},
        {RkShortcutKey(kVirtual | RkShortcutKey::kCtrl | RkShortcutKey::kShift, VK_F12), "Shift+Ctrl+F12"},
        {RkShortcutKey(kVirtual | RkShortcutKey::kAlt, '3'), "Alt+3"},
    };
    for (const auto& [key, text] : cases) {
        EXPECT_EQ(MenuKeyText(key), text);
    }
    EXPECT_EQ(MenuCaption(*FindCommand(CommandId::kMake)), "メイク(&M)\bF6");
    EXPECT_EQ(MenuCaption(*FindCommand(CommandId::kAddFolder)), "管理ディレクトリの追加(&F)");
}

}  // namespace
