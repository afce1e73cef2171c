#include "external_program_dialog.h"

#include <algorithm>

namespace NemvoDeveloper {

namespace {

using namespace Rows;
using Program = Settings::ExternalProgram;

constexpr int kLeastWidth = 218;

}  // namespace

ExternalProgramDialog::ExternalProgramDialog(Program& program)
    : program_(program),
      rows_({
          {"名前：", Place{8, 8, 84, 20}, &Program::Name, Edit{}, {98, 4, W - 110, 20}},
          {"タイプ：", Place{8, 34, 84, 20}, &Program::ForOpenFile, Choice{{"通常", "個別ファイルオープン"}},
           {98, 30, 140, 50}},
          {"ファイルパス：", Place{8, 60, 84, 20}, &Program::Path,
           BrowseEdit{"外部プログラム(*.EXE)", "*.exe", {W - (12 + kSmallButtonWidth), 56, kSmallButtonWidth, 20}},
           {98, 56, W - 162, 20}},
          {"引数：", Place{8, 86, 84, 20}, &Program::Argument, Edit{}, {98, 82, W - 110, 20}},
          {"作業フォルダ：", Place{8, 112, 84, 20}, &Program::CurrentDirectory, Edit{}, {98, 108, W - 110, 20}},
          // Wider than the captions need in the program's font, so their last
          // characters always show.
          {"結果をタブに出力する。", {}, &Program::UseOutputEdit, Check{}, {8, 136, 200, 20}},
          // The input dialog only makes sense for output shown in the tab.
          {"標準入力ダイアログを使用する。", {}, &Program::UseInputDialog, Check{}, {8, 160, 240, 20},
           &Program::UseOutputEdit},
          {"使用可能変数一覧ダイアログの表示", {}, {}, Button{[this] { variablesDialog_.Show(); }}, {8, 188, 200, 28}},
          {"OK", {}, {}, Button{[this] {
               rows_.Save(program_);
               EndDialog(1);
           },
                                 nullptr, ButtonRole::Default},
           {W - 194, H - 26, 88, 21}},
          {"キャンセル", {}, {}, Button{[this] { EndDialog(0); }, nullptr, ButtonRole::Cancel}, {W - 94, H - 26, 88, 21}},
      })
{
}

bool ExternalProgramDialog::Created()
{
    SetText("外部プログラムの設定");
    rows_.Create(*this);
    SetClientSize(552, 252, false);
    CenterOnParent();
    height_ = GetHeight();
    OnSizing([this](int edge, RECT& rect) { return KeepSize(edge, rect); });
    rows_.Load(program_);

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
