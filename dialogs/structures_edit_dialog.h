#pragma once
// Adds structures by copying one and deletes structures. Works on copies of
// the structures it is given; the caller takes the edited list after OK.

#include "control_rows.h"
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
    void CopyAndCreate();
    void DeleteSelected();

    Project::StructureList structures_;
    RkIcon icon_;
    RkScrollingListBox list_;
    RkEdit nameEdit_;
    ControlRows rows_;
};

}  // namespace NemvoDeveloper
