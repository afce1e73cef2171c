#pragma once
// The sheet's page of the external programs: a list with buttons to move the
// selected program up and down, to add, edit and delete programs. It edits a
// copy of the list taken when the sheet is built.

#include "control_rows.h"
#include "external_program_dialog.h"
#include "rk_control.h"
#include "rk_list_view.h"
#include "settings.h"
#include "settings_page.h"

#include <optional>
#include <vector>

namespace NemvoDeveloper {

class ExternalProgramPage : public SettingsPage {
public:
    using ProgramDialog = ExternalProgramDialog;

    explicit ExternalProgramPage(Settings& settings);

    bool Created() override;
    void Store() override;

private:
    // Fills the list from the copy and selects the row, if any.
    void RefreshList(std::optional<size_t> select);
    void UpdateButtons();
    std::optional<size_t> GetSelection();

    void MoveUp();
    void MoveDown();
    void Add();
    void EditSelected();
    void Edit(size_t index);
    void DeleteSelected();

    Settings& settings_;
    std::vector<Settings::ExternalProgram> programs_;
    RkReportListView list_;
    RkButton up_;
    RkButton down_;
    RkButton add_;
    RkButton edit_;
    RkButton delete_;
    ControlRows controls_;
};

}  // namespace NemvoDeveloper
