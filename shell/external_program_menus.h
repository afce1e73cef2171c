#pragma once
// The two menus of external programs that the settings script supplies: the
// Tools menu's "外部プログラム(&E)" (also the drop-down of its tool bar
// button) and the project tree's "外部プログラムで開く(&P)". Each rebuild
// hangs new popups in their places; choosing a program in any of their
// popups, nested ones included, hands its program over.

#include "external_program_item.h"
#include "rk_menu.h"
#include "rk_panel.h"
#include "settings.h"

#include <functional>
#include <optional>
#include <vector>

namespace NemvoDeveloper {

class SquirrelVM;

class ExternalProgramMenus {
public:
    using ChooseProgram = std::function<void(const Settings::ExternalProgram& program)>;

    // Where a menu hangs: the item at this position of the parent menu,
    // whose caption and enabled state each new popup keeps.
    struct Place {
        RkMenu parent;
        int position = 0;
    };

    // The owner receives the commands of the popups; image is the bitmap of
    // the items in their places.
    ExternalProgramMenus(RkPanel& owner, HBITMAP image, ChooseProgram choose);

    // Until set, a menu has nowhere to go and is not built.
    void SetNormalPlace(Place place) { normal_.place = std::move(place); }
    void SetOpenFilePlace(Place place) { openFile_.place = std::move(place); }

    // Both menus from the script's element lists ("(なし)" for an empty
    // one). A script error leaves the menus as they were.
    void Rebuild(SquirrelVM& script);
    // Both menus with only their disabled "(なし)" item.
    void ShowNone();
    // While a program with output runs, the top-level items of such
    // programs are disabled, also in menus rebuilt meanwhile; afterwards
    // every program item is enabled again.
    void SetOutputProgramRunning(bool running);

    // The popup in a place now (none before the first rebuild).
    std::optional<RkMenu> GetNormalMenu() const { return normal_.popup; }
    std::optional<RkMenu> GetOpenFileMenu() const { return openFile_.popup; }

private:
    struct Menu {
        std::optional<Place> place;
        std::optional<RkMenu> popup;
        // The records that the popup's items point at.
        RkSubMenuCommandMaker maker;
    };

    void Install(Menu& menu, RkSubMenuCommandMaker maker);
    void Hang(Menu& menu, const RkMenu& popup);
    void ShowRunningState();
    void ClearRegistrations();

    RkPanel& owner_;
    HBITMAP image_;
    ChooseProgram choose_;
    Menu normal_;
    Menu openFile_;
    // The popups whose commands the owner routes to choose_.
    std::vector<HMENU> registered_;
    bool outputProgramRunning_ = false;
};

}  // namespace NemvoDeveloper
