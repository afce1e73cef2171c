// Clipboard text, image lists, icons and bitmaps.

#include "rk_clipboard.h"
#include "rk_exception.h"
#include "rk_image_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

std::string ClipboardText()
{
    std::string text;
    if (::OpenClipboard(nullptr)) {
        if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
    }
    return text;
}

TEST(ClipboardTest, TextIsPlacedAsAnsiBytes)
{
    ASSERT_TRUE(SetClipboardText("C:\\ソース\\表示.cpp"));
    EXPECT_EQ(ClipboardText(), "C:\\ソース\\表示.cpp");
}

TEST(ClipboardTest, BusyClipboardAnswersFalseAndChangesNothing)
{
    ASSERT_TRUE(SetClipboardText("前の内容"));
    std::atomic<bool> opened{false};
    std::atomic<bool> release{false};
    // Another "program": a thread that keeps the clipboard open for its window.
    std::thread holder([&] {
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        opened = ::OpenClipboard(window) != FALSE;
        while (!release) {
            ::Sleep(1);
        }
        ::CloseClipboard();
        ::DestroyWindow(window);
    });
    while (!opened) {
        ::Sleep(1);
    }
    EXPECT_FALSE(SetClipboardText("新しい内容"));
    release = true;
    holder.join();
    EXPECT_EQ(ClipboardText(), "前の内容");
}

TEST(RkImageListTest, AddedIconsAreAppended)
{
    const RkImageList list = RkImageList::Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    const RkIcon icon = RkIcon::System(IDI_APPLICATION);
    EXPECT_EQ(list.AddIcon(icon), 0);
    EXPECT_EQ(list.AddIcon(RkIcon::System(IDI_ERROR)), 1);
    EXPECT_EQ(list.AddIcon(icon), 2);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_NE(list.GetIcon(1).GetHandle(), nullptr);
}

TEST(RkImageListTest, BitmapsAddAndTheSystemListIsShared)
{
    const RkImageList list = RkImageList::Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1);
    const RkBmpImage bitmap = RkIcon::System(IDI_WARNING).ToBitmap();
    EXPECT_EQ(list.AddMasked(bitmap), 0);
    EXPECT_EQ(list.AddBitmap(bitmap), 1);

    const RkImageList system = RkImageList::SystemSmallIcons();
    EXPECT_NE(system.GetHandle(), nullptr);
    EXPECT_EQ(RkImageList::SystemSmallIcons().GetHandle(), system.GetHandle());
}

TEST(RkIconTest, ToBitmapIsA32BitImageOfTheIconsSize)
{
    const RkBmpImage bitmap = RkIcon::System(IDI_INFORMATION).ToBitmap();
    const SIZE size = bitmap.GetSize();
    EXPECT_EQ(size.cx, ::GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(size.cy, ::GetSystemMetrics(SM_CYICON));
    BITMAP info{};
    ::GetObjectW(bitmap.GetHandle(), sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(bitmap.ToDib32().GetSize().cx, size.cx);
}

TEST(RkIconTest, MissingIconFileThrows)
{
    try {
        RkIcon::FromFile("C:\\無い\\icon.ico", 0, true);
        FAIL() << "no exception";
    } catch (const RkWindowsSystemCallException& error) {
        EXPECT_STREQ(error.GetCallName(), "::ExtractIconEx");
        EXPECT_STREQ(error.GetFileName(), "rk_icon");
    }
}

}  // namespace
