#pragma once
// Menus deliver their commands by position: an item is a menu handle and a
// zero-based position.

#include <windows.h>

class RkMenuItem {
public:
    RkMenuItem(HMENU menu, int position) : menu_(menu), position_(position) {}
    HMENU GetMenu() const { return menu_; }
    int GetPosition() const { return position_; }

private:
    HMENU menu_;
    int position_;
};
