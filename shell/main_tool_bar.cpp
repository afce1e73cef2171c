#include "main_tool_bar.h"

#include "command_ids.h"

#include <array>

namespace NemvoDeveloper {

using namespace CommandId;

namespace {

struct Button {
    int command;
    int icon;
    const char* tooltip;
};

constexpr Button kSeparator{0, 0, nullptr};
// The structure selector sits in the gap after the project settings button.
constexpr int kSelectorCommand = -1;
constexpr std::array kButtons = {
    Button{kNewProject, 1003, "新規プロジェクト"},
    Button{kOpenProject, 1004, "プロジェクトを開く"},
    Button{kSaveProject, 1005, "プロジェクトを保存する"},
    kSeparator,
    Button{kProjectSettings, 1007, "プロジェクト設定"},
    Button{kSelectorCommand, 0, nullptr},
    kSeparator,
    Button{kCompile, 1009, "コンパイル"},
    Button{kMake, 1011, "メイク"},
    Button{kRebuild, 1012, "再構築"},
    Button{kClean, 1013, "クリーン"},
    kSeparator,
    Button{kRun, 1014, "実行"},
    kSeparator,
    Button{kExternalPrograms, 1015, "外部プログラム"},
    Button{kKillExternalProgram, 1016, "外部プログラムを終了させる"},
};

constexpr int kSeparatorWidth = 8;
constexpr int kSelectorGap = 128;
constexpr int kSelectorX = 110;
constexpr int kSelectorY = 2;
constexpr int kSelectorWidth = 120;
constexpr int kSelectorListHeight = 120;

}  // namespace

std::optional<std::string> MainToolBar::TooltipOf(int command)
{
    for (const Button& button : kButtons) {
        if (button.command == command && button.tooltip != nullptr) {
            return button.tooltip;
        }
    }
    return std::nullopt;
}

bool MainToolBar::CreatedInternal()
{
    if (!RkFlatToolBar::CreatedInternal()) {
        return false;
    }
    SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    SetImageList(images_.GetImageList().GetHandle());
    for (const Button& button : kButtons) {
        if (button.command == kSelectorCommand) {
            AddSeparator(kSelectorGap);
        } else if (button.tooltip == nullptr) {
            AddSeparator(kSeparatorWidth);
        } else {
            const BYTE style = button.command == kExternalPrograms ? BTNS_DROPDOWN : BTNS_BUTTON;
            AddButton(button.command, SharedImages::IndexOf(button.icon), style);
        }
    }
    // The selector's notifications reach the main frame through the bar.
    Subclass();
    AddMessageHandler(WM_COMMAND, [](WPARAM, LPARAM) { return WMResult{WMResult::PassToParent, 0}; });
    structureSelector_.Create(CreateParameter(this, kStructureSelector));
    structureSelector_.MoveWindow(kSelectorX, kSelectorY, kSelectorWidth, kSelectorListHeight);
    structureSelector_.Show();
    return true;
}

}  // namespace NemvoDeveloper
