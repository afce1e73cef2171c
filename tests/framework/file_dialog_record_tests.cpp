// The record a file dialog hands to the platform, and how its answer is
// read back.

#include "rk_file_dialog.h"
#include "rk_wide_text.h"

#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// Flags every record carries, whatever the dialog's settings.
constexpr DWORD kAlwaysSet = OFN_EXPLORER | OFN_LONGNAMES;

// A wide text with the NULs inside it, without the literal's last one.
template <size_t N>
std::wstring WithNuls(const wchar_t (&text)[N])
{
    // N − 1 drops only the literal's own final NUL; L"a\0" has N = 3 and gives "a" followed by one
    // NUL.
    return std::wstring(text, N - 1);
}

TEST(RkFileDialogRecordTest, DefaultsOfOpenAndSaveDialogs)
{
    const RkOpenFileDialog open;
    // A default open dialog with no owner.
    const RkFileDialog::Record openRecord(open, nullptr);
    const OPENFILENAMEW& o = openRecord.Get();
    EXPECT_EQ(o.lStructSize, sizeof(OPENFILENAMEW));
    EXPECT_EQ(o.nMaxFile, 33280u);
    EXPECT_EQ(o.Flags, kAlwaysSet | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    EXPECT_EQ(o.FlagsEx, 0u);
    EXPECT_EQ(o.lpstrInitialDir, nullptr);
    EXPECT_EQ(o.lpstrTitle, nullptr);
    EXPECT_EQ(o.lpstrDefExt, nullptr);
    // The file name buffer starts empty.
    EXPECT_STREQ(o.lpstrFile, L"");
    // No filters: neither a list nor an index.
    EXPECT_EQ(o.lpstrFilter, nullptr);
    EXPECT_EQ(o.nFilterIndex, 0u);

    const RkSaveFileDialog save;
    const RkFileDialog::Record saveRecord(save, nullptr);
    // A save dialog's buffer is smaller than an open dialog's.
    EXPECT_EQ(saveRecord.Get().nMaxFile, 260u);
    EXPECT_EQ(saveRecord.Get().Flags, kAlwaysSet | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
}

TEST(RkFileDialogRecordTest, EachSettingHasItsFlag)
{
    struct Case {
        const char* name;
        // Applies one setting to both dialogs, or to only the kind the setting exists for.
        void (*change)(RkOpenFileDialog&, RkSaveFileDialog&);
        DWORD openFlags;
        DWORD saveFlags;
    };
    const DWORD open = kAlwaysSet | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    const DWORD save = kAlwaysSet | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    const Case cases[] = {
        {"file must exist", [](RkOpenFileDialog& o, RkSaveFileDialog& s) { o.SetFileMustExist(true), s.SetFileMustExist(true); },
         open | OFN_FILEMUSTEXIST, save | OFN_FILEMUSTEXIST},
        {"path need not exist", [](RkOpenFileDialog& o, RkSaveFileDialog& s) { o.SetPathMustExist(false), s.SetPathMustExist(false); },
         open & ~OFN_PATHMUSTEXIST, save & ~OFN_PATHMUSTEXIST},
        {"links stay links", [](RkOpenFileDialog& o, RkSaveFileDialog& s) { o.SetDereferenceLinks(false), s.SetDereferenceLinks(false); },
         open | OFN_NODEREFERENCELINKS, save | OFN_NODEREFERENCELINKS},
        {"multiple selection", [](RkOpenFileDialog& o, RkSaveFileDialog& s) { o.SetMultipleSelection(true), s.SetMultipleSelection(true); },
         open | OFN_ALLOWMULTISELECT, save | OFN_ALLOWMULTISELECT},
        {"keep current folder", [](RkOpenFileDialog& o, RkSaveFileDialog& s) { o.SetKeepCurrentFolder(true), s.SetKeepCurrentFolder(true); },
         open | OFN_NOCHANGEDIR, save | OFN_NOCHANGEDIR},
        {"help", [](RkOpenFileDialog& o, RkSaveFileDialog& s) { o.SetShowHelp(true), s.SetShowHelp(true); },
         open | OFN_SHOWHELP, save | OFN_SHOWHELP},
        {"read-only box checked", [](RkOpenFileDialog& o, RkSaveFileDialog&) { o.SetReadOnlyChecked(true); },
         open | OFN_READONLY, save},
        {"read-only box shown", [](RkOpenFileDialog& o, RkSaveFileDialog&) { o.SetShowReadOnly(true); },
         open & ~OFN_HIDEREADONLY, save},
        {"create prompt", [](RkOpenFileDialog&, RkSaveFileDialog& s) { s.SetCreatePrompt(true); },
         open, save | OFN_CREATEPROMPT},
        {"no overwrite prompt", [](RkOpenFileDialog&, RkSaveFileDialog& s) { s.SetOverwritePrompt(false); },
         open, save & ~OFN_OVERWRITEPROMPT},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh dialogs, so its flags differ from the defaults only by its
        // own setting.
        RkOpenFileDialog openDialog(260);
        RkSaveFileDialog saveDialog;
        c.change(openDialog, saveDialog);
        EXPECT_EQ(RkFileDialog::Record(openDialog, nullptr).Get().Flags, c.openFlags) << c.name;
        EXPECT_EQ(RkFileDialog::Record(saveDialog, nullptr).Get().Flags, c.saveFlags) << c.name;
    }
    RkSaveFileDialog withoutPlaces;
    withoutPlaces.SetPlacesBar(false);
    // The places bar is switched off through FlagsEx, not Flags.
    EXPECT_EQ(RkFileDialog::Record(withoutPlaces, nullptr).Get().FlagsEx, static_cast<DWORD>(OFN_EX_NOPLACESBAR));
}

TEST(RkFileDialogRecordTest, FiltersTextsAndTheNameCutToFit)
{
    // A buffer of only 8 characters, to test how the file name is cut.
    RkSaveFileDialog dialog(8);
    dialog.AddFilter("C++ソースファイル(*.cpp;*.cxx)", {"*.cpp", "*.cxx"});
    dialog.AddFilter("すべてのファイル(*.*)", {"*.*"});
    dialog.SetFilterIndex(2);
    dialog.SetInitialFolder("C:\\ソース");
    dialog.SetTitle("名前を付けて保存");
    dialog.SetDefaultExtension("cpp");
    dialog.SetFileName("長い名前のファイル.cpp");
    HWND owner = ::GetDesktopWindow();
    const RkFileDialog::Record record(dialog, owner);
    const OPENFILENAMEW& r = record.Get();

    // Each filter is its description, a NUL, its patterns joined by ';' and a NUL, and the whole
    // list ends with one more NUL.
    const std::wstring filters = WithNuls(L"C++ソースファイル(*.cpp;*.cxx)\0*.cpp;*.cxx\0すべてのファイル(*.*)\0*.*\0\0");
    ASSERT_NE(r.lpstrFilter, nullptr);
    EXPECT_EQ(std::wstring(r.lpstrFilter, filters.size()), filters);
    // The filter index is carried over unchanged.
    EXPECT_EQ(r.nFilterIndex, 2u);
    EXPECT_EQ(r.hwndOwner, owner);
    EXPECT_STREQ(r.lpstrInitialDir, L"C:\\ソース");
    EXPECT_STREQ(r.lpstrTitle, L"名前を付けて保存");
    EXPECT_STREQ(r.lpstrDefExt, L"cpp");
    // Eight characters with the terminating NUL.
    EXPECT_EQ(r.nMaxFile, 8u);
    // Only seven characters fit next to the NUL, so 長い名前のファイル.cpp is cut to 長い名前のファ.
    EXPECT_STREQ(r.lpstrFile, L"長い名前のファ");
}

TEST(RkFileDialogRecordTest, ResetRestoresTheDefaultsAndKeepsTheBufferSize)
{
    RkOpenFileDialog dialog(1000);
    dialog.AddFilter("すべてのファイル(*.*)", {"*.*"});
    dialog.SetFileName("a.cpp");
    dialog.SetMultipleSelection(true);
    dialog.SetShowReadOnly(true);
    // Reset clears the filters, the file name and the changed flags, but keeps the buffer size of
    // 1000.
    dialog.Reset();
    EXPECT_TRUE(dialog.GetFilters().empty());
    EXPECT_EQ(dialog.GetFileName(), "");
    EXPECT_EQ(dialog.GetBufferSize(), 1000);
    const RkFileDialog::Record record(dialog, nullptr);
    // After a reset an open dialog wants existing files.
    EXPECT_EQ(record.Get().Flags, kAlwaysSet | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
}

TEST(RkFileDialogRecordTest, AnswersAreReadAsOnePathOrAFolderWithNames)
{
    // The answer is what the platform left in the buffer, and fileOffset is where the first file
    // name starts in it.
    struct Case {
        std::wstring answer;
        WORD fileOffset;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {WithNuls(L"D:\\w\\x.cpp\0"), 5, {"D:\\w\\x.cpp"}},
        {WithNuls(L"D:\\w\0x\0y\0\0"), 5, {"D:\\w\\x", "D:\\w\\y"}},
        // A drive's root ends with its separator already.
        {WithNuls(L"C:\\\0x\0y\0\0"), 4, {"C:\\x", "C:\\y"}},
        // "ソ" ends with the byte of "\" in the program's code page.
        {WithNuls(L"D:\\ソ\0表示.cpp\0ソ.h\0\0"), 5, {"D:\\ソ\\表示.cpp", "D:\\ソ\\ソ.h"}},
        {WithNuls(L"\0"), 0, {}},
    };
    for (const Case& c : cases) {
        RkOpenFileDialog dialog(100);
        RkFileDialog::Record record(dialog, nullptr);
        // The answer is written straight into the record's buffer and the offset set by hand, as
        // if the dialog had returned.
        std::wmemcpy(record.Get().lpstrFile, c.answer.data(), c.answer.size());
        record.Get().nFileOffset = c.fileOffset;
        EXPECT_EQ(record.ChosenPaths(), c.paths) << RkFromWide(c.answer);
    }
}

}  // namespace
