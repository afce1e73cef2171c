/*
 * Lists copies of the structures, adds a new one as a copy of the selected structure under the
 * typed name, and deletes the selected one. The list box and structures_ are always changed
 * together, so an item's index in the list is its index in the vector.
 */
#include "structures_edit_dialog.h"

#include "child_control.h"
#include "entry_checks.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

}  // namespace

StructuresEditDialog::StructuresEditDialog(const Project::StructureList& structures, RkIcon icon)
    : icon_(std::move(icon)),
      rows_(WithOkCancel<ControlRow>(
          {
              {"構成一覧", Place{4, 8, 128, 16}, Control{&list_}, {4, 28, W - 120, H - 56}},
              {"作成する構成名", Place{W - 108, 8, 100, 16}, Control{&nameEdit_}, {W - 108, 28, 100, 20}},
              {"コピーして作成", {}, Button{[this] { CopyAndCreate(); }}, {W - 108, 56, 100, 24}},
              {"削除", {}, Button{[this] { DeleteSelected(); }}, {W - 108, 84, 100, 24}},
          },
          [this] { EndDialog(1); }, [this] { EndDialog(0); }))
{
    for (const auto& structure : structures) {
        // Each structure is copied into a new object, so nothing done here reaches the caller's
        // list.
        structures_.push_back(std::make_shared<Project::Structure>(*structure));
    }
}

bool StructuresEditDialog::Created()
{
    SetText("構成の編集");
    SetSmallIcon(icon_.GetHandle());
    rows_.Create(*this);
    list_.SetItemHeight(16);
    for (const auto& structure : structures_) {
        list_.AddText(structure->Name);
    }
    // Centred while it still has the template's size, then sized.
    CenterOnParent();
    SetClientSize(300, 268, false);
    return true;
}

void StructuresEditDialog::CopyAndCreate()
{
    const std::string name = nameEdit_.GetText();
    const int selected = list_.GetSelectedIndex();
    // RefuseNewStructure is told whether an item is selected; selected is used as an index only
    // after it returned no refusal.
    if (const auto refusal = RefuseNewStructure(structures_, name, selected >= 0)) {
        RkMessageBox(MB_OK, *refusal, "エラー", MB_ICONERROR).Show(*this);
        return;
    }
    auto copy = std::make_shared<Project::Structure>(*structures_[static_cast<size_t>(selected)]);
    copy->Name = name;
    structures_.push_back(copy);
    list_.AddText(name);
    // After this nothing is selected until the user picks again.
    list_.ClearSelection();
    nameEdit_.SetText("");
}

void StructuresEditDialog::DeleteSelected()
{
    const int selected = list_.GetSelectedIndex();
    // At least one structure always remains. For example, with three structures, deleting index 1
    // removes the second entry from both the list and the vector.
    if (structures_.size() < 2 || selected < 0) {
        return;
    }
    list_.Delete(selected);
    structures_.erase(structures_.begin() + selected);
}

}  // namespace NemvoDeveloper
