#pragma once
// The sheet's page of the four build shortcut keys. It edits copies taken
// when the sheet is built; each key is set through the shortcut key dialog
// and reaches the settings only when the sheet is confirmed.

#include "control_rows.h"
#include "rk_control.h"
#include "settings.h"
#include "settings_page.h"

#include <array>
#include <memory>

namespace NemvoDeveloper {

class ShortcutPage : public SettingsPage {
public:
    explicit ShortcutPage(Settings& settings);

    bool Created() override;
    void Store() override;

private:
    struct Row {
        RkShortcutKey key;
        RkReadOnlyEdit text;
    };

    void ChooseKey(size_t row);

    Settings& settings_;
    std::array<Row, 4> rows_;
    ControlRows controls_;
};

}  // namespace NemvoDeveloper
