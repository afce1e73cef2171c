#pragma once
// The sheet's page of the four build shortcut keys. It edits copies taken
// when the sheet is built; each key is set through the shortcut key dialog
// and reaches the settings only when the sheet is confirmed.

#include "rk_control.h"
#include "settings.h"
#include "settings_page.h"

#include <array>

namespace NemvoDeveloper {

class ShortcutPage : public SettingsPage {
public:
    explicit ShortcutPage(Settings& settings);

    bool Created() override;
    void Store() override;

private:
    struct Row {
        RkShortcutKey key;
        RkStatic label;
        RkReadOnlyEdit text;
        RkButton set;
    };

    void ChooseKey(size_t row);

    Settings& settings_;
    std::array<Row, 4> rows_;
};

}  // namespace NemvoDeveloper
