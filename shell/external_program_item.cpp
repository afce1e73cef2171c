/*
 * Turns a script-built external program menu into a menu maker's element tree, walking the entries
 * recursively so that submenus nest as the script nested them. Each created menu item stores the
 * address of the program record that its element holds in the item's data, and ProgramOf reads it
 * back when the item is chosen.
 */
#include "external_program_item.h"

namespace NemvoDeveloper {

namespace {

std::vector<std::shared_ptr<RkSubMenuCommandMaker::Element>> ElementsOf(const ExternalProgramMenu& menu)
{
    std::vector<std::shared_ptr<RkSubMenuCommandMaker::Element>> elements;
    for (const ExternalProgramMenuEntry& entry : menu) {
        switch (entry.kind) {
        case ExternalProgramMenuEntry::Kind::kProgram:
            elements.push_back(std::make_shared<ExternalProgramItem>(entry.program));
            break;
        case ExternalProgramMenuEntry::Kind::kSeparator:
            elements.push_back(std::make_shared<RkSubMenuCommandMaker::Separator>());
            break;
        case ExternalProgramMenuEntry::Kind::kSubMenu:
            // The nested entries are turned into elements before being wrapped, so each level of
            // the script's nesting becomes one level of submenu.
            elements.push_back(std::make_shared<RkSubMenuCommandMaker::SubMenu>(entry.label, ElementsOf(entry.entries)));
            break;
        }
    }
    return elements;
}

}  // namespace

void ExternalProgramItem::OnInserted(const RkMenuItem& item)
{
    // The stored address points into this element, so it stays valid only while the element, and
    // the maker holding it, live.
    item.SetData(reinterpret_cast<ULONG_PTR>(&program_));
}

const Settings::ExternalProgram& ExternalProgramItem::ProgramOf(const RkMenuItem& item)
{
    return *reinterpret_cast<const Settings::ExternalProgram*>(item.GetData());
}

RkSubMenuCommandMaker MakeExternalProgramMenu(const ExternalProgramMenu& menu)
{
    RkSubMenuCommandMaker maker;
    maker.GetElements() = ElementsOf(menu);
    return maker;
}

}  // namespace NemvoDeveloper
