#include "main_menu.h"

#include "command_ids.h"

#include <string>

namespace NemvoDeveloper {

using namespace CommandId;

// One line of a menu: a command, a separator (no caption) or a submenu.
struct MainMenu::Entry {
    const char* caption = nullptr;
    int command = 0;
    int icon = 0;
    bool needsProject = false;
    const RkMenu* subMenu = nullptr;
};

namespace {

// "\b" right-aligns the shortcut text after it.
constexpr int kNoIcon = 0;
constexpr bool kProject = true;
constexpr int kToolsExternalPosition = 4;
constexpr int kToolsKillPosition = 5;

}  // namespace

MainMenu::MainMenu(const SharedImages& images, bool testMode)
    : images_(images),
      bar_(RkMenu::CreateMenuBar()),
      history_(RkMenu::CreateCommandPopup()),
      structures_(RkMenu::CreateCommandPopup()),
      folder_(RkMenu::CreatePopup()),
      external_(RkMenu::CreatePopup()),
      tools_(RkMenu::CreatePopup())
{
    const Entry separator;
    const auto popup = [this](const char* caption, const std::vector<Entry>& entries) {
        const RkMenu menu = RkMenu::CreatePopup();
        Fill(menu, entries);
        bar_.AppendSubMenu(caption, menu);
    };
    popup("ファイル(&F)", {
        {"新規プロジェクト(&N)...\bCtrl+N", kNewProject, 1003},
        {"プロジェクトを開く(&O)...\bCtrl+O", kOpenProject, 1004},
        {"プロジェクトを上書き保存する(&S)\bCtrl+S", kSaveProject, 1005, kProject},
        separator,
        {"履歴(&H)", 0, 1006, false, &history_},
        {"履歴を消去(&D)", kClearHistory},
        separator,
        {"終了(&X)", kExit},
    });
    popup("プロジェクト(&P)", {
        {"プロジェクトに新規ファイルを追加(&N)...", kAddNewFile, 1017, kProject},
        {"プロジェクトに既存ファイルを追加(&E)...", kAddExistingFiles, 1018, kProject},
        {"プロジェクトから削除(&D)", kRemove, 1021, kProject},
        {"管理ディレクトリの追加(&F)", kAddFolder, 1019, kProject},
        separator,
        {"プロジェクト設定(&P)...", kProjectSettings, 1007, kProject},
    });
    popup("ビルド(&B)", {
        {"現在のプロジェクト構成(&P)", 0, kNoIcon, false, &structures_},
        separator,
        {"コンパイル(&C)\bF5", kCompile, 1009, kProject},
        {"メイク(&M)\bF6", kMake, 1011, kProject},
        {"再構築(&R)\bF7", kRebuild, 1012, kProject},
        {"クリーン(&C)\bF8", kClean, 1013, kProject},
    });
    popup("実行(&E)", {{"実行(&E)\bF9", kRun, 1014, kProject}});
    Fill(folder_, {
        {"ウィンドウ(&W)", kOpenFolderWindow, kNoIcon, kProject},
        {"コンソール(&C)", kOpenConsole, kNoIcon, kProject},
    });
    Fill(tools_, {
        {"環境設定(&S)...", kEnvironmentSettings},
        {"デフォルトプロジェクトの編集(&D)...", kEditDefaultProject, 1008},
        separator,
        {"プロジェクトフォルダを開く(&O)", 0, kNoIcon, false, &folder_},
        {"外部プログラム(&E)", 0, 1015, kProject, &external_},
        {"外部プログラムを終了させる(&X)", kKillExternalProgram, 1016},
    });
    bar_.AppendSubMenu("ツール(&T)", tools_);
    popup("ヘルプ(&H)", {{"バージョン情報(&A)...", kVersion}});
    if (testMode) {
        std::vector<Entry> tests;
        const char* captions[] = {"Test1", "Test2", "Test3", "Test4", "Test5"};
        for (int command = kFirstTest; command <= kLastTest; ++command) {
            tests.push_back({captions[command - kFirstTest], command});
        }
        popup("開発中", tests);
    }
}

void MainMenu::Fill(const RkMenu& menu, const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        if (entry.caption == nullptr) {
            menu.AppendSeparator();
            continue;
        }
        const RkMenuItem item = entry.subMenu != nullptr ? menu.AppendSubMenu(entry.caption, *entry.subMenu)
                                                          : menu.AppendItem(entry.caption, entry.command);
        if (entry.icon != kNoIcon) {
            item.SetBitmap(images_.GetBitmap(entry.icon).GetHandle());
        }
        if (entry.command != 0) {
            commandItems_.emplace(entry.command, item);
        }
        if (entry.needsProject) {
            projectItems_.push_back(item);
        }
    }
}

RkMenuItem MainMenu::GetExternalProgramItem() const
{
    return tools_.GetItem(kToolsExternalPosition);
}

RkMenuItem MainMenu::GetKillExternalProgramItem() const
{
    return tools_.GetItem(kToolsKillPosition);
}

std::optional<RkMenuItem> MainMenu::FindCommand(int command) const
{
    const auto found = commandItems_.find(command);
    return found == commandItems_.end() ? std::nullopt : std::optional<RkMenuItem>(found->second);
}

}  // namespace NemvoDeveloper
