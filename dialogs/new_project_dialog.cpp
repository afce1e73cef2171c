/*
 * A modal dialog that asks for a new project's file name and folder, with a browse button for the
 * folder. The file name starts as project.nmp and the folder starts empty. Accept composes the
 * path and makes sure its directory exists, creating it if needed. The dialog closes with 1 only
 * when that directory is there.
 */
#include "new_project_dialog.h"

#include "new_project_path.h"
#include "rk_folder_browser_dialog.h"
#include "rk_os.h"
#include "rk_path.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

}  // namespace

// The edits start after the longer label, so no label runs under an edit.
NewProjectDialog::NewProjectDialog()
    : rows_(WithOkCancel<ControlRow>(
          {
              {"プロジェクトのファイル名", Place{8, 16, 150, 16}, Control{&fileName_}, {160, 12, W - 168, 20}},
              {"プロジェクトフォルダ", Place{8, 54, 150, 16}, Control{&folder_}, {160, 50, W - 230, 20}},
              {"参照...", {}, Button{[this] { BrowseFolder(); }}, {W - 60, 50, 52, 20}},
          },
          [this] { Accept(); }, [this] { EndDialog(0); }, &cancel_))
{
}

bool NewProjectDialog::Created()
{
    SetText("新規プロジェクト");
    rows_.Create(*this);
    fileName_.SetText("project.nmp");
    SetClientSize(546, 120, false);
    OnSizing(FixedHeightSizing());
    cancel_.SetFocus();
    CenterOnParent();
    return true;
}

void NewProjectDialog::BrowseFolder()
{
    RkFolderBrowserDialog dialog;
    dialog.SetTitle("プロジェクトフォルダを指定してください。");
    dialog.SetFolder(folder_.GetText());
    if (dialog.Show(this)) {
        folder_.SetText(dialog.GetFolder());
    }
}

void NewProjectDialog::Accept()
{
    path_ = ComposeNewProjectPath(folder_.GetText(), fileName_.GetText());
    // The directory checked is the directory part of the composed path, not the folder edit's text
    // as typed.
    const std::string folder = GetDirectoryPart(path_);
    // An existing directory ends the dialog at once, and only a missing one is created. If
    // creating it fails, the dialog stays open with an error showing the composed path. path_ is
    // still set in that case.
    if (IsDirectory(folder) || RkOs::CreateDirectories(folder)) {
        EndDialog(1);
        return;
    }
    RkMessageBox(MB_OK, "プロジェクト用ディレクトリを作成出来ませんでした。\r\nファイル : " + path_, "エラー",
                 MB_ICONERROR)
        .Show(*this);
}

}  // namespace NemvoDeveloper
