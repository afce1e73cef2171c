#include "structures_edit_dialog.h"

#include "child_control.h"
#include "entry_checks.h"

namespace NemvoDeveloper {

namespace {

constexpr int kCopyId = 10001;
constexpr int kDeleteId = 10002;
constexpr int kOkId = 10003;
constexpr int kCancelId = 10004;

}  // namespace

StructuresEditDialog::StructuresEditDialog(const Project::StructureList& structures, RkIcon icon)
    : icon_(std::move(icon))
{
    for (const auto& structure : structures) {
        structures_.push_back(std::make_shared<Project::Structure>(*structure));
    }
}

bool StructuresEditDialog::Created()
{
    SetText("構成の編集");
    SetSmallIcon(icon_.GetHandle());
    CreateChild(*this, listLabel_, 0, "構成一覧");
    CreateChild(*this, list_);
    list_.SetItemHeight(16);
    CreateChild(*this, nameLabel_, 0, "作成する構成名");
    CreateChild(*this, nameEdit_);
    CreateChild(*this, copyButton_, kCopyId, "コピーして作成");
    CreateChild(*this, deleteButton_, kDeleteId, "削除");
    CreateChild(*this, okButton_, kOkId, "OK");
    CreateChild(*this, cancelButton_, kCancelId, "キャンセル");
    for (const auto& structure : structures_) {
        list_.AddText(structure->Name);
    }

    AddCommandHandler(kCopyId, [this](int, HWND) {
        CopyAndCreate();
        return Handled();
    });
    AddCommandHandler(kDeleteId, [this](int, HWND) {
        DeleteSelected();
        return Handled();
    });
    AddCommandHandler(kOkId, [this](int, HWND) {
        EndDialog(1);
        return Handled();
    });
    // Escape reaches the dialog as IDCANCEL.
    for (const int cancel : {kCancelId, IDCANCEL}) {
        AddCommandHandler(cancel, [this](int, HWND) {
            EndDialog(0);
            return Handled();
        });
    }
    OnSize([this](UINT, int width, int height) {
        LayOut(width, height);
        return Handled();
    });
    // Centred while it still has the template's size, then sized.
    CenterOnParent();
    SetClientSize(300, 268, false);
    return true;
}

void StructuresEditDialog::LayOut(int width, int height)
{
    listLabel_.MoveWindow(4, 8, 128, 16);
    list_.MoveWindow(4, 28, width - 120, height - 56);
    nameLabel_.MoveWindow(width - 108, 8, 100, 16);
    nameEdit_.MoveWindow(width - 108, 28, 100, 20);
    copyButton_.MoveWindow(width - 108, 56, 100, 24);
    deleteButton_.MoveWindow(width - 108, 84, 100, 24);
    okButton_.MoveWindow(width - 196, height - 26, 88, 22);
    cancelButton_.MoveWindow(width - 96, height - 26, 88, 22);
}

void StructuresEditDialog::CopyAndCreate()
{
    const std::string name = nameEdit_.GetText();
    const int selected = list_.GetSelectedIndex();
    if (const auto refusal = RefuseNewStructure(structures_, name, selected >= 0)) {
        RkMessageBox(MB_OK, *refusal, "エラー", MB_ICONERROR).Show(*this);
        return;
    }
    auto copy = std::make_shared<Project::Structure>(*structures_[static_cast<size_t>(selected)]);
    copy->Name = name;
    structures_.push_back(copy);
    list_.AddText(name);
    list_.ClearSelection();
    nameEdit_.SetText("");
}

void StructuresEditDialog::DeleteSelected()
{
    const int selected = list_.GetSelectedIndex();
    if (structures_.size() < 2 || selected < 0) {
        return;
    }
    list_.Delete(selected);
    structures_.erase(structures_.begin() + selected);
}

}  // namespace NemvoDeveloper
