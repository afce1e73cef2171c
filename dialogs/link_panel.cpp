/*
 * A project dialog page that edits a structure's library paths: a list with add, change, delete
 * and relative/absolute buttons. CreateControls creates the children with their command ids. It
 * then gives the list, the four ids and ChooseLibrary to RegisterPathListHandlers, and it lays the
 * page out again on each resize. Load fills the list from LibraryPath, and Save writes the list
 * back into it.
 */
#include "link_panel.h"

#include "child_control.h"
#include "rk_file_dialog.h"

namespace NemvoDeveloper {

namespace {

// These ids go to RegisterPathListHandlers in add, change, delete, toggle order, matching the
// buttons they are created with.
constexpr int kAddLibraryId = 10018;
constexpr int kChangeLibraryId = 10019;
constexpr int kDeleteLibraryId = 10020;
constexpr int kToggleLibraryId = 10021;
// Room for a long path in the open dialog.
constexpr int kFileNameBufferSize = 33280;

}  // namespace

void ProjectDialog::LinkPanel::CreateControls()
{
    CreateChild(*this, libraryLabel_, 0, "ライブラリファイルの指定");
    CreateChild(*this, libraries_);
    CreateChild(*this, addLibrary_, kAddLibraryId, "追加");
    CreateChild(*this, changeLibrary_, kChangeLibraryId, "変更");
    CreateChild(*this, deleteLibrary_, kDeleteLibraryId, "削除");
    CreateChild(*this, toggleLibrary_, kToggleLibraryId, "相対化\n絶対化");

    RegisterPathListHandlers(libraries_, {kAddLibraryId, kChangeLibraryId, kDeleteLibraryId, kToggleLibraryId},
                             [this](const std::string& entry) { return ChooseLibrary(entry); });
    OnSize([this](UINT, int width, int) {
        LayOut(width);
        return Handled();
    });
}

// The buttons stack in a 60-wide column 4 pixels from the right edge, and the list takes the rest.
// For example, a 400-wide panel gives a 328-wide list and buttons at x 336.
void ProjectDialog::LinkPanel::LayOut(int width)
{
    libraryLabel_.MoveWindow(4, 8, 200, 16);
    libraries_.MoveWindow(4, 28, width - 72, 300);
    addLibrary_.MoveWindow(width - 64, 28, 60, 24);
    changeLibrary_.MoveWindow(width - 64, 56, 60, 24);
    deleteLibrary_.MoveWindow(width - 64, 84, 60, 24);
    toggleLibrary_.MoveWindow(width - 64, 112, 60, 36);
}

std::optional<std::string> ProjectDialog::LinkPanel::ChooseLibrary(const std::string& entry)
{
    // The chosen path is returned as the dialog answers it; nothing here makes it relative. A
    // cancelled choice gives nullopt, so the list stays unchanged.
    RkOpenFileDialog dialog(kFileNameBufferSize);
    dialog.AddFilter("ライブラリファイル(*.lib)", {"*.lib"});
    dialog.SetFileName(entry);
    if (!dialog.Show(this)) {
        return std::nullopt;
    }
    return dialog.GetFileName();
}

void ProjectDialog::LinkPanel::Load(const Project::Structure& structure)
{
    LoadList(libraries_, structure.LibraryPath);
}

void ProjectDialog::LinkPanel::Save(Project::Structure& structure) const
{
    structure.LibraryPath = ReadList(libraries_);
}

}  // namespace NemvoDeveloper
