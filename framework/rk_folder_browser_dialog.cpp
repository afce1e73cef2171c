/*
 * Shows the shell's folder browser and icon picker, and copies each chooser's result into the
 * object only when the user confirms. The folder browser preselects the current folder through a
 * callback, which gets the folder string as its LPARAM once the dialog is initialised. The icon
 * picker is fetched from the shell unless one was given. Both choosers check for an exception kept
 * by handlers that ran inside the chooser's own message loop before they read the result.
 */
#include "rk_folder_browser_dialog.h"

#include "rk_dispatch.h"
#include "rk_path.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

#include <shlobj.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kRkModule = "rk_folder_browser_dialog";
constexpr size_t kPathLength = MAX_PATH;

int CALLBACK SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM folder)
{
    if (message == BFFM_INITIALIZED) {
        ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, folder);
    }
    return 0;
}

// The shell exports its icon picker by number only.
RkIconPickerDialog::Picker ShellIconPicker()
{
    const auto picker = reinterpret_cast<RkIconPickerDialog::Picker>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"shell32.dll"), MAKEINTRESOURCEA(62))));
    if (picker == nullptr) {
        RK_THROW_LAST_ERROR("::PickIconDlg");
    }
    return picker;
}

HWND HandleOf(const RkWindow* window)
{
    return window != nullptr ? window->GetHandle() : nullptr;
}

}  // namespace

bool RkFolderBrowserDialog::Show(const RkWindow* owner)
{
    const std::wstring folder = RkToWide(folder_);
    const std::wstring title = RkToWide(title_);
    wchar_t displayName[kPathLength] = {};
    BROWSEINFOW info{};
    info.hwndOwner = HandleOf(owner);
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_NEWDIALOGSTYLE;
    info.lpfn = SelectStartFolder;
    // The wide string lives on this frame until SHBrowseForFolderW returns, so the pointer the
    // callback receives stays valid.
    info.lParam = reinterpret_cast<LPARAM>(folder.c_str());
    const std::unique_ptr<ITEMIDLIST, decltype(&::CoTaskMemFree)> chosen(::SHBrowseForFolderW(&info),
                                                                          &::CoTaskMemFree);
    // The dialog's loop also ran the owner's handlers.
    RkLetKeptExceptionOut();
    if (!chosen) {
        return false;
    }
    wchar_t path[kPathLength] = {};
    if (!::SHGetPathFromIDListW(chosen.get(), path)) {
        RK_THROW_LAST_ERROR("::SHGetPathFromIDList");
    }
    folder_ = RkFromWide(path);
    return true;
}

bool RkIconPickerDialog::Show(const RkWindow* owner)
{
    const Picker pick = picker_ != nullptr ? picker_ : ShellIconPicker();
    const std::wstring absolute = RkToWide(QualifyPath(path_));
    wchar_t path[kPathLength] = {};
    // Paths longer than MAX_PATH - 1 characters are cut so that the zero-filled buffer keeps its
    // terminator; for example, a 300-character path passes only its first 259.
    std::copy_n(absolute.begin(), std::min(absolute.size(), kPathLength - 1), path);
    int index = index_;
    const int picked = pick(HandleOf(owner), path, kPathLength, &index);
    RkLetKeptExceptionOut();
    if (picked != 1) {
        return false;
    }
    path_ = RkFromWide(path);
    index_ = index;
    return true;
}
