#pragma once
// A page of the environment settings sheet. It fills its controls from the
// settings when the platform first shows it and stores them back when the
// sheet is confirmed; a page never shown stores nothing.

#include "rk_property_sheet.h"

#include <string>

namespace NemvoDeveloper {

class SettingsPage : public RkPropertySheet::Page {
public:
    using Page::Page;

    // The controls' values into the settings the page edits.
    virtual void Store() = 0;
};

}  // namespace NemvoDeveloper
