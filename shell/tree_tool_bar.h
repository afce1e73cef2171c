#pragma once
// The tool bar above the project tree: adding, removing, moving and
// renaming elements.

#include "rk_tool_bar.h"
#include "shared_images.h"

#include <optional>
#include <string>
#include <vector>

namespace NemvoDeveloper {

class TreeToolBar : public RkFlatToolBar {
public:
    explicit TreeToolBar(const SharedImages& images) : images_(images) {}

    static std::optional<std::string> TooltipOf(int command);
    // The commands of its buttons, in order.
    static std::vector<int> Commands();

protected:
    bool CreatedInternal() override;

private:
    const SharedImages& images_;
};

}  // namespace NemvoDeveloper
