/*
 * The project settings dialog. A top row holds the name edit, a structure selector and an
 * edit-structures button, above a tab of pages. The constructor copies the project into project_,
 * giving each structure a new copy, and maps current_ onto the matching copy. The pages hold one
 * structure's values at a time, so the current structure is saved from the pages before every
 * switch, every structure edit and OK. The common page and the top row write the project-wide
 * properties on OK.
 */
#include "project_dialog.h"

#include "child_control.h"
#include "exception.h"
#include "structures_edit_dialog.h"

#include <memory>

namespace NemvoDeveloper {

namespace {

using namespace Rows;
using P = Project::Properties;

// A project without structures has nothing for the pages to show.
constexpr RkSourcePosition kNoStructures{"project_dialog", 62};

// The client size set in Created. The rows' W and H are laid out against it.
constexpr int kWidth = 600;
constexpr int kHeight = 450;

}  // namespace

ProjectDialog::ProjectDialog(Project& project, const Project::Structure* current, bool defaultProjectMode,
                             Icons icons)
    : defaultProjectMode_(defaultProjectMode),
      icons_(std::move(icons)),
      rows_(WithOkCancel<FieldRow<P>>(
          {
              {"名前", Place{8, 14, 32, 16}, &P::Name, Edit{}, {40, 10, W - 430, 20}},
              // Wide enough for its text at the dialog font, and clear of the selector.
              {"現在のプロジェクト構成", Place{W - 386, 14, 134, 16}, {}, Control{&structureSelector_, true},
               {W - 248, 10, 148, 100}},
              {"構成の編集", {}, {}, Button{[this] { EditStructures(); }}, {W - 96, 8, 88, 24}},
              {"", {}, {}, Control{&tab_}, {8, 36, W - 16, H - 68}},
          },
          [this] { Accept(); }, [this] { EndDialog(0); }))
{
    // Checked before any copying, so front() below always has an element.
    if (project.GetStructures().empty()) {
        throw InternalException(kNoStructures);
    }
    // Reset with the source's path gives the copy the same folder, so relative paths resolve alike
    // in both.
    project_.Reset(project.GetPath());
    project_.GetProperties() = project.GetProperties();
    project_.GetDirectories() = project.GetDirectories();
    project_.GetFiles() = project.GetFiles();
    for (const auto& structure : project.GetStructures()) {
        // Each structure becomes a new shared object, so page edits never reach the caller's
        // structures. current is matched by address against the originals.
        project_.GetStructures().push_back(std::make_shared<Project::Structure>(*structure));
        if (structure.get() == current) {
            current_ = project_.GetStructures().back().get();
        }
    }
    // A null current, or one that is not in the list, falls back to the first copy.
    if (current_ == nullptr) {
        current_ = project_.GetStructures().front().get();
    }
}

ProjectDialog::~ProjectDialog() = default;

bool ProjectDialog::Created()
{
    SetText(defaultProjectMode_ ? "デフォルトのプロジェクト設定" : "プロジェクト設定");
    SetSmallIcon((defaultProjectMode_ ? icons_.defaultProject : icons_.project).GetHandle());
    rows_.Create(*this, ids_);
    tab_.ConnectTo(*this);
    SetClientSize(kWidth, kHeight, false);
    CenterOnParent();
    AddPages();

    // The outgoing structure is saved before current_ moves. Swapping the two would write the old
    // page values into the newly selected structure.
    AddCommandHandler(structureSelector_.GetId(), [this](int code, HWND) {
        if (code == CBN_SELCHANGE) {
            SaveStructure(*current_);
            current_ = structureSelector_.GetSelected();
            LoadStructure(*current_);
        }
        return RkHandled();
    });

    // The selector is filled before the pages load, and it selects current_, so the list and the
    // pages show the same structure.
    rows_.Load(project_.GetProperties());
    RefreshStructureSelector();
    LoadStructure(*current_);
    commonPage_->Load(project_.GetProperties());

    // The file variable is hidden here. The flag is set before the variables dialog is created,
    // because the list is filled only at creation.
    variablesDialog_.SetFileVariableShown(false);
    variablesDialog_.ShowDialog(this);
    return true;
}

// The structure pages come first, in the order StructurePages gives, and the common page comes
// last. The tab takes ownership of each panel, while structurePages_ and commonPage_ keep raw
// pointers to them.
void ProjectDialog::AddPages()
{
    std::vector<std::pair<const char*, std::unique_ptr<RkPanel>>> pages;
    for (const PageTable<Project::Structure>& table : StructurePages(*this)) {
        auto page = std::make_unique<FieldPanel<Project::Structure>>(table, ids_);
        structurePages_.push_back(page.get());
        pages.emplace_back(table.caption, std::move(page));
    }
    const PageTable<P> common = CommonPage(*this);
    auto commonPage = std::make_unique<FieldPanel<P>>(common, ids_);
    commonPage_ = commonPage.get();
    pages.emplace_back(common.caption, std::move(commonPage));
    for (int index = 0; index < static_cast<int>(pages.size()); ++index) {
        tab_.InsertPage(index, pages[static_cast<size_t>(index)].first);
        tab_.AddPanel(index, std::move(pages[static_cast<size_t>(index)].second));
    }
}

void ProjectDialog::EditStructures()
{
    // Saved first, so the structures dialog sees edits still only on the pages.
    SaveStructure(*current_);
    StructuresEditDialog dialog(project_.GetStructures(), icons_.project);
    // Any result but 1 leaves the structures and current_ untouched.
    if (dialog.ShowDialog(this) != 1) {
        return;
    }
    project_.GetStructures() = dialog.GetStructures();
    // The new list replaces the old one, so the previous current_ pointer is not reused. The first
    // structure becomes current.
    current_ = project_.GetStructures().front().get();
    RefreshStructureSelector();
    LoadStructure(*current_);
}

void ProjectDialog::Accept()
{
    // The structure's values come from the pages first, then the top row and the common page write
    // the project properties.
    SaveStructure(*current_);
    rows_.Save(project_.GetProperties());
    commonPage_->Save(project_.GetProperties());
    EndDialog(1);
}

void ProjectDialog::LoadStructure(Project::Structure& structure)
{
    for (FieldPanel<Project::Structure>* page : structurePages_) {
        page->Load(structure);
    }
}

void ProjectDialog::SaveStructure(Project::Structure& structure)
{
    for (const FieldPanel<Project::Structure>* page : structurePages_) {
        page->Save(structure);
    }
}

void ProjectDialog::RefreshStructureSelector()
{
    // Each entry carries its structure's pointer, which the selection handler reads back with
    // GetSelected.
    structureSelector_.Clear();
    for (const auto& structure : project_.GetStructures()) {
        structureSelector_.Add(structure->Name, structure.get());
    }
    structureSelector_.Select(current_);
}

}  // namespace NemvoDeveloper
