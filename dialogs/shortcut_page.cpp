/*
 * One row per command in kBindings shows its key and a button for the key dialog. rows_ holds the
 * keys from construction until Store writes them back through the same pointers to members. rows_
 * is declared before controls_, so its edits exist when their addresses are taken.
 */
#include "shortcut_page.h"

#include "shortcut_key_dialog.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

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

constexpr int kRowHeight = 28;

}  // namespace

ShortcutPage::ShortcutPage(Settings& settings)
    : SettingsPage("ショートカット"), settings_(settings), controls_([this] {
          std::vector<ControlRow> controls;
          for (size_t i = 0; i < rows_.size(); ++i) {
              // Rows are 28 pixels apart; for example the third row (i = 2) has top 56, its label
              // at y 64 and its edit at y 60.
              const int top = static_cast<int>(i) * kRowHeight;
              // The label is narrower than the row's 128 pixels, so it ends
              // before the key's edit.
              controls.push_back({kBindings[i].caption, Place{4, 8 + top, 74, 16}, Control{&rows_[i].text},
                                  {80, 4 + top, 150, 20}});
              controls.push_back({"設定...", {}, Button{[this, i] { ChooseKey(i); }}, {240, 4 + top, kSmallButtonWidth, 20}});
          }
          return controls;
      }())
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        // rows_ and kBindings share indices, so the two must be equally long.
        rows_[i].key = settings_.*kBindings[i].key;
    }
}

bool ShortcutPage::Created()
{
    controls_.Create(*this);
    for (Row& row : rows_) {
        row.text.SetText(row.key.ToString());
    }
    return true;
}

void ShortcutPage::ChooseKey(size_t index)
{
    Row& row = rows_[index];
    ShortcutKeyDialog dialog(kBindings[index].caption);
    dialog.SetKey(row.key);
    // Only OK (result 1) takes the key; closing the dialog leaves the row as it was.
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
