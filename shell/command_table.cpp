/*
 * Holds one constant row per command and answers lookups over them. FindCommand finds a row by id,
 * and MenuCaption with MenuKeyText turns a row's shortcut into the text a menu shows. SlotsOf lays
 * out the rows of one place by slot index through the shared Slots helper. The place is either one
 * of a row's optional slot members or a menu id. Mistakes in the table show up at run time as
 * InternalException: two rows in one slot, or a key MenuKeyText cannot name.
 */
#include "command_table.h"

#include "command_ids.h"
#include "exception.h"
#include "icon_ids.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace NemvoDeveloper {

using namespace CommandId;

namespace {

// Reads as true in the needsProject column, so project-bound rows stand out from the plain false
// ones.
constexpr bool kProject = true;
// Each modifier is combined with kVirtualKey because the keys built from it are virtual-key codes.
constexpr uint8_t kCtrl = RkShortcutKey::kVirtualKey | RkShortcutKey::kCtrl;
constexpr uint8_t kShift = RkShortcutKey::kVirtualKey | RkShortcutKey::kShift;
// Key code 0 means the row has no shortcut, which MenuCaption checks for.
const RkShortcutKey kNoKey(0);
constexpr std::nullopt_t kNone = std::nullopt;

// In the order of the command ids.
const std::array kRows = {
    CommandRow{kExit, "終了(&X)", "", 0, kNoKey, false, {MenuId::kFile, 7}, kNone, kNone, kNone},
    CommandRow{kNewProject, "新規プロジェクト(&N)...", "新規プロジェクト", ND_ICON_NEW_PROJECT, RkShortcutKey(kCtrl, 'N'),
               false, {MenuId::kFile, 0}, 0, kNone, kNone},
    CommandRow{kOpenProject, "プロジェクトを開く(&O)...", "プロジェクトを開く", ND_ICON_OPEN_PROJECT,
               RkShortcutKey(kCtrl, 'O'), false, {MenuId::kFile, 1}, 1, kNone, kNone},
    CommandRow{kSaveProject, "プロジェクトを上書き保存する(&S)", "プロジェクトを保存する", ND_ICON_SAVE_PROJECT,
               RkShortcutKey(kCtrl, 'S'), kProject, {MenuId::kFile, 2}, 2, kNone, kNone},
    CommandRow{kClearHistory, "履歴を消去(&D)", "", 0, kNoKey, false, {MenuId::kFile, 5}, kNone, kNone, kNone},
    CommandRow{kEditDefaultProject, "デフォルトプロジェクトの編集(&D)...", "", ND_ICON_DEFAULT_PROJECT, kNoKey, false,
               {MenuId::kTools, 1}, kNone, kNone, kNone},
    CommandRow{kProjectSettings, "プロジェクト設定(&P)...", "プロジェクト設定", ND_ICON_PROJECT_SETTINGS, kNoKey, kProject,
               {MenuId::kProject, 5}, 4, kNone, kNone},
    CommandRow{kOpenFile, "ファイルを開く(&O)", "", 0, kNoKey, kProject, {}, kNone, kNone, 0},
    CommandRow{kAddNewFile, "プロジェクトに新規ファイルを追加(&N)...", "プロジェクトに新規ファイルを追加",
               ND_ICON_ADD_NEW_FILE, kNoKey, kProject, {MenuId::kProject, 0}, kNone, 0, 5},
    CommandRow{kAddExistingFiles, "プロジェクトに既存ファイルを追加(&E)...", "プロジェクトに既存ファイルを追加",
               ND_ICON_ADD_EXISTING_FILE, kNoKey, kProject, {MenuId::kProject, 1}, kNone, 1, 6},
    CommandRow{kAddFolder, "管理ディレクトリの追加(&F)", "管理ディレクトリの追加", ND_ICON_ADD_FOLDER, kNoKey, kProject,
               {MenuId::kProject, 3}, kNone, 2, 8},
    CommandRow{kRemove, "プロジェクトから削除(&D)", "プロジェクトから削除", ND_ICON_REMOVE, kNoKey, kProject,
               {MenuId::kProject, 2}, kNone, 3, 7},
    CommandRow{kMoveDown, "下に移動(&D)", "下へ移動", ND_ICON_MOVE_DOWN, kNoKey, kProject, {}, kNone, 4, 2},
    CommandRow{kMoveUp, "上に移動(&U)", "上へ移動", ND_ICON_MOVE_UP, kNoKey, kProject, {}, kNone, 5, 1},
    CommandRow{kRenameFolder, "フォルダ名の編集(&R)", "フォルダ名の編集", ND_ICON_RENAME_FOLDER, kNoKey, kProject, {},
               kNone, 6, 3},
    CommandRow{kCompile, "コンパイル(&C)", "コンパイル", ND_ICON_COMPILE, RkShortcutKey(VK_F5), kProject,
               {MenuId::kBuild, 2}, 7, kNone, kNone},
    CommandRow{kMake, "メイク(&M)", "メイク", ND_ICON_MAKE, RkShortcutKey(VK_F6), kProject, {MenuId::kBuild, 3}, 8, kNone,
               kNone},
    CommandRow{kRebuild, "再構築(&R)", "再構築", ND_ICON_REBUILD, RkShortcutKey(VK_F7), kProject, {MenuId::kBuild, 4}, 9,
               kNone, kNone},
    CommandRow{kClean, "クリーン(&C)", "クリーン", ND_ICON_CLEAN, RkShortcutKey(VK_F8), kProject, {MenuId::kBuild, 5}, 10,
               kNone, kNone},
    CommandRow{kRun, "実行(&E)", "実行", ND_ICON_RUN, RkShortcutKey(VK_F9), kProject, {MenuId::kRun, 0}, 12, kNone, kNone},
    CommandRow{kEnvironmentSettings, "環境設定(&S)...", "", 0, kNoKey, false, {MenuId::kTools, 0}, kNone, kNone, kNone},
    CommandRow{kOpenFolderWindow, "ウィンドウ(&W)", "", 0, kNoKey, kProject, {MenuId::kFolder, 0}, kNone, kNone, kNone},
    CommandRow{kOpenConsole, "コンソール(&C)", "", 0, kNoKey, kProject, {MenuId::kFolder, 1}, kNone, kNone, kNone},
    // Its menu item is the submenu "外部プログラム(&E)"; the button drops it.
    CommandRow{kExternalPrograms, "", "外部プログラム", ND_ICON_EXTERNAL_PROGRAM, kNoKey, kProject, {}, 14, kNone, kNone},
    // Enabled while an external program runs, never by opening a project.
    CommandRow{kKillExternalProgram, "外部プログラムを終了させる(&X)", "外部プログラムを終了させる",
               ND_ICON_STOP_EXTERNAL_PROGRAM, kNoKey, false, {MenuId::kTools, 5}, 15, kNone, kNone},
    CommandRow{kVersion, "バージョン情報(&A)...", "", 0, kNoKey, false, {MenuId::kHelp, 0}, kNone, kNone, kNone},
    CommandRow{kFirstTest, "Test1", "", 0, kNoKey, false, {MenuId::kTest, 0}, kNone, kNone, kNone},
    CommandRow{kFirstTest + 1, "Test2", "", 0, kNoKey, false, {MenuId::kTest, 1}, kNone, kNone, kNone},
    CommandRow{kFirstTest + 2, "Test3", "", 0, kNoKey, false, {MenuId::kTest, 2}, kNone, kNone, kNone},
    CommandRow{kFirstTest + 3, "Test4", "", 0, kNoKey, false, {MenuId::kTest, 3}, kNone, kNone, kNone},
    CommandRow{kLastTest, "Test5", "", 0, kNoKey, false, {MenuId::kTest, 4}, kNone, kNone, kNone},
    // Enabled while the compile-result tab holds a message that names a place.
    CommandRow{kNextMessage, "次のメッセージ(&N)", "", 0, RkShortcutKey(VK_F4), false,
               {MenuId::kBuild, 7}, kNone, kNone, kNone},
    CommandRow{kPreviousMessage, "前のメッセージ(&V)", "", 0, RkShortcutKey(kShift, VK_F4), false,
               {MenuId::kBuild, 8}, kNone, kNone, kNone},
};

// Builds a vector indexed by slot that grows to the highest slot any row claims. For example, the
// Build menu's rows claim 2, 3, 4, 5, 7 and 8, which with minimumSize 0 gives nine entries with
// nullptr at 0, 1 and 6. A second row in the same slot throws.
template <class SlotOf>
std::vector<const CommandRow*> Slots(SlotOf slotOf, size_t minimumSize)
{
    std::vector<const CommandRow*> slots(minimumSize, nullptr);
    for (const CommandRow& row : kRows) {
        if (const std::optional<int> slot = slotOf(row)) {
            const auto index = static_cast<size_t>(*slot);
            // Never shrinks, so trailing empty slots up to minimumSize are kept.
            slots.resize(std::max(slots.size(), index + 1), nullptr);
            if (slots[index] != nullptr) {
                throw InternalException("command_table", __LINE__);  // two rows in one slot
            }
            slots[index] = &row;
        }
    }
    return slots;
}

}  // namespace

std::span<const CommandRow> CommandTable()
{
    return kRows;
}

const CommandRow* FindCommand(int id)
{
    // Linear search over the rows; the first row with the id wins, and an unknown id gives
    // nullptr.
    const auto found = std::find_if(kRows.begin(), kRows.end(), [id](const CommandRow& row) { return row.id == id; });
    return found == kRows.end() ? nullptr : &*found;
}

std::string MenuKeyText(RkShortcutKey key)
{
    std::string text;
    // Modifiers always appear in the order Shift, Ctrl, Alt, whatever the key was built from;
    // RkShortcutKey(kShift, VK_F4) gives "Shift+F4".
    for (const auto& [on, name] : {std::pair{key.IsShift(), "Shift+"}, std::pair{key.IsCtrl(), "Ctrl+"},
                                   std::pair{key.IsAlt(), "Alt+"}}) {
        if (on) {
            text += name;
        }
    }
    const uint16_t code = key.GetKey();
    if (code >= VK_F1 && code <= VK_F24) {
        // The function keys are consecutive codes, so VK_F5 minus VK_F1 plus 1 gives "F5".
        return text + "F" + std::to_string(code - VK_F1 + 1);
    }
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        // Letter and digit key codes equal their ASCII characters, so 'N' with Ctrl gives
        // "Ctrl+N".
        return text + static_cast<char>(code);
    }
    // Any other key throws, so every key in the table must be a letter, a digit or a function key.
    throw InternalException("command_table", __LINE__);
}

std::string MenuCaption(const CommandRow& row)
{
    // kCompile gives "コンパイル(&C)\bF5"; a row with key code 0 keeps its caption alone.
    return row.key.GetKey() == 0 ? row.caption : std::string(row.caption) + "\b" + MenuKeyText(row.key);
}

std::vector<const CommandRow*> SlotsOf(std::optional<int> CommandRow::*place, size_t minimumSize)
{
    // The member pointer picks mainBar, treeBar or contextMenu; rows without a value there take no
    // slot.
    return Slots([place](const CommandRow& row) { return row.*place; }, minimumSize);
}

std::vector<const CommandRow*> SlotsOf(MenuId menu, size_t minimumSize)
{
    return Slots(
        [menu](const CommandRow& row) { return row.menu.menu == menu ? std::optional(row.menu.slot) : std::nullopt; },
        minimumSize);
}

}  // namespace NemvoDeveloper
