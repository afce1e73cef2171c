/*
 * A project dialog page for the no-logo switch, the extra compiler and resource compiler options,
 * and the extension script path with its browse button. CreateControls creates the children,
 * routes the browse button's command to BrowseScript, and lays the page out on each resize. Load
 * copies the four structure fields into the controls, and Save reads the same four back. Fields of
 * the structure that this page does not show are left as they are.
 */
#include "others_panel.h"

#include "child_control.h"
#include "include_path_toggle.h"
#include "rk_file_dialog.h"

namespace NemvoDeveloper {

namespace {

// The only command this page handles itself; the other controls need no handler.
constexpr int kBrowseScriptId = 10022;
// Room for a long path in the open dialog.
constexpr int kFileNameBufferSize = 33280;

}  // namespace

void ProjectDialog::OthersPanel::CreateControls()
{
    CreateChild(*this, noLogo_, 0, "著作権メッセージを表示しない (/nologo)");
    CreateChild(*this, compilerOptionLabel_, 0, "その他オプション");
    CreateChild(*this, compilerOption_);
    CreateChild(*this, resourceOptionLabel_, 0, "リソースコンパイラ用オプション");
    CreateChild(*this, resourceOption_);
    CreateChild(*this, scriptLabel_, 0, "拡張スクリプトのパス");
    CreateChild(*this, script_);
    CreateChild(*this, browseScript_, kBrowseScriptId, "参照...");

    AddCommandHandler(kBrowseScriptId, [this](int, HWND) {
        BrowseScript();
        return Handled();
    });
    OnSize([this](UINT, int width, int) {
        LayOut(width);
        return Handled();
    });
}

// Edits span the width less 12. The script edit stops short of the browse button. For example, at
// width 500 the script edit is 446 wide and ends at x 450, and the button spans x 454 to 496.
void ProjectDialog::OthersPanel::LayOut(int width)
{
    noLogo_.MoveWindow(4, 8, 256, 16);
    compilerOptionLabel_.MoveWindow(4, 38, 128, 16);
    compilerOption_.MoveWindow(4, 56, width - 12, 20);
    resourceOptionLabel_.MoveWindow(4, 88, 240, 16);
    resourceOption_.MoveWindow(4, 106, width - 12, 20);
    scriptLabel_.MoveWindow(4, 138, 160, 16);
    script_.MoveWindow(4, 156, width - 54, 20);
    browseScript_.MoveWindow(width - 46, 156, 42, 20);
}

void ProjectDialog::OthersPanel::BrowseScript()
{
    RkOpenFileDialog dialog(kFileNameBufferSize);
    dialog.AddFilter("スクリプトファイル(*.*)", {"*.*"});
    // The edit's current text seeds the dialog, whether it is relative or absolute.
    dialog.SetFileName(script_.GetText());
    if (dialog.Show(this)) {
        // The dialog answers an absolute path: kept relative to the project
        // where a relative path exists.
        script_.SetText(ToggleRelativePath(dialog.GetFileName(), GetProjectFolder()));
    }
}

void ProjectDialog::OthersPanel::Load(const Project::Structure& structure)
{
    noLogo_.SetChecked(structure.NoLogo);
    compilerOption_.SetText(structure.CompilerOtherOption);
    resourceOption_.SetText(structure.ResourceCompilerOption);
    script_.SetText(structure.ExtensionScriptPath);
}

// Save reads the controls and writes only these four fields, so it can run after every Load
// without touching other settings.
void ProjectDialog::OthersPanel::Save(Project::Structure& structure) const
{
    structure.NoLogo = noLogo_.IsChecked();
    structure.CompilerOtherOption = compilerOption_.GetText();
    structure.ResourceCompilerOption = resourceOption_.GetText();
    structure.ExtensionScriptPath = script_.GetText();
}

}  // namespace NemvoDeveloper
