#include "tree_tool_bar.h"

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

constexpr std::array kButtons = {
    Button{kAddNewFile, 1017, "プロジェクトに新規ファイルを追加"},
    Button{kAddExistingFiles, 1018, "プロジェクトに既存ファイルを追加"},
    Button{kAddFolder, 1019, "管理ディレクトリの追加"},
    Button{kRemove, 1021, "プロジェクトから削除"},
    Button{kMoveDown, 1022, "下へ移動"},
    Button{kMoveUp, 1023, "上へ移動"},
    Button{kRenameFolder, 1024, "フォルダ名の編集"},
};

}  // namespace

std::optional<std::string> TreeToolBar::TooltipOf(int command)
{
    for (const Button& button : kButtons) {
        if (button.command == command) {
            return button.tooltip;
        }
    }
    return std::nullopt;
}

std::vector<int> TreeToolBar::Commands()
{
    std::vector<int> commands;
    for (const Button& button : kButtons) {
        commands.push_back(button.command);
    }
    return commands;
}

bool TreeToolBar::CreatedInternal()
{
    if (!RkFlatToolBar::CreatedInternal()) {
        return false;
    }
    SetImageList(images_.GetImageList().GetHandle());
    for (const Button& button : kButtons) {
        AddButton(button.command, SharedImages::IndexOf(button.icon));
    }
    return true;
}

}  // namespace NemvoDeveloper
