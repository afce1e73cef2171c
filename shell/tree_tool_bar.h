#pragma once
// The tool bar above the project tree: the command table's tree-bar
// buttons (adding, removing, moving and renaming elements).

#include "rk_tool_bar.h"
#include "shared_images.h"

namespace NemvoDeveloper {

class TreeToolBar : public RkFlatToolBar {
public:
    explicit TreeToolBar(const SharedImages& images) : images_(images) {}

protected:
    bool CreatedInternal() override;

private:
    const SharedImages& images_;
};

}  // namespace NemvoDeveloper
