/*
 * Builds the first compile page of the project dialog: optimization, runtime library, exceptions
 * and one structure's precompiled header settings. CreateControls makes the controls and fills the
 * two file lists from the dialog's project. Load and Save move the values between the controls and
 * a Project::Structure. The precompiled header check box turns the five controls below it on and
 * off.
 */
#include "compile1_panel.h"

#include "child_control.h"

namespace NemvoDeveloper {

namespace {

constexpr int kUsePrecompiledHeaderId = 10015;

}  // namespace

void ProjectDialog::Compile1Panel::CreateControls()
{
    CreateChild(*this, optimizeLabel_, 0, "最適化");
    CreateChild(*this, optimize_);
    // Each text is tied to its enum value, so the list order does not matter to Load or Save.
    optimize_.Add("指定なし", Project::OptimizeKind::NoSpecify);
    optimize_.Add("無効 (/Od)", Project::OptimizeKind::NoOptimize);
    optimize_.Add("サイズの最小化 (/O1)", Project::OptimizeKind::Smallest);
    optimize_.Add("実行速度の最大化 (/O2)", Project::OptimizeKind::Fastest);
    optimize_.Add("最大限の最適化 (/Ox)", Project::OptimizeKind::Full);
    CreateChild(*this, runtimeLabel_, 0, "使用するランタイムライブラリ");
    CreateChild(*this, runtime_);
    runtime_.Add("マルチスレッド (/MT)", Project::RuntimeLibrary::Static);
    runtime_.Add("マルチスレッド デバッグ (/MTd)", Project::RuntimeLibrary::StaticDebug);
    runtime_.Add("マルチスレッド DLL (/MD)", Project::RuntimeLibrary::Dynamic);
    runtime_.Add("マルチスレッド デバッグ DLL (/MDd)", Project::RuntimeLibrary::DynamicDebug);
    CreateChild(*this, useException_, 0, "C++ の例外を有効にする。 (/EHsc)");
    CreateChild(*this, usePrecompiledHeader_, kUsePrecompiledHeaderId, "プリコンパイル済みヘッダーを使用する。(/Yu)");
    CreateChild(*this, sourceLabel_, 0, "作成用ソースファイル");
    CreateChild(*this, source_);
    CreateChild(*this, headerLabel_, 0, "対象ヘッダファイル(/Yc)");
    CreateChild(*this, header_);
    CreateChild(*this, forceInclude_, 0, "対象ヘッダファイルを強制インクルードする。(/FI)");
    // The lists take the project's files as they are when the controls are made.
    FillFileChoices();

    // Only a click recomputes the enabled state of the header controls.
    AddCommandHandler(kUsePrecompiledHeaderId, [this](int code, HWND) {
        if (code == BN_CLICKED) {
            EnableHeaderControls();
        }
        return Handled();
    });
    OnSize([this](UINT, int width, int) {
        LayOut(width);
        return Handled();
    });
}

void ProjectDialog::Compile1Panel::LayOut(int width)
{
    optimizeLabel_.MoveWindow(4, 8, 250, 16);
    optimize_.MoveWindow(4, 24, 250, 100);
    runtimeLabel_.MoveWindow(4, 60, 250, 16);
    runtime_.MoveWindow(4, 76, 250, 80);
    useException_.MoveWindow(4, 112, 250, 20);
    // The right column leaves its check boxes room for their whole texts.
    const int right = width - 316;
    usePrecompiledHeader_.MoveWindow(right, 4, 312, 20);
    sourceLabel_.MoveWindow(right, 28, 250, 16);
    // Heights of 240 include the dropped-down list of each combo box.
    source_.MoveWindow(right, 44, 250, 240);
    headerLabel_.MoveWindow(right, 78, 250, 16);
    header_.MoveWindow(right, 94, 250, 240);
    forceInclude_.MoveWindow(right, 128, 312, 20);
}

void ProjectDialog::Compile1Panel::FillFileChoices()
{
    for (const auto& file : GetDialog().GetProject().GetFiles()) {
        // A source file goes to the source list and a header file to the header list; other kinds
        // of element appear in neither.
        if (dynamic_cast<const Project::SourceFile*>(file.get()) != nullptr) {
            source_.AddText(file->GetText());
        } else if (dynamic_cast<const Project::HeaderFile*>(file.get()) != nullptr) {
            header_.AddText(file->GetText());
        }
    }
}

void ProjectDialog::Compile1Panel::EnableHeaderControls() const
{
    const bool used = usePrecompiledHeader_.IsChecked();
    for (const RkWindow* control : std::initializer_list<const RkWindow*>{&sourceLabel_, &source_, &headerLabel_,
                                                                          &header_, &forceInclude_}) {
        control->SetEnabled(used);
    }
}

void ProjectDialog::Compile1Panel::Load(const Project::Structure& structure)
{
    optimize_.Select(structure.OptimizeKind);
    runtime_.Select(structure.RuntimeLibrary);
    useException_.SetChecked(structure.UseException);
    usePrecompiledHeader_.SetChecked(structure.UsePrecompiledHeader);
    source_.SetText(structure.PrecompiledHeaderSource);
    header_.SetText(structure.PrecompiledHeaderHeader);
    forceInclude_.SetChecked(structure.PrecompiledHeaderForceInclude);
    // Called after the check box is set, so the enabled state matches the loaded structure.
    EnableHeaderControls();
}

void ProjectDialog::Compile1Panel::Save(Project::Structure& structure) const
{
    structure.OptimizeKind = optimize_.GetSelected();
    structure.RuntimeLibrary = runtime_.GetSelected();
    structure.UseException = useException_.IsChecked();
    structure.UsePrecompiledHeader = usePrecompiledHeader_.IsChecked();
    // The text shown in the box is saved rather than a list position, so a name that is not among
    // the project's files is kept as shown.
    structure.PrecompiledHeaderSource = source_.RkWindow::GetText();
    structure.PrecompiledHeaderHeader = header_.RkWindow::GetText();
    structure.PrecompiledHeaderForceInclude = forceInclude_.IsChecked();
}

}  // namespace NemvoDeveloper
