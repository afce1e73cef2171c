#include "project_dialog.h"

#include "application_panel.h"
#include "child_control.h"
#include "common_panel.h"
#include "compile1_panel.h"
#include "compile2_panel.h"
#include "exception.h"
#include "include_path_toggle.h"
#include "link_panel.h"
#include "others_panel.h"
#include "rk_path.h"
#include "structures_edit_dialog.h"
#include "warnings_panel.h"

#include <memory>

namespace NemvoDeveloper {

namespace {

// A project without structures has nothing for the pages to show.
constexpr RkSourcePosition kNoStructures{"project_dialog", 62};

constexpr int kStructureSelectorId = 10001;
constexpr int kEditStructuresId = 10002;
constexpr int kOkId = 10003;
constexpr int kCancelId = 10004;
constexpr int kWidth = 600;
constexpr int kHeight = 450;

}  // namespace

ProjectDialog::ProjectDialog(Project& project, const Project::Structure* current, bool defaultProjectMode,
                             Icons icons)
    : defaultProjectMode_(defaultProjectMode), icons_(std::move(icons))
{
    if (project.GetStructures().empty()) {
        throw InternalException(kNoStructures);
    }
    project_.Reset(project.GetPath());
    project_.SetName(project.GetName());
    project_.SetUseIcon(project.GetUseIcon());
    project_.SetIconFilePath(project.GetIconFilePath());
    project_.SetIconFileIndex(project.GetIconFileIndex());
    project_.GetDirectories() = project.GetDirectories();
    project_.GetFiles() = project.GetFiles();
    for (const auto& structure : project.GetStructures()) {
        project_.GetStructures().push_back(std::make_shared<Project::Structure>(*structure));
        if (structure.get() == current) {
            current_ = project_.GetStructures().back().get();
        }
    }
    if (current_ == nullptr) {
        current_ = project_.GetStructures().front().get();
    }
}

ProjectDialog::~ProjectDialog() = default;

bool ProjectDialog::Created()
{
    SetText(defaultProjectMode_ ? "デフォルトのプロジェクト設定" : "プロジェクト設定");
    SetSmallIcon((defaultProjectMode_ ? icons_.defaultProject : icons_.project).GetHandle());
    CreateControls();
    OnSize([this](UINT, int width, int height) {
        LayOut(width, height);
        return Handled();
    });
    SetClientSize(kWidth, kHeight, false);
    CenterOnParent();

    pages_ = {new ApplicationPanel(*this), new Compile1Panel(*this), new Compile2Panel(*this), new WarningsPanel(*this),
              new LinkPanel(*this),        new OthersPanel(*this),   commonPage_ = new CommonPanel(*this)};
    const char* const captions[] = {"アプリケーション", "コンパイル1", "コンパイル2", "警告", "リンク", "その他", "共通"};
    for (int index = 0; index < static_cast<int>(pages_.size()); ++index) {
        tab_.InsertPage(index, captions[index]);
        tab_.AddPanel(index, std::unique_ptr<RkPanel>(pages_[static_cast<size_t>(index)]));
    }
    RegisterHandlers();

    nameEdit_.SetText(project_.GetName());
    RefreshStructureSelector();
    LoadStructure(*current_);
    commonPage_->LoadProjectIcon(project_);

    variablesDialog_.SetFileVariableShown(false);
    variablesDialog_.ShowDialog(this);
    return true;
}

void ProjectDialog::CreateControls()
{
    CreateChild(*this, nameLabel_, 0, "名前");
    CreateChild(*this, nameEdit_);
    CreateChild(*this, structureLabel_, 0, "現在のプロジェクト構成");
    CreateChild(*this, structureSelector_, kStructureSelectorId);
    CreateChild(*this, editStructuresButton_, kEditStructuresId, "構成の編集");
    CreateChild(*this, tab_);
    tab_.ConnectTo(*this);
    CreateChild(*this, okButton_, kOkId, "OK");
    CreateChild(*this, cancelButton_, kCancelId, "キャンセル");
}

void ProjectDialog::LayOut(int width, int height)
{
    nameLabel_.MoveWindow(8, 14, 32, 16);
    nameEdit_.MoveWindow(40, 10, width - 430, 20);
    // Wide enough for its text at the dialog font, and clear of the selector.
    structureLabel_.MoveWindow(width - 386, 14, 134, 16);
    structureSelector_.MoveWindow(width - 248, 10, 148, 100);
    editStructuresButton_.MoveWindow(width - 96, 8, 88, 24);
    tab_.MoveWindow(8, 36, width - 16, height - 68);
    okButton_.MoveWindow(width - 196, height - 26, 88, 22);
    cancelButton_.MoveWindow(width - 96, height - 26, 88, 22);
}

void ProjectDialog::RegisterHandlers()
{
    AddCommandHandler(kStructureSelectorId, [this](int code, HWND) {
        if (code == CBN_SELCHANGE) {
            SaveStructure(*current_);
            current_ = structureSelector_.GetSelected();
            LoadStructure(*current_);
        }
        return Handled();
    });
    AddCommandHandler(kEditStructuresId, [this](int, HWND) {
        EditStructures();
        return Handled();
    });
    AddCommandHandler(kOkId, [this](int, HWND) {
        Accept();
        return Handled();
    });
    // Escape reaches the dialog as IDCANCEL.
    for (const int cancel : {kCancelId, IDCANCEL}) {
        AddCommandHandler(cancel, [this](int, HWND) {
            EndDialog(0);
            return Handled();
        });
    }
}

void ProjectDialog::EditStructures()
{
    SaveStructure(*current_);
    StructuresEditDialog dialog(project_.GetStructures(), icons_.project);
    if (dialog.ShowDialog(this) != 1) {
        return;
    }
    project_.GetStructures() = dialog.GetStructures();
    current_ = project_.GetStructures().front().get();
    RefreshStructureSelector();
    LoadStructure(*current_);
}

void ProjectDialog::Accept()
{
    SaveStructure(*current_);
    commonPage_->SaveProjectIcon(project_, defaultProjectMode_);
    project_.SetName(nameEdit_.GetText());
    EndDialog(1);
}

void ProjectDialog::LoadStructure(const Project::Structure& structure)
{
    for (PanelBase* page : pages_) {
        page->Load(structure);
    }
}

void ProjectDialog::SaveStructure(Project::Structure& structure)
{
    for (const PanelBase* page : pages_) {
        page->Save(structure);
    }
}

void ProjectDialog::RefreshStructureSelector()
{
    structureSelector_.Clear();
    for (const auto& structure : project_.GetStructures()) {
        structureSelector_.Add(structure->Name, structure.get());
    }
    structureSelector_.Select(current_);
}

// ---------------------------------------------------------------- PanelBase

bool ProjectDialog::PanelBase::CreatedInternal()
{
    RkPanel::CreatedInternal();
    CreateControls();
    return true;
}

std::string ProjectDialog::PanelBase::GetProjectFolder() const
{
    return GetDirectoryPart(dialog_->project_.GetPath());
}

void ProjectDialog::PanelBase::LoadList(const RkListBox& list, const std::vector<std::string>& strings)
{
    list.Clear();
    for (const std::string& text : strings) {
        list.AddText(text);
    }
}

std::vector<std::string> ProjectDialog::PanelBase::ReadList(const RkListBox& list)
{
    std::vector<std::string> strings;
    const int count = list.GetCount();
    for (int index = 0; index < count; ++index) {
        strings.push_back(list.GetText(index));
    }
    return strings;
}

void ProjectDialog::PanelBase::ReplaceEntry(const RkListBox& list, int index, const std::string& text)
{
    list.Delete(index);
    list.InsertText(index, text);
    list.Select(index);
}

void ProjectDialog::PanelBase::DeleteSelectedEntry(const RkListBox& list)
{
    const int selected = list.GetSelectedIndex();
    if (selected >= 0) {
        list.Delete(selected);
    }
}

void ProjectDialog::PanelBase::RegisterPathListHandlers(const RkListBox& list, PathListButtons buttons,
                                                        PathChooser choose)
{
    AddCommandHandler(buttons.add, [&list, choose](int, HWND) {
        if (const auto path = choose("")) {
            list.AddText(*path);
        }
        return Handled();
    });
    AddCommandHandler(buttons.change, [&list, choose](int, HWND) {
        const int selected = list.GetSelectedIndex();
        if (selected >= 0) {
            if (const auto path = choose(list.GetText(selected))) {
                ReplaceEntry(list, selected, *path);
            }
        }
        return Handled();
    });
    AddCommandHandler(buttons.remove, [&list](int, HWND) {
        DeleteSelectedEntry(list);
        return Handled();
    });
    AddCommandHandler(buttons.toggle, [this, &list](int, HWND) {
        const int selected = list.GetSelectedIndex();
        if (selected >= 0) {
            ReplaceEntry(list, selected, ToggleRelativePath(list.GetText(selected), GetProjectFolder()));
        }
        return Handled();
    });
}

}  // namespace NemvoDeveloper
