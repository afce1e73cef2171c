// The program's resources as Windows reads them from an executable that
// links them: every shared icon at 16 and 32 pixels exactly as drawn, the
// version, and the manifest with its effects on the process.

#include "rk_little_endian.h"
#include "rk_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using RkTest::Little;
const int kIconIds[] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1014, 1015,
                        1016, 1017, 1018, 1019, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031};
const int kSizes[] = {16, 32};
// The resource types, in the wide form the W functions take.
const LPCWSTR kGroupIcon = MAKEINTRESOURCEW(14);
const LPCWSTR kIconImage = MAKEINTRESOURCEW(3);
const LPCWSTR kManifest = MAKEINTRESOURCEW(24);

std::string ResourceBytes(LPCWSTR name, LPCWSTR type)
{
    HRSRC found = ::FindResourceW(nullptr, name, type);
    if (found == nullptr) {
        return {};
    }
    const void* data = ::LockResource(::LoadResource(nullptr, found));
    return std::string(static_cast<const char*>(data), ::SizeofResource(nullptr, found));
}

// The image of the given width inside the checked-in icon file of the id.
std::string ImageInIconFile(int id, int size)
{
    const std::string folder = RkTest::SourcePath("shell/resources/icons");
    for (const std::string& name : RkTest::ListDirectory(folder)) {
        if (name.rfind(std::to_string(id) + "_", 0) != 0) {
            continue;
        }
        const std::string ico = RkTest::ReadBytes(folder + "\\" + name);
        for (std::uint32_t i = 0; i < Little(ico, 4, 2); ++i) {
            const size_t entry = 6 + i * 16;
            if (Little(ico, entry, 1) == static_cast<std::uint32_t>(size)) {
                return ico.substr(Little(ico, entry + 12, 4), Little(ico, entry + 8, 4));
            }
        }
    }
    return {};
}

TEST(ResourceTest, EveryIconHasItsOwnSixteenAndThirtyTwoPixelImagesAsDrawn)
{
    for (const int id : kIconIds) {
        for (const int size : kSizes) {
            SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(size));
            // The image the system picks for that size is the one drawn for it.
            const std::string group = ResourceBytes(MAKEINTRESOURCEW(id), kGroupIcon);
            ASSERT_FALSE(group.empty());
            const int imageId = ::LookupIconIdFromDirectoryEx(
                reinterpret_cast<PBYTE>(const_cast<char*>(group.data())), TRUE, size, size, LR_DEFAULTCOLOR);
            const std::string image = ResourceBytes(MAKEINTRESOURCEW(imageId), kIconImage);
            EXPECT_EQ(Little(image, 4, 4), static_cast<std::uint32_t>(size));
            EXPECT_EQ(Little(image, 14, 2), 32u) << "32-bit colour with alpha";
            EXPECT_TRUE(image == ImageInIconFile(id, size));

            // And the program loads it as it does at start-up.
            HICON icon = static_cast<HICON>(
                ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
            ASSERT_NE(icon, nullptr);
            ICONINFO info{};
            ASSERT_TRUE(::GetIconInfo(icon, &info));
            BITMAP color{};
            ::GetObjectW(info.hbmColor, sizeof color, &color);
            EXPECT_EQ(color.bmWidth, size);
            EXPECT_EQ(color.bmHeight, size);
            ::DeleteObject(info.hbmColor);
            ::DeleteObject(info.hbmMask);
            ::DestroyIcon(icon);
        }
    }
    EXPECT_EQ(::FindResourceW(nullptr, MAKEINTRESOURCEW(1010), kGroupIcon), nullptr);
    EXPECT_EQ(::FindResourceW(nullptr, MAKEINTRESOURCEW(1020), kGroupIcon), nullptr);
}

std::wstring VersionText(const std::vector<char>& block, const std::wstring& language, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\" + language + L"\\" + name;
    if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) {
        return L"(missing)";
    }
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(ResourceTest, TheVersionReadsBackAsNemvoDeveloperOneOneTwo)
{
    wchar_t program[MAX_PATH];
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(program, 0, size, block.data()));

    // The language and code page of the texts, as a reader finds them.
    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                 &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0411) << "Japanese";
    wchar_t language[9];
    swprintf(language, 9, L"%04x%04x", translation[0], translation[1]);

    EXPECT_EQ(VersionText(block, language, L"ProductVersion"), L"1.1.2");
    EXPECT_EQ(VersionText(block, language, L"FileVersion"), L"1.1.2");
    EXPECT_EQ(VersionText(block, language, L"ProductName"), L"Nemvo Developer");
    EXPECT_EQ(VersionText(block, language, L"OriginalFilename"), L"NemvoDeveloper.exe");

    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 2));
}

TEST(ResourceTest, TheManifestBringsCommonControlsSixAndAsksForDpiAwareness)
{
    const std::string manifest = ResourceBytes(MAKEINTRESOURCEW(1), kManifest);
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             "level=\"asInvoker\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", ">true</dpiAware>"}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }

    // What the system made of it: the common controls come from their
    // side-by-side assembly of version 6. (Wine treats every process as
    // DPI aware, so that part shows only on Windows.)
    HMODULE controls = ::LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    wchar_t path[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(controls, path, MAX_PATH), 0u);
    std::wstring loaded = path;
    ::CharLowerW(loaded.data());
    EXPECT_NE(loaded.find(L"\\winsxs\\"), std::wstring::npos) << loaded;
    EXPECT_NE(loaded.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos) << loaded;
}

}  // namespace
