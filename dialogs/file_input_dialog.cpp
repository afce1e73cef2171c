#include "file_input_dialog.h"

#include "rk_path.h"

#include <initializer_list>

namespace NemvoDeveloper {

namespace {

constexpr int kBrowseId = 10001;
constexpr int kOkId = 10002;
constexpr int kCancelId = 10003;

RkWindow::WMResult Handled()
{
    return {RkWindow::WMResult::Handled, 0};
}

}  // namespace

bool FileInputDialog::Created()
{
    SetText("ファイルの追加");
    label_.Create(CreateParameter(this));
    label_.SetText("ファイルパス(&F):");
    edit_.Create(CreateParameter(this));
    edit_.SetText(path_);
    browse_.Create(CreateParameter(this, kBrowseId));
    browse_.SetText("参照...");
    ok_.Create(CreateParameter(this, kOkId));
    ok_.SetText("OK");
    cancel_.Create(CreateParameter(this, kCancelId));
    cancel_.SetText("キャンセル");
    AddCommandHandler(kBrowseId, [this](int, HWND) {
        Browse();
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
        label_.MoveWindow(8, 12, 88, 16);
        edit_.MoveWindow(108, 8, width - 176, 20);
        browse_.MoveWindow(width - 60, 8, 52, 20);
        ok_.MoveWindow(width - 196, height - 26, 88, 22);
        cancel_.MoveWindow(width - 96, height - 26, 88, 22);
        return Handled();
    });
    SetClientSize(506, 70, false);
    OnSizing(FixedHeightSizing());
    for (const RkWindow* control : std::initializer_list<const RkWindow*>{&label_, &edit_, &browse_, &ok_, &cancel_}) {
        control->Show();
    }
    cancel_.SetFocus();
    CenterOnParent();
    return true;
}

void FileInputDialog::Browse()
{
    RkSaveFileDialog dialog;
    AddSourceFileFilters(dialog);
    const std::string text = edit_.GetText();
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
    dialog.SetFilterIndex(5);
}

void FileInputDialog::Accept()
{
    const std::string text = edit_.GetText();
    if (IsDirectory(text)) {
        RkMessageBox(MB_OK, "そのパスはディレクトリです。", "エラー", MB_ICONERROR).Show(*this);
        return;
    }
    path_ = text;
    EndDialog(1);
}

}  // namespace NemvoDeveloper
