// Clipboard text, image lists, icons, bitmaps and the drag image.

#include "rk_clipboard.h"
#include "rk_exception.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_image_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

std::string ClipboardText()
{
    // The result is an empty string when the clipboard cannot be opened or holds no CF_TEXT data.
    // The locked bytes are copied into the string before the unlock.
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
    // The path has non-ASCII characters, so the round trip checks that they survive being stored
    // as CF_TEXT bytes.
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
        // The message-only window gives OpenClipboard an owner on the other thread.
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        opened = ::OpenClipboard(window) != FALSE;
        while (!release) {
            ::Sleep(1);
        }
        ::CloseClipboard();
        ::DestroyWindow(window);
    });
    // The main thread waits until the other thread holds the clipboard, so the following call is
    // sure to meet it busy.
    while (!opened) {
        ::Sleep(1);
    }
    EXPECT_FALSE(SetClipboardText("新しい内容"));
    release = true;
    // The join comes before the read, so the clipboard is closed again when the old text is
    // checked.
    holder.join();
    EXPECT_EQ(ClipboardText(), "前の内容");
}

TEST(RkImageListTest, AddedIconsAreAppended)
{
    const RkImageList list = RkImageList::Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    const RkIcon icon = RkIcon::System(IDI_APPLICATION);
    // Indices come back in order 0, 1, 2. Adding the same icon twice still makes two entries.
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
    // AddMasked and AddBitmap both append, giving 0 and then 1.
    EXPECT_EQ(list.AddMasked(bitmap), 0);
    EXPECT_EQ(list.AddBitmap(bitmap), 1);

    const RkImageList system = RkImageList::SystemSmallIcons();
    EXPECT_NE(system.GetHandle(), nullptr);
    // Two calls to SystemSmallIcons give the same handle, so the system list is shared, not
    // copied.
    EXPECT_EQ(RkImageList::SystemSmallIcons().GetHandle(), system.GetHandle());
}

TEST(RkIconTest, ToBitmapIsA32BitImageOfTheIconsSize)
{
    const RkBmpImage bitmap = RkIcon::System(IDI_INFORMATION).ToBitmap();
    const SIZE size = bitmap.GetSize();
    // The bitmap takes the system icon size from SM_CXICON and SM_CYICON.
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
        // The exception names the failing API call and the source file that made it.
        EXPECT_STREQ(error.GetCallName(), "::ExtractIconEx");
        EXPECT_STREQ(error.GetFileName(), "rk_icon");
    }
}

// A 16 x 16 image of one colour.
RkImageList SolidImage(COLORREF colour)
{
    const RkImageList list = RkImageList::Create(16, 16, ILC_COLOR32, 1, 1);
    HDC screen = ::GetDC(nullptr);
    const RkBmpImage bitmap(::CreateCompatibleBitmap(screen, 16, 16), true);
    HDC memory = ::CreateCompatibleDC(screen);
    // The bitmap is selected into a memory DC only to be filled, and the old object is put back
    // before the DC is deleted. This happens before the bitmap goes into the list.
    HGDIOBJ old = ::SelectObject(memory, bitmap.GetHandle());
    HBRUSH brush = ::CreateSolidBrush(colour);
    const RECT all{0, 0, 16, 16};
    ::FillRect(memory, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    list.AddBitmap(bitmap);
    return list;
}

// What the screen shows at a point of a window, in the drag image's
// coordinates (from the window's upper-left corner, frame included).
COLORREF ShownAt(const RkWindow& window, int x, int y)
{
    // GetRect is in screen coordinates, so x and y count from the window's outer corner, frame
    // included.
    const RECT rect = window.GetRect();
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(screen, rect.left + x, rect.top + y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

// The drag image may be drawn blended with what lies below.
bool IsRed(COLORREF colour)
{
    // The loose thresholds accept blended pixels. Pure red (255, 0, 0) passes, and so does (230,
    // 60, 60), but (255, 255, 255) does not.
    return GetRValue(colour) > 200 && GetGValue(colour) < 100 && GetBValue(colour) < 100;
}

// Waits until the point shows the drag image's red (with red false: until
// it shows another colour); what is drawn reaches the screen once the
// message loop has had its turn. False when it never does.
bool WaitForRed(const RkWindow& window, int x, int y, bool red = true)
{
    // The check is retried while the loop runs, for up to 2000 ms. A colour that never appears
    // gives false rather than a hang.
    return RkGui::PumpUntil([&] { return IsRed(ShownAt(window, x, y)) == red; }, 2000);
}

struct DragHost : RkForm {
    DragHost()
    {
        Create(CreateParameter());
        SetPositionSize(100, 100, 300, 200);
        Show();
        RkGui::Window(*this).Capture();
    }
};

TEST(RkDragImageTest, ShownMovedHiddenAndLeftOverAWindow)
{
    const COLORREF red = RGB(255, 0, 0);
    DragHost host;
    // The spot must not already be red. Otherwise the later checks would pass without any drag
    // image.
    ASSERT_TRUE(WaitForRed(host, 58, 58, false));
    RkDragImage drag;
    drag.Begin(SolidImage(red), 0, 0, 0);
    EXPECT_TRUE(drag.IsDragging());
    EXPECT_FALSE(drag.IsShown());

    // The test expects the 16 by 16 image entered at 50,50 to cover 58,58. After the move to
    // 120,50 it expects 128,58 covered and 58,58 no longer covered.
    drag.Enter(&host, 50, 50);
    EXPECT_TRUE(drag.IsShown());
    EXPECT_TRUE(WaitForRed(host, 58, 58));

    bool goneWhileHidden = false;
    // The callback checks that the image is gone and not shown while it runs. Afterwards the image
    // must be back and visible at the same spot.
    drag.WhileHidden(50, 50, [&] {
        goneWhileHidden = WaitForRed(host, 58, 58, false);
        EXPECT_FALSE(drag.IsShown());
    });
    EXPECT_TRUE(goneWhileHidden);
    EXPECT_TRUE(drag.IsShown());
    EXPECT_TRUE(WaitForRed(host, 58, 58));

    drag.Move(120, 50);
    EXPECT_TRUE(WaitForRed(host, 58, 58, false));
    EXPECT_TRUE(WaitForRed(host, 128, 58));

    // Leave hides the image while the drag stays active, so IsDragging holds until End.
    drag.Leave();
    EXPECT_FALSE(drag.IsShown());
    EXPECT_TRUE(WaitForRed(host, 128, 58, false));
    drag.End();
    EXPECT_FALSE(drag.IsDragging());
}

TEST(RkDragImageTest, HiddenImageOnlyRunsTheFunctionAndShowingWithoutDragThrows)
{
    DragHost host;
    RkDragImage drag;
    bool ran = false;
    // Without Begin nothing is shown, so WhileHidden only runs the function.
    drag.WhileHidden(0, 0, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(drag.IsShown());
    try {
        drag.Enter(&host, 10, 10);
        FAIL() << "no exception";
    } catch (const RkWindowsSystemCallException& error) {
        // Enter without a drag in progress fails in ImageList_DragEnter, and the image stays
        // hidden.
        EXPECT_STREQ(error.GetCallName(), "ImageList_DragEnter");
    }
    EXPECT_FALSE(drag.IsShown());
}

}  // namespace
