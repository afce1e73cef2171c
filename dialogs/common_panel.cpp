/*
 * Shows and edits the project-wide icon: LoadProjectIcon copies the project's choice into the
 * check box and the iconPath_ and iconIndex_ fields, ChangeIcon lets a picker replace them, and
 * SaveProjectIcon writes them back. Each change calls RefreshIconPreview, which reloads the small
 * and large icons that the paint handler draws.
 */
#include "common_panel.h"

#include "child_control.h"
#include "rk_exception.h"
#include "rk_folder_browser_dialog.h"

namespace NemvoDeveloper {

namespace {

constexpr int kUseIconId = 10023;
constexpr int kChangeIconId = 10024;

}  // namespace

void ProjectDialog::CommonPanel::CreateControls()
{
    CreateChild(*this, note_, 0, "※ここの設定はプロジェクト構成によらず共通で設定されます。");
    CreateChild(*this, useIcon_, kUseIconId, "タイトルバーに指定したアイコンを使用する。");
    CreateChild(*this, changeIcon_, kChangeIconId, "アイコン変更...");

    // Only clicks change the state; the change button can be used only while the icon is in use.
    AddCommandHandler(kUseIconId, [this](int code, HWND) {
        if (code == BN_CLICKED) {
            changeIcon_.SetEnabled(useIcon_.IsChecked());
            RefreshIconPreview();
        }
        return Handled();
    });
    AddCommandHandler(kChangeIconId, [this](int, HWND) {
        ChangeIcon();
        return Handled();
    });
    // When no preview is drawn, painting is left to the default handling.
    OnPaint([this] { return PaintPreview() ? Handled() : WMResult{WMResult::CallDefault, 0}; });
    OnSize([this](UINT, int width, int) {
        note_.MoveWindow(4, 8, width - 8, 16);
        useIcon_.MoveWindow(8, 28, 300, 16);
        changeIcon_.MoveWindow(68, 68, 100, 20);
        return Handled();
    });
}

void ProjectDialog::CommonPanel::LoadProjectIcon(const Project& project)
{
    useIcon_.SetChecked(project.GetUseIcon());
    iconPath_ = project.GetIconFilePath();
    iconIndex_ = project.GetIconFileIndex();
    changeIcon_.SetEnabled(useIcon_.IsChecked());
    RefreshIconPreview();
}

void ProjectDialog::CommonPanel::SaveProjectIcon(Project& project, bool keepAbsolute) const
{
    project.SetUseIcon(useIcon_.IsChecked());
    project.SetIconFilePath(keepAbsolute ? iconPath_ : project.MakeRelativePath(iconPath_));
    project.SetIconFileIndex(iconIndex_);
}

void ProjectDialog::CommonPanel::ChangeIcon()
{
    RkIconPickerDialog picker;
    // The stored path may be relative to the project, so the picker starts from its absolute form.
    picker.SetPath(GetDialog().GetProject().GetAbsolutePath(iconPath_));
    picker.SetIndex(iconIndex_);
    if (picker.Show(this)) {
        iconPath_ = picker.GetPath();
        iconIndex_ = picker.GetIndex();
        RefreshIconPreview();
    }
}

void ProjectDialog::CommonPanel::RefreshIconPreview()
{
    // Invalidated and reset first, so an unchecked box or a failed load erases the old preview.
    Invalidate();
    preview_.reset();
    if (!useIcon_.IsChecked()) {
        return;
    }
    const std::string path = GetDialog().GetProject().GetAbsolutePath(iconPath_);
    try {
        // Both icons are loaded before emplace, so a throw from either one leaves preview_ empty.
        preview_.emplace(RkIcon::FromFile(path, iconIndex_, false), RkIcon::FromFile(path, iconIndex_, true));
    } catch (const RkWindowsSystemCallException&) {
        // A file without that icon leaves the preview empty.
    }
}

bool ProjectDialog::CommonPanel::PaintPreview() const
{
    if (!preview_ || !useIcon_.IsChecked()) {
        return false;
    }
    PAINTSTRUCT paint;
    // The small icon is drawn 16 pixels square at y 54, and the large one 32 pixels square at y
    // 74, below it.
    HDC context = ::BeginPaint(GetHandle(), &paint);
    ::DrawIconEx(context, 18, 54, preview_->first.GetHandle(), 16, 16, 0, nullptr, DI_NORMAL);
    ::DrawIconEx(context, 18, 74, preview_->second.GetHandle(), 32, 32, 0, nullptr, DI_NORMAL);
    ::EndPaint(GetHandle(), &paint);
    return true;
}

}  // namespace NemvoDeveloper
