/*
 * A list of the project variables with their names and descriptions. A right click selects the row
 * under the cursor and offers a menu that copies the selected name to the clipboard.
 * SetFileVariableShown must be called before the dialog is created, because FillList runs only in
 * Created. Closing the dialog hides it, so the owner can show it again with its list intact.
 */
#include "project_variables_dialog.h"

#include "child_control.h"
#include "project_variables.h"
#include "rk_clipboard.h"

#include <cstring>

namespace NemvoDeveloper {

namespace {

using namespace Rows;

// The popup menu's command; the list takes 10001.
constexpr int kCopyNameId = 10002;
// Matched by exact name with strcmp against each variable's name.
constexpr const char* kFileVariable = "@@file@@";

}  // namespace

ProjectVariablesDialog::ProjectVariablesDialog()
    : popupMenu_(RkMenu::CreatePopup()), rows_({{"", {}, Control{&list_, true}, {2, 2, W - 4, H - 4}}})
{
    popupMenu_.AppendItem("変数名をコピー(&C)", kCopyNameId);
}

bool ProjectVariablesDialog::Created()
{
    SetText("使用可能変数一覧");
    rows_.Create(*this);
    list_.SetFullRowSelect(true);
    list_.InsertColumn(0, "変数名", 150);
    list_.InsertColumn(1, "説明", 360);
    FillList();

    // Notifications other than a right click go on to default handling.
    AddNotifyHandler(list_.GetId(), [this](NMHDR* header) {
        if (header->code != static_cast<UINT>(NM_RCLICK)) {
            return WMResult{WMResult::CallDefault, 0};
        }
        ShowPopupMenu();
        return RkHandled();
    });
    AddCommandHandler(kCopyNameId, [this](int, HWND) {
        // The first selected row, if any, gives the name in its first column.
        const RkListViewItem selected = list_.GetNextSelected();
        if (!selected.IsNone()) {
            // Another program holding the clipboard only means nothing is copied.
            SetClipboardText(selected.GetText(0));
        }
        return RkHandled();
    });
    // The owner shows the list again later; only the owner's end destroys it.
    OnClose([this] {
        Hide();
        return RkHandled();
    });
    SetClientSize(592, 200, false);
    return true;
}

void ProjectVariablesDialog::FillList()
{
    for (const ProjectVariables::Variable& variable : ProjectVariables::GetVariables()) {
        if (!fileVariableShown_ && std::strcmp(variable.name, kFileVariable) == 0) {
            continue;
        }
        const RkListViewItem item = list_.InsertItem(variable.name);
        item.SetText(1, variable.description);
    }
}

void ProjectVariablesDialog::ShowPopupMenu()
{
    // The message's cursor position, in screen coordinates, is converted to list coordinates for
    // the hit test. The menu is placed at the screen position.
    const POINT cursor = GetMessagePosition();
    const POINT inList = list_.ScreenToClient(cursor.x, cursor.y);
    const RkListViewItem hit = list_.HitTest(inList.x, inList.y);
    // A click on empty space keeps the earlier selection. The menu opens only when some row is
    // selected.
    if (!hit.IsNone()) {
        hit.SetSelected(true);
    }
    if (!list_.GetNextSelected().IsNone()) {
        popupMenu_.TrackPopup(*this, cursor.x, cursor.y);
    }
}

}  // namespace NemvoDeveloper
