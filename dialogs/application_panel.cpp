/*
 * Builds the application page of the project dialog and moves one structure's target settings
 * between its controls and a Project::Structure. CreateControls makes the labelled controls and
 * wires up the check box, the variables button and resizing. Load fills the controls from a
 * structure, and Save writes them back.
 */
#include "application_panel.h"

#include "child_control.h"

namespace NemvoDeveloper {

namespace {

constexpr int kUseOutputEditId = 10005;
constexpr int kVariablesId = 10006;

}  // namespace

void ProjectDialog::ApplicationPanel::CreateControls()
{
    CreateChild(*this, platformLabel_, 0, "プラットフォーム");
    CreateChild(*this, platform_);
    // Each choice is tied to its enum value, so Select and GetSelected work by value, not by list
    // position.
    platform_.Add("x86", Platform::X86);
    platform_.Add("x64", Platform::X64);
    CreateChild(*this, targetKindLabel_, 0, "ターゲット種類");
    CreateChild(*this, targetKind_);
    targetKind_.Add("Windowsアプリケーション", Project::TargetKind::Windows);
    targetKind_.Add("コンソールアプリケーション", Project::TargetKind::Console);
    targetKind_.Add("ダイナミックリンクライブラリ", Project::TargetKind::DynamicLinkLibrary);
    targetKind_.Add("スタティックライブラリ", Project::TargetKind::StaticLibrary);
    CreateChild(*this, outputDirectoryLabel_, 0, "出力ディレクトリ名");
    CreateChild(*this, outputDirectory_);
    CreateChild(*this, targetNameLabel_, 0, "出力ファイル名");
    CreateChild(*this, targetName_);
    CreateChild(*this, argumentLabel_, 0, "実行時引数");
    CreateChild(*this, argument_);
    CreateChild(*this, currentDirectoryLabel_, 0, "実行時作業フォルダ");
    CreateChild(*this, currentDirectory_);
    CreateChild(*this, useOutputEdit_, kUseOutputEditId, "実行結果をタブに出力する。");
    CreateChild(*this, useInputDialog_, 0, "標準入力ダイアログを使用する。");
    CreateChild(*this, variablesButton_, kVariablesId, "使用可能変数一覧ダイアログの表示");
    CreateChild(*this, variablesNote_, 0, "※実行時引数と実行時作業フォルダでは変数が使用できます。");

    // Any notification from the check box recomputes the enabled state of the input dialog check.
    AddCommandHandler(kUseOutputEditId, [this](int, HWND) {
        EnableInputDialogCheck();
        return Handled();
    });
    AddCommandHandler(kVariablesId, [this](int, HWND) {
        GetDialog().ShowVariables();
        return Handled();
    });
    OnSize([this](UINT, int width, int) {
        LayOut(width);
        return Handled();
    });
}

// Labels take a fixed column from x 4 and fields start at x 136; edits stretch to width - 148, so
// at width 500 they are 352 wide and end at 488, 12 pixels from the edge.
void ProjectDialog::ApplicationPanel::LayOut(int width)
{
    platformLabel_.MoveWindow(4, 8, 128, 16);
    // The heights of the combo boxes include room for their dropped-down lists.
    platform_.MoveWindow(136, 4, 84, 70);
    targetKindLabel_.MoveWindow(4, 36, 128, 16);
    targetKind_.MoveWindow(136, 32, 188, 70);
    outputDirectoryLabel_.MoveWindow(4, 64, 128, 16);
    outputDirectory_.MoveWindow(136, 60, width - 148, 20);
    targetNameLabel_.MoveWindow(4, 92, 128, 16);
    targetName_.MoveWindow(136, 88, width - 148, 20);
    // The larger step from y 88 to y 126 sets the run settings apart from the build settings.
    argumentLabel_.MoveWindow(4, 130, 128, 16);
    argument_.MoveWindow(136, 126, width - 148, 20);
    currentDirectoryLabel_.MoveWindow(4, 158, 128, 16);
    currentDirectory_.MoveWindow(136, 154, width - 148, 20);
    useOutputEdit_.MoveWindow(8, 182, 200, 20);
    useInputDialog_.MoveWindow(8, 206, 200, 20);
    variablesButton_.MoveWindow(8, 238, 200, 28);
    variablesNote_.MoveWindow(220, 248, 340, 16);
}

void ProjectDialog::ApplicationPanel::EnableInputDialogCheck() const
{
    useInputDialog_.SetEnabled(useOutputEdit_.IsChecked());
}

void ProjectDialog::ApplicationPanel::Load(const Project::Structure& structure)
{
    platform_.Select(structure.Platform);
    targetKind_.Select(structure.TargetKind);
    outputDirectory_.SetText(structure.OutputDirectoryName);
    targetName_.SetText(structure.TargetName);
    argument_.SetText(structure.TargetArgument);
    currentDirectory_.SetText(structure.TargetCurrentDirectory);
    useOutputEdit_.SetChecked(structure.TargetUseOutputEdit);
    useInputDialog_.SetChecked(structure.TargetUseInputDialog);
    // Called after both check boxes are set, so the enabled state follows the loaded value and not
    // the structure shown before.
    EnableInputDialogCheck();
}

void ProjectDialog::ApplicationPanel::Save(Project::Structure& structure) const
{
    structure.Platform = platform_.GetSelected();
    structure.TargetKind = targetKind_.GetSelected();
    structure.OutputDirectoryName = outputDirectory_.GetText();
    structure.TargetName = targetName_.GetText();
    structure.TargetArgument = argument_.GetText();
    structure.TargetCurrentDirectory = currentDirectory_.GetText();
    structure.TargetUseOutputEdit = useOutputEdit_.IsChecked();
    // The input dialog choice is saved even while its check box is disabled.
    structure.TargetUseInputDialog = useInputDialog_.IsChecked();
}

}  // namespace NemvoDeveloper
