#include "external_program_page.h"

#include "child_control.h"
#include "exception.h"
#include "list_editing.h"

namespace NemvoDeveloper {

namespace {

constexpr int kListId = 10009;
constexpr int kUpId = 10010;
constexpr int kDownId = 10011;
constexpr int kAddId = 10012;
constexpr int kEditId = 10013;
constexpr int kDeleteId = 10014;
// As wide as a browse button: "追加..." and "編集..." need the room.
constexpr int kButtonWidth = 46;

// An activated row that the list of programs does not have.
constexpr RkSourcePosition kRowWithoutProgram{"settings_property_sheet", 542};

}  // namespace

ExternalProgramPage::ExternalProgramPage(Settings& settings)
    : SettingsPage("外部プログラム"), settings_(settings), programs_(settings.ExternalPrograms)
{
}

bool ExternalProgramPage::Created()
{
    CreateChild(*this, list_, kListId);
    list_.MoveWindow(4, 4, 414, 288);
    list_.SetFullRowSelect(true);
    const std::pair<const char*, int> columns[] = {
        {"名前", 76}, {"タイプ", 48}, {"ファイルパス", 200}, {"引数", 150}, {"作業フォルダ", 150},
    };
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i) {
        list_.InsertColumn(i, columns[i].first, columns[i].second);
    }
    struct Button {
        RkButton* button;
        int id;
        const char* caption;
        int top;
    };
    const Button buttons[] = {
        {&up_, kUpId, "上へ", 4},          {&down_, kDownId, "下へ", 28},        {&add_, kAddId, "追加...", 64},
        {&edit_, kEditId, "編集...", 88}, {&delete_, kDeleteId, "削除", 112},
    };
    for (const Button& button : buttons) {
        CreateChild(*this, *button.button, button.id, button.caption);
        button.button->MoveWindow(424, button.top, kButtonWidth, 20);
    }
    RegisterHandlers();
    RefreshList(std::nullopt);
    return true;
}

void ExternalProgramPage::RegisterHandlers()
{
    AddNotifyHandler(kListId, [this](NMHDR* header) {
        if (header->code == static_cast<UINT>(LVN_ITEMACTIVATE)) {
            const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
            if (row < 0 || static_cast<size_t>(row) >= programs_.size()) {
                throw InternalException(kRowWithoutProgram);
            }
            Edit(static_cast<size_t>(row));
        } else if (header->code == static_cast<UINT>(LVN_ITEMCHANGED)) {
            UpdateButtons();
        }
        return Handled();
    });
    OnButton(kUpId, &ExternalProgramPage::MoveUp);
    OnButton(kDownId, &ExternalProgramPage::MoveDown);
    OnButton(kAddId, &ExternalProgramPage::Add);
    OnButton(kEditId, &ExternalProgramPage::EditSelected);
    OnButton(kDeleteId, &ExternalProgramPage::DeleteSelected);
}

void ExternalProgramPage::OnButton(int id, void (ExternalProgramPage::*action)())
{
    AddCommandHandler(id, [this, action](int code, HWND) {
        if (code == BN_CLICKED) {
            (this->*action)();
        }
        return Handled();
    });
}

void ExternalProgramPage::RefreshList(std::optional<size_t> select)
{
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
    settings_.ExternalPrograms = programs_;
}

}  // namespace NemvoDeveloper
