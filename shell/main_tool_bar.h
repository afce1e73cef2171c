#pragma once
// The main window's tool bar: the file, project, build and run commands, the
// structure selector and the drop-down button of the external programs.

#include "rk_control.h"
#include "rk_tool_bar.h"
#include "shared_images.h"

#include <optional>
#include <string>

namespace NemvoDeveloper {

class MainToolBar : public RkFlatToolBar {
public:
    explicit MainToolBar(const SharedImages& images) : images_(images) {}

    RkDropDownList& GetStructureSelector() { return structureSelector_; }
    // The tooltip of a button's command.
    static std::optional<std::string> TooltipOf(int command);

protected:
    bool CreatedInternal() override;

private:
    const SharedImages& images_;
    RkDropDownList structureSelector_;
};

}  // namespace NemvoDeveloper
