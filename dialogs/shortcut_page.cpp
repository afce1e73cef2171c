#include "shortcut_page.h"

#include "browse_button.h"
#include "child_control.h"
#include "shortcut_key_dialog.h"

namespace NemvoDeveloper {

namespace {

struct Binding {
    const char* caption;
    RkShortcutKey Settings::*key;
};

// The rows in order, each with the command's name and its key.
constexpr Binding kBindings[] = {
    {"コンパイル", &Settings::CompileKey},
    {"ビルド", &Settings::BuildKey},
    {"再構築", &Settings::RebuildKey},
    {"実行", &Settings::ExecuteKey},
};

constexpr int kFirstSetButtonId = 10005;
constexpr int kRowHeight = 28;

}  // namespace

ShortcutPage::ShortcutPage(Settings& settings) : SettingsPage("ショートカット"), settings_(settings)
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].key = settings_.*kBindings[i].key;
    }
}

bool ShortcutPage::Created()
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const int top = static_cast<int>(i) * kRowHeight;
        const int id = kFirstSetButtonId + static_cast<int>(i);
        CreateChild(*this, row.label, 0, kBindings[i].caption);
        // Narrower than the row's 128 pixels, so the label ends before the key's edit.
        row.label.MoveWindow(4, 8 + top, 74, 16);
        CreateChild(*this, row.text);
        row.text.MoveWindow(80, 4 + top, 150, 20);
        row.text.SetText(row.key.ToString());
        CreateChild(*this, row.set, id, "設定...");
        row.set.MoveWindow(240, 4 + top, BrowseButton::kWidth, 20);
        AddCommandHandler(id, [this, i](int code, HWND) {
            if (code == BN_CLICKED) {
                ChooseKey(i);
            }
            return WMResult{WMResult::Handled, 0};
        });
    }
    return true;
}

void ShortcutPage::ChooseKey(size_t index)
{
    Row& row = rows_[index];
    ShortcutKeyDialog dialog(kBindings[index].caption);
    dialog.SetKey(row.key);
    if (dialog.ShowDialog(GetSheet()) == 1) {
        row.key = dialog.GetKey();
        row.text.SetText(row.key.ToString());
    }
}

void ShortcutPage::Store()
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        settings_.*kBindings[i].key = rows_[i].key;
    }
}

}  // namespace NemvoDeveloper
