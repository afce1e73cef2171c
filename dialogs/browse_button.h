#pragma once
// A "参照..." button beside an edit: it chooses an existing file with an
// open-file dialog of one filter, starting at the edit's text, and puts the
// chosen path into the edit. Cancelling changes nothing.

#include "rk_control.h"
#include "rk_panel.h"

#include <string>

namespace NemvoDeveloper {

class BrowseButton : public RkButton {
public:
    // Room for its caption in the program's font.
    static constexpr int kWidth = 46;

    BrowseButton(std::string filterName, std::string pattern)
        : filterName_(std::move(filterName)), pattern_(std::move(pattern)) {}

    // Creates and shows the button in the panel; its clicks fill the edit.
    void Create(RkPanel& panel, int id, RkEdit& edit);

private:
    using RkButton::Create;

    std::string filterName_;
    std::string pattern_;
};

}  // namespace NemvoDeveloper
