/*
 * Keeps a working copy of the settings' external programs and shows it in a five-column report
 * list, one row per program in vector order, so a list row index is always the vector index. Move,
 * add, edit and delete change the copy first and then rebuild or adjust the list to match. After
 * every change, UpdateButtons sets the enabled state of the five buttons from the selection. Store
 * alone writes the copy back into the settings.
 */
#include "external_program_page.h"

#include "child_control.h"
#include "exception.h"
#include "list_editing.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

// An activated row that the list of programs does not have.
constexpr RkSourcePosition kRowWithoutProgram{"settings_property_sheet", 542};

}  // namespace

// The list row is numbered so that Created can register a notify handler under its id. The buttons
// name their own windows so that UpdateButtons can enable and disable them.
ExternalProgramPage::ExternalProgramPage(Settings& settings)
    : SettingsPage("外部プログラム"),
      settings_(settings),
      programs_(settings.ExternalPrograms),
      controls_(
          {
              {"", {}, Control{&list_, true}, {4, 4, 414, 288}},
              {"上へ", {}, Button{[this] { MoveUp(); }, &up_}, {424, 4, kSmallButtonWidth, 20}},
              {"下へ", {}, Button{[this] { MoveDown(); }, &down_}, {424, 28, kSmallButtonWidth, 20}},
              {"追加...", {}, Button{[this] { Add(); }, &add_}, {424, 64, kSmallButtonWidth, 20}},
              {"編集...", {}, Button{[this] { EditSelected(); }, &edit_}, {424, 88, kSmallButtonWidth, 20}},
              {"削除", {}, Button{[this] { DeleteSelected(); }, &delete_}, {424, 112, kSmallButtonWidth, 20}},
          })
{
}

bool ExternalProgramPage::Created()
{
    controls_.Create(*this);
    list_.SetFullRowSelect(true);
    const std::pair<const char*, int> columns[] = {
        {"名前", 76}, {"タイプ", 48}, {"ファイルパス", 200}, {"引数", 150}, {"作業フォルダ", 150},
    };
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i) {
        list_.InsertColumn(i, columns[i].first, columns[i].second);
    }
    AddNotifyHandler(list_.GetId(), [this](NMHDR* header) {
        if (header->code == static_cast<UINT>(LVN_ITEMACTIVATE)) {
            const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
            // Activation reports a row index; any index outside the copy means the list and the
            // vector have diverged, so it throws rather than editing past the end.
            if (row < 0 || static_cast<size_t>(row) >= programs_.size()) {
                throw InternalException(kRowWithoutProgram);
            }
            Edit(static_cast<size_t>(row));
        } else if (header->code == static_cast<UINT>(LVN_ITEMCHANGED)) {
            UpdateButtons();
        }
        return RkHandled();
    });
    RefreshList(std::nullopt);
    return true;
}

void ExternalProgramPage::RefreshList(std::optional<size_t> select)
{
    // Rebuilding from scratch keeps each row's index equal to its program's index in the copy.
    list_.WithoutRedraw([this] {
        list_.DeleteAllItems();
        for (const Settings::ExternalProgram& program : programs_) {
            const RkListViewItem item = list_.InsertItem(list_.GetItemCount(), program.Name);
            item.SetText(1, program.ForOpenFile ? "個別" : "通常");
            item.SetText(2, program.Path);
            item.SetText(3, program.Argument);
            item.SetText(4, program.CurrentDirectory);
        }
    });
    list_.SetFocus();
    // A selected row is also focused and scrolled into view, so keyboard moves continue from it.
    if (select) {
        const RkListViewItem item = list_.GetItem(static_cast<int>(*select));
        item.SetSelected(true);
        item.SetFocused(true);
        item.EnsureVisible();
    }
    UpdateButtons();
}

std::optional<size_t> ExternalProgramPage::GetSelection()
{
    const RkListViewItem selected = list_.GetNextSelected();
    return selected.IsNone() ? std::nullopt : std::optional<size_t>(static_cast<size_t>(selected.GetIndex()));
}

void ExternalProgramPage::UpdateButtons()
{
    const ListButtonStates states = ListButtonStatesFor(GetSelection(), programs_.size());
    up_.SetEnabled(states.up);
    down_.SetEnabled(states.down);
    add_.SetEnabled(states.add);
    edit_.SetEnabled(states.edit);
    delete_.SetEnabled(states.remove);
}

void ExternalProgramPage::MoveUp()
{
    if (const std::optional<size_t> selection = GetSelection()) {
        // Qualified because an unqualified MoveUp here would find this member, which hides the
        // namespace function that swaps the entries.
        if (const std::optional<size_t> moved = NemvoDeveloper::MoveUp(programs_, *selection)) {
            RefreshList(moved);
        }
    }
}

void ExternalProgramPage::MoveDown()
{
    if (const std::optional<size_t> selection = GetSelection()) {
        if (const std::optional<size_t> moved = NemvoDeveloper::MoveDown(programs_, *selection)) {
            RefreshList(moved);
        }
    }
}

void ExternalProgramPage::Add()
{
    Settings::ExternalProgram program;
    // ShowDialog returns 1 only when OK saved the fields, so a cancelled new program is never
    // appended.
    if (ProgramDialog(program).ShowDialog(GetSheet()) == 1) {
        programs_.push_back(std::move(program));
        RefreshList(programs_.size() - 1);
    }
}

void ExternalProgramPage::EditSelected()
{
    if (const std::optional<size_t> selection = GetSelection()) {
        Edit(*selection);
    }
}

void ExternalProgramPage::Edit(size_t index)
{
    // The dialog edits the copy's entry in place and saves into it only on OK, so a cancel needs
    // no refresh.
    if (ProgramDialog(programs_[index]).ShowDialog(GetSheet()) == 1) {
        RefreshList(index);
    }
}

void ExternalProgramPage::DeleteSelected()
{
    const std::optional<size_t> selection = GetSelection();
    if (!selection) {
        return;
    }
    programs_.erase(programs_.begin() + static_cast<std::ptrdiff_t>(*selection));
    // Deleting just the one list item keeps the list aligned with the shortened copy without
    // rebuilding it; SelectionAfterErase chooses which row, if any, gets the selection next.
    list_.GetItem(static_cast<int>(*selection)).Delete();
    list_.SetFocus();
    if (const std::optional<size_t> next = SelectionAfterErase(*selection, programs_.size())) {
        const RkListViewItem item = list_.GetItem(static_cast<int>(*next));
        item.SetSelected(true);
        item.SetFocused(true);
    }
    UpdateButtons();
}

void ExternalProgramPage::Store()
{
    // Until this runs, the settings still hold the list as it was when the page was built.
    settings_.ExternalPrograms = programs_;
}

}  // namespace NemvoDeveloper
