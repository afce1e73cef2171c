#pragma once
// The external-program menus as real menus: every program of a menu that a
// script built becomes an item that keeps its program record, where the
// command handler of the menus finds it again.

#include "external_program_menu.h"
#include "rk_menu.h"

namespace NemvoDeveloper {

class ExternalProgramItem : public RkSubMenuCommandMakerElements::Item {
public:
    explicit ExternalProgramItem(Settings::ExternalProgram program) : program_(std::move(program)) {}

    std::string GetName() const override { return program_.Name; }
    // Stores the address of the program record in the menu item's data.
    void OnInserted(const RkMenuItem& item) override;

    const Settings::ExternalProgram& GetProgram() const { return program_; }

    // The program of a menu item made from an ExternalProgramItem whose
    // maker is still alive.
    static const Settings::ExternalProgram& ProgramOf(const RkMenuItem& item);

private:
    Settings::ExternalProgram program_;
};

// The element tree of the menu. The records live in the maker's elements:
// keep the maker as long as the menu built from it.
RkSubMenuCommandMaker MakeExternalProgramMenu(const ExternalProgramMenu& menu);

}  // namespace NemvoDeveloper
