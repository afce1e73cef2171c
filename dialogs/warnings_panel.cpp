/*
 * Builds the project dialog's warning page: a level drop-down, a sorted list of warning numbers
 * with an edit and add and delete buttons, and the warnings-as-errors box. Load and Save move
 * these values between the controls and one structure. LayOut places the controls at fixed
 * positions on every resize.
 */
#include "warnings_panel.h"

#include "child_control.h"
#include "warning_numbers.h"

namespace NemvoDeveloper {

namespace {

// Command IDs that route the two buttons' clicks to the handlers below.
constexpr int kAddNumberId = 10016;
constexpr int kDeleteNumberId = 10017;

}  // namespace

void ProjectDialog::WarningsPanel::CreateControls()
{
    CreateChild(*this, levelLabel_, 0, "警告レベル(/Wn)");
    CreateChild(*this, level_);
    // The item index is the level: Load selects WarningLevel directly and Save stores the selected
    // index, so 4 selects "レベル4" and 5 selects "すべて表示".
    for (const char* caption : {"レベル0", "レベル1", "レベル2", "レベル3", "レベル4", "すべて表示"}) {
        level_.AddText(caption);
    }
    CreateChild(*this, noWarningLabel_, 0, "非表示にする警告番号(/wd)");
    CreateChild(*this, noWarnings_);
    CreateChild(*this, numberEdit_);
    CreateChild(*this, addNumber_, kAddNumberId, "追加");
    CreateChild(*this, deleteNumber_, kDeleteNumberId, "削除");
    CreateChild(*this, errorIfWarning_, 0, "警告をエラーとして扱う (/WX)");

    AddCommandHandler(kAddNumberId, [this](int, HWND) {
        const std::string text = numberEdit_.GetText();
        // An empty edit adds nothing; the text is not checked against the numbers already listed.
        if (!text.empty()) {
            noWarnings_.AddText(text);
        }
        return Handled();
    });
    AddCommandHandler(kDeleteNumberId, [this](int, HWND) {
        DeleteSelectedEntry(noWarnings_);
        return Handled();
    });
    OnSize([this](UINT, int, int) {
        LayOut();
        return Handled();
    });
}

void ProjectDialog::WarningsPanel::LayOut()
{
    levelLabel_.MoveWindow(4, 8, 98, 16);
    level_.MoveWindow(104, 4, 108, 96);
    noWarningLabel_.MoveWindow(4, 32, 180, 16);
    noWarnings_.MoveWindow(4, 48, 128, 280);
    numberEdit_.MoveWindow(144, 48, 60, 20);
    addNumber_.MoveWindow(144, 80, 60, 24);
    deleteNumber_.MoveWindow(144, 108, 60, 24);
    errorIfWarning_.MoveWindow(260, 12, 200, 20);
}

void ProjectDialog::WarningsPanel::Load(const Project::Structure& structure)
{
    level_.Select(structure.WarningLevel);
    LoadList(noWarnings_, WarningNumberTexts(structure.NoWarning));
    errorIfWarning_.SetChecked(structure.ErrorIfWarning);
}

void ProjectDialog::WarningsPanel::Save(Project::Structure& structure) const
{
    structure.WarningLevel = level_.GetSelectedIndex();
    structure.NoWarning = ParseWarningNumbers(ReadList(noWarnings_));
    structure.ErrorIfWarning = errorIfWarning_.IsChecked();
}

}  // namespace NemvoDeveloper
