#pragma once
// Adds structures by copying one and deletes structures. Works on copies of
// the structures it is given; the caller takes the edited list after OK.

#include "project.h"
#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_icon.h"

namespace NemvoDeveloper {

class StructuresEditDialog : public RkDialog {
public:
    StructuresEditDialog(const Project::StructureList& structures, RkIcon icon);

    bool Created() override;

    const Project::StructureList& GetStructures() const { return structures_; }

private:
    void LayOut(int width, int height);
    void CopyAndCreate();
    void DeleteSelected();

    Project::StructureList structures_;
    RkIcon icon_;
    RkStatic listLabel_;
    RkScrollingListBox list_;
    RkStatic nameLabel_;
    RkEdit nameEdit_;
    RkButton copyButton_;
    RkButton deleteButton_;
    RkButton okButton_;
    RkButton cancelButton_;
};

}  // namespace NemvoDeveloper
