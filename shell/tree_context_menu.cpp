#include "tree_context_menu.h"

#include "command_ids.h"

namespace NemvoDeveloper {

using namespace CommandId;

namespace {

struct Entry {
    const char* caption;  // none: a separator
    int command;
    int icon;             // 0: none
};

constexpr Entry kEntries[] = {
    {"ファイルを開く(&O)", kOpenFile, 0},
    {"上に移動(&U)", kMoveUp, 1023},
    {"下に移動(&D)", kMoveDown, 1022},
    {"フォルダ名の編集(&R)", kRenameFolder, 1024},
    {nullptr, 0, 0},
    {"プロジェクトに新規ファイルを追加(&N)...", kAddNewFile, 1017},
    {"プロジェクトに既存ファイルを追加(&E)...", kAddExistingFiles, 1018},
    {"プロジェクトから削除(&D)", kRemove, 1021},
    {"管理ディレクトリの追加(&F)", kAddFolder, 1019},
    {nullptr, 0, 0},
};

}  // namespace

TreeContextMenu::TreeContextMenu(const SharedImages& images) : menu_(RkMenu::CreatePopup())
{
    for (const Entry& entry : kEntries) {
        if (entry.caption == nullptr) {
            menu_.AppendSeparator();
            continue;
        }
        const RkMenuItem item = menu_.AppendItem(entry.caption, static_cast<UINT>(entry.command));
        if (entry.icon != 0) {
            item.SetBitmap(images.GetBitmap(entry.icon).GetHandle());
        }
    }
    menu_.AppendSubMenu("外部プログラムで開く(&P)", RkMenu::CreatePopup())
        .SetBitmap(images.GetBitmap(1015).GetHandle());
}

void TreeContextMenu::SetAllEnabled(bool enabled) const
{
    for (int position = 0; position < menu_.GetItemCount(); ++position) {
        menu_.GetItem(position).SetEnabled(enabled);
    }
}

}  // namespace NemvoDeveloper
