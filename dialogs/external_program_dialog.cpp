#include "external_program_dialog.h"

#include "child_control.h"

#include <algorithm>

namespace NemvoDeveloper {

namespace {

constexpr int kBrowseId = 10001;
constexpr int kUseOutputEditId = 10002;
constexpr int kShowVariablesId = 10003;
constexpr int kOkId = 10004;
constexpr int kCancelId = 10005;
constexpr int kLeastWidth = 218;

}  // namespace

ExternalProgramDialog::ExternalProgramDialog(Settings::ExternalProgram& program)
    : program_(program), browse_("外部プログラム(*.EXE)", "*.exe")
{
}

bool ExternalProgramDialog::Created()
{
    SetText("外部プログラムの設定");
    CreateControls();
    OnSize([this](UINT, int width, int height) {
        LayOut(width, height);
        return Handled();
    });
    SetClientSize(552, 252, false);
    CenterOnParent();
    height_ = GetHeight();
    OnSizing([this](int edge, RECT& rect) { return KeepSize(edge, rect); });

    Fill();
    UpdateInputDialogCheck();
    AddCommandHandler(kUseOutputEditId, [this](int, HWND) {
        UpdateInputDialogCheck();
        return Handled();
    });
    AddCommandHandler(kShowVariablesId, [this](int, HWND) {
        variablesDialog_.Show();
        return Handled();
    });
    AddCommandHandler(kOkId, [this](int, HWND) {
        Store();
        EndDialog(1);
        return Handled();
    });
    AddCommandHandler(kCancelId, [this](int, HWND) {
        EndDialog(0);
        return Handled();
    });

    // An open-file program gets the file it is started on, so its texts may
    // use @@file@@ too.
    variablesDialog_.SetFileVariableShown(true);
    variablesDialog_.ShowDialog(this);
    PlaceVariablesDialog();
    return true;
}

void ExternalProgramDialog::PlaceVariablesDialog()
{
    // Below the dialog, or above it where the screen ends, so that the list
    // never hides the fields or the OK button it is read beside.
    const RECT dialog = GetRect();
    const long screenBottom = RkDesktop().GetRect().bottom;
    const long height = variablesDialog_.GetHeight();
    const long top = dialog.bottom + height <= screenBottom ? dialog.bottom : std::max(0L, dialog.top - height);
    variablesDialog_.SetPosition(dialog.left, top);
}

void ExternalProgramDialog::CreateControls()
{
    CreateChild(*this, nameLabel_, 0, "名前：");
    CreateChild(*this, name_);
    CreateChild(*this, kindLabel_, 0, "タイプ：");
    CreateChild(*this, kind_);
    kind_.AddText("通常");
    kind_.AddText("個別ファイルオープン");
    CreateChild(*this, pathLabel_, 0, "ファイルパス：");
    CreateChild(*this, path_);
    browse_.Create(*this, kBrowseId, path_);
    CreateChild(*this, argumentLabel_, 0, "引数：");
    CreateChild(*this, argument_);
    CreateChild(*this, folderLabel_, 0, "作業フォルダ：");
    CreateChild(*this, folder_);
    CreateChild(*this, useOutputEdit_, kUseOutputEditId, "結果をタブに出力する。");
    CreateChild(*this, useInputDialog_, 0, "標準入力ダイアログを使用する。");
    CreateChild(*this, showVariables_, kShowVariablesId, "使用可能変数一覧ダイアログの表示");
    CreateChild(*this, ok_, kOkId, "OK");
    CreateChild(*this, cancel_, kCancelId, "キャンセル");
}

void ExternalProgramDialog::Fill()
{
    name_.SetText(program_.Name);
    kind_.Select(program_.ForOpenFile ? 1 : 0);
    path_.SetText(program_.Path);
    argument_.SetText(program_.Argument);
    folder_.SetText(program_.CurrentDirectory);
    useOutputEdit_.SetChecked(program_.UseOutputEdit);
    useInputDialog_.SetChecked(program_.UseInputDialog);
}

void ExternalProgramDialog::Store()
{
    program_.Name = name_.GetText();
    program_.ForOpenFile = kind_.GetSelectedIndex() != 0;
    program_.Path = path_.GetText();
    program_.Argument = argument_.GetText();
    program_.CurrentDirectory = folder_.GetText();
    program_.UseOutputEdit = useOutputEdit_.IsChecked();
    program_.UseInputDialog = useInputDialog_.IsChecked();
}

void ExternalProgramDialog::UpdateInputDialogCheck()
{
    useInputDialog_.SetEnabled(useOutputEdit_.IsChecked());
}

void ExternalProgramDialog::LayOut(int width, int height)
{
    nameLabel_.MoveWindow(8, 8, 84, 20);
    name_.MoveWindow(98, 4, width - 110, 20);
    kindLabel_.MoveWindow(8, 34, 84, 20);
    kind_.MoveWindow(98, 30, 140, 50);
    pathLabel_.MoveWindow(8, 60, 84, 20);
    path_.MoveWindow(98, 56, width - 162, 20);
    browse_.MoveWindow(width - 12 - BrowseButton::kWidth, 56, BrowseButton::kWidth, 20);
    argumentLabel_.MoveWindow(8, 86, 84, 20);
    argument_.MoveWindow(98, 82, width - 110, 20);
    folderLabel_.MoveWindow(8, 112, 84, 20);
    folder_.MoveWindow(98, 108, width - 110, 20);
    // Wider than the captions need in the program's font, so their last
    // characters always show.
    useOutputEdit_.MoveWindow(8, 136, 200, 20);
    useInputDialog_.MoveWindow(8, 160, 240, 20);
    showVariables_.MoveWindow(8, 188, 200, 28);
    ok_.MoveWindow(width - 194, height - 26, 88, 21);
    cancel_.MoveWindow(width - 94, height - 26, 88, 21);
}

RkWindow::WMResult ExternalProgramDialog::KeepSize(int edge, RECT& rect) const
{
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) {
        rect.top = rect.bottom - height_;
    } else if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) {
        rect.bottom = rect.top + height_;
    }
    if (rect.right - rect.left < kLeastWidth) {
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) {
            rect.left = rect.right - kLeastWidth;
        } else if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) {
            rect.right = rect.left + kLeastWidth;
        }
    }
    return {WMResult::CallDefault, 0};
}

}  // namespace NemvoDeveloper
