/*
 * Builds the platform's open and save file dialogs from a dialog object's settings, runs them, and
 * reads the chosen paths back. Show builds a Record, which owns the OPENFILENAMEW and every wide
 * string it points into, so those stay alive for the whole platform call. Run, supplied by the
 * open or save subclass, makes that call. GetFlags merges the shared options with the subclass's
 * GetKindFlags.
 */
#include "rk_file_dialog.h"

#include "rk_dispatch.h"
#include "rk_wide_text.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>

namespace {

// The platform's list of filters: name, NUL, patterns joined by ";", NUL,
// and one more NUL after the last filter.
std::wstring FilterList(const std::vector<RkFileDialog::Filter>& filters)
{
    std::wstring list;
    for (const RkFileDialog::Filter& filter : filters) {
        std::string patterns;
        for (const std::string& pattern : filter.patterns) {
            patterns += (patterns.empty() ? "" : ";") + pattern;
        }
        // Example: the filter "Text" with patterns "*.txt" and "*.log" adds "Text", NUL,
        // "*.txt;*.log", NUL; the final NUL added at return closes the list.
        list += RkToWide(filter.name) + L'\0' + RkToWide(patterns) + L'\0';
    }
    return list + L'\0';
}

// Null for an empty text: the platform then uses its default.
const wchar_t* TextOrNull(const std::wstring& text)
{
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

// ---------------------------------------------------------------- Record

RkFileDialog::Record::Record(const RkFileDialog& dialog, HWND owner)
    : filter_(FilterList(dialog.filters_)), initialFolder_(RkToWide(dialog.options_.initialFolder)),
      title_(RkToWide(dialog.options_.title)), defaultExtension_(RkToWide(dialog.options_.defaultExtension)),
      record_(std::make_unique<OPENFILENAMEW>())
{
    // Two NULs more than the platform may fill, so that reading the answer
    // always finds the end of the list.
    const size_t size = static_cast<size_t>(std::max(dialog.bufferSize_, 1));
    // With a buffer size of 0, size becomes 1 and names_ holds 3 NULs, so the platform is still
    // given a non-empty buffer.
    names_.assign(size + 2, L'\0');
    const std::wstring name = RkToWide(dialog.options_.fileName);
    // At most size - 1 characters are copied, so the initial name keeps its NUL inside the
    // nMaxFile characters the platform is told about; a longer name is cut off.
    std::copy_n(name.begin(), std::min(name.size(), size - 1), names_.begin());

    record_->lStructSize = sizeof(OPENFILENAMEW);
    record_->hwndOwner = owner;
    record_->lpstrFile = names_.data();
    record_->nMaxFile = static_cast<DWORD>(size);
    if (!dialog.filters_.empty()) {
        record_->lpstrFilter = filter_.c_str();
        // Without filters, lpstrFilter stays null and the filter index is not passed either.
        record_->nFilterIndex = static_cast<DWORD>(dialog.options_.filterIndex);
    }
    record_->lpstrInitialDir = TextOrNull(initialFolder_);
    record_->lpstrTitle = TextOrNull(title_);
    record_->lpstrDefExt = TextOrNull(defaultExtension_);
    record_->Flags = dialog.GetFlags();
    record_->FlagsEx = dialog.options_.placesBar ? 0 : OFN_EX_NOPLACESBAR;
}

RkFileDialog::Record::~Record() = default;

std::vector<std::string> RkFileDialog::Record::ChosenPaths() const
{
    const std::wstring_view first(names_.c_str());
    // With one file, nFileOffset points inside the first string (at the name after its folder), so
    // that string is already the full path.
    if (record_->nFileOffset < first.size()) {
        return {RkFromWide(first)};
    }
    // A folder in a drive's root already ends with its separator.
    std::wstring folder(first);
    if (!folder.empty() && folder.back() != L'\\') {
        folder += L'\\';
    }
    std::vector<std::string> paths;
    // The walk stops at the empty string after the last name; the two spare NULs ensure that
    // string exists.
    for (const wchar_t* name = names_.c_str() + first.size() + 1; *name != L'\0'; name += std::wcslen(name) + 1) {
        paths.push_back(RkFromWide(folder + name));
    }
    return paths;
}

// ---------------------------------------------------------------- RkFileDialog

void RkFileDialog::AddFilter(std::string name, std::vector<std::string> patterns)
{
    filters_.push_back(Filter{std::move(name), std::move(patterns)});
}

void RkFileDialog::Reset()
{
    options_ = Options();
    filters_.clear();
    chosenPaths_.clear();
}

DWORD RkFileDialog::GetFlags() const
{
    DWORD flags = OFN_EXPLORER | OFN_LONGNAMES | GetKindFlags();
    const std::pair<bool, DWORD> settings[] = {
        {options_.fileMustExist, OFN_FILEMUSTEXIST},   {options_.pathMustExist, OFN_PATHMUSTEXIST},
        {!options_.dereferenceLinks, OFN_NODEREFERENCELINKS}, {options_.multipleSelection, OFN_ALLOWMULTISELECT},
        {options_.keepCurrentFolder, OFN_NOCHANGEDIR}, {options_.showHelp, OFN_SHOWHELP},
    };
    for (const auto& [set, flag] : settings) {
        flags |= set ? flag : 0;
    }
    return flags;
}

bool RkFileDialog::Show(const RkWindow* owner)
{
    Record record(*this, owner != nullptr ? owner->GetHandle() : nullptr);
    const bool confirmed = Run(record.Get());
    // The dialog's loop also ran the owner's handlers.
    RkLetKeptExceptionOut();
    if (!confirmed) {
        return false;
    }
    chosenPaths_ = record.ChosenPaths();
    // The file name becomes the first chosen path, so the next showing starts from it.
    options_.fileName = chosenPaths_.empty() ? std::string() : chosenPaths_.front();
    return true;
}

// ---------------------------------------------------------------- RkOpenFileDialog

void RkOpenFileDialog::Reset()
{
    RkFileDialog::Reset();
    // Unlike the base default, the open dialog requires an existing file after a reset.
    SetFileMustExist(true);
    readOnlyChecked_ = false;
    showReadOnly_ = false;
}

DWORD RkOpenFileDialog::GetKindFlags() const
{
    // The read-only check box stays hidden unless showReadOnly_ is set.
    return (readOnlyChecked_ ? OFN_READONLY : 0) | (showReadOnly_ ? 0 : OFN_HIDEREADONLY);
}

bool RkOpenFileDialog::Run(OPENFILENAMEW& record) const
{
    return ::GetOpenFileNameW(&record) != FALSE;
}

// ---------------------------------------------------------------- RkSaveFileDialog

void RkSaveFileDialog::Reset()
{
    RkFileDialog::Reset();
    createPrompt_ = false;
    overwritePrompt_ = true;
}

DWORD RkSaveFileDialog::GetKindFlags() const
{
    return (createPrompt_ ? OFN_CREATEPROMPT : 0) | (overwritePrompt_ ? OFN_OVERWRITEPROMPT : 0);
}

bool RkSaveFileDialog::Run(OPENFILENAMEW& record) const
{
    return ::GetSaveFileNameW(&record) != FALSE;
}
