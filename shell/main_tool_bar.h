#pragma once
// The main window's tool bar: the command table's main-bar buttons, the
// structure selector in a gap of its own, and the drop-down button of the
// external programs.

#include "rk_control.h"
#include "rk_tool_bar.h"
#include "shared_images.h"

namespace NemvoDeveloper {

class MainToolBar : public RkFlatToolBar {
public:
    explicit MainToolBar(const SharedImages& images) : images_(images) {}

    RkDropDownList& GetStructureSelector() { return structureSelector_; }

protected:
    bool CreatedInternal() override;

private:
    const SharedImages& images_;
    RkDropDownList structureSelector_;
};

}  // namespace NemvoDeveloper
