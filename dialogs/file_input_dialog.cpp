/*
 * A modal dialog that asks for one file path, typed or chosen with a save dialog, and refuses a
 * path that names a directory. The constructor lays out a label, an edit and a browse button, and
 * adds OK and Cancel. Created fills the edit with the path it was given. path_ changes only in
 * Accept, so after Cancel it still holds the initial path.
 */
#include "file_input_dialog.h"

#include "rk_path.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

}  // namespace

// The Cancel button that WithOkCancel adds is bound to cancel_, so Created can focus it. OK runs
// Accept, and Cancel ends the dialog with 0.
FileInputDialog::FileInputDialog(std::string path)
    : path_(std::move(path)),
      rows_(WithOkCancel<ControlRow>(
          {
              {"ファイルパス(&F):", Place{8, 12, 88, 16}},
              {"", {}, Control{&edit_}, {108, 8, W - 176, 20}},
              {"参照...", {}, Button{[this] { Browse(); }}, {W - 60, 8, 52, 20}},
          },
          [this] { Accept(); }, [this] { EndDialog(0); }, &cancel_))
{
}

bool FileInputDialog::Created()
{
    SetText("ファイルの追加");
    rows_.Create(*this);
    edit_.SetText(path_);
    SetClientSize(506, 70, false);
    OnSizing(FixedHeightSizing());
    cancel_.SetFocus();
    CenterOnParent();
    return true;
}

void FileInputDialog::Browse()
{
    RkSaveFileDialog dialog;
    AddSourceFileFilters(dialog);
    const std::string text = edit_.GetText();
    // A folder in the edit becomes the dialog's starting folder. Any other text, even a file that
    // does not exist yet, becomes the proposed file name.
    if (IsDirectory(text)) {
        dialog.SetInitialFolder(text);
    } else {
        dialog.SetFileName(text);
    }
    if (dialog.Show(this)) {
        edit_.SetText(dialog.GetFileName());
    }
}

void AddSourceFileFilters(RkFileDialog& dialog)
{
    dialog.AddFilter("C++ソースファイル(*.cpp;*.cxx;*.cp;*.cc)", {"*.cpp", "*.cxx", "*.cp", "*.cc"});
    dialog.AddFilter("Cソースファイル(*.c)", {"*.c"});
    dialog.AddFilter("ヘッダファイル(*.h;*.hxx;*.hpp)", {"*.h", "*.hxx", "*.hpp"});
    dialog.AddFilter("リソーススクリプトファイル(*.rc)", {"*.rc"});
    dialog.AddFilter("すべてのファイル(*.*)", {"*.*"});
    // Five filters are added above, so index 5 selects the last one, all files.
    dialog.SetFilterIndex(5);
}

void FileInputDialog::Accept()
{
    const std::string text = edit_.GetText();
    // Only a directory is refused. A path to a missing file passes, since the dialog asks for a
    // new file.
    if (IsDirectory(text)) {
        RkMessageBox(MB_OK, "そのパスはディレクトリです。", "エラー", MB_ICONERROR).Show(*this);
        return;
    }
    path_ = text;
    EndDialog(1);
}

}  // namespace NemvoDeveloper
