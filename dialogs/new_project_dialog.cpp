#include "new_project_dialog.h"

#include "child_control.h"
#include "new_project_path.h"
#include "rk_folder_browser_dialog.h"
#include "rk_os.h"
#include "rk_path.h"

namespace NemvoDeveloper {

namespace {

constexpr int kBrowseId = 10001;
constexpr int kOkId = 10002;
constexpr int kCancelId = 10003;

}  // namespace

bool NewProjectDialog::Created()
{
    SetText("新規プロジェクト");
    CreateChild(*this, fileNameLabel_, 0, "プロジェクトのファイル名");
    CreateChild(*this, fileName_, 0, "project.nmp");
    CreateChild(*this, folderLabel_, 0, "プロジェクトフォルダ");
    CreateChild(*this, folder_);
    CreateChild(*this, browse_, kBrowseId, "参照...");
    CreateChild(*this, ok_, kOkId, "OK");
    CreateChild(*this, cancel_, kCancelId, "キャンセル");
    AddCommandHandler(kBrowseId, [this](int, HWND) {
        BrowseFolder();
        return Handled();
    });
    AddCommandHandler(kOkId, [this](int, HWND) {
        Accept();
        return Handled();
    });
    AddCommandHandler(kCancelId, [this](int, HWND) {
        EndDialog(0);
        return Handled();
    });
    OnSize([this](UINT, int width, int height) {
        LayOut(width, height);
        return Handled();
    });
    SetClientSize(546, 120, false);
    OnSizing(FixedHeightSizing());
    cancel_.SetFocus();
    CenterOnParent();
    return true;
}

// The edits start after the longer label, so no label runs under an edit.
void NewProjectDialog::LayOut(int width, int height)
{
    fileNameLabel_.MoveWindow(8, 16, 150, 16);
    fileName_.MoveWindow(160, 12, width - 168, 20);
    folderLabel_.MoveWindow(8, 54, 150, 16);
    folder_.MoveWindow(160, 50, width - 230, 20);
    browse_.MoveWindow(width - 60, 50, 52, 20);
    ok_.MoveWindow(width - 196, height - 26, 88, 22);
    cancel_.MoveWindow(width - 96, height - 26, 88, 22);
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
    const std::string folder = GetDirectoryPart(path_);
    if (IsDirectory(folder) || RkOs::CreateDirectories(folder)) {
        EndDialog(1);
        return;
    }
    RkMessageBox(MB_OK, "プロジェクト用ディレクトリを作成出来ませんでした。\r\nファイル : " + path_, "エラー",
                 MB_ICONERROR)
        .Show(*this);
}

}  // namespace NemvoDeveloper
