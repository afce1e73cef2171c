// The GUI test kit itself: what later GUI tests rely on.

#include "rk_control.h"
#include "rk_gui_kit.h"
#include "rk_panel.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

namespace {

using WMResult = RkWindow::WMResult;

uint32_t BigEndian(const std::string& bytes, size_t at)
{
    // The function reads four bytes at the given offset, most significant first. For example,
    // bytes 00 00 01 2C give 300. The caller must keep at + 4 within the string.
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

TEST(PngTest, ChecksumsMatchKnownValues)
{
    // The checksums are compared with fixed values, so both functions must match them exactly.
    EXPECT_EQ(RkGui::PngCrc32("IEND"), 0xAE426082u);
    EXPECT_EQ(RkGui::PngCrc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(RkGui::PngAdler32("Wikipedia"), 0x11E60398u);
}

// Reads the chunks back, checks their checksums and undoes the stored
// deflate blocks: the pixels must come out as they went in.
TEST(PngTest, EncodedImageDecodesToTheSamePixels)
{
    RkGui::Image image;
    image.width = 300;
    // Each row is 1 filter byte plus 300 * 3 = 901 bytes. The 90 rows make 81090 bytes, more than
    // the 65535 a stored block can hold, so at least two blocks are needed.
    image.height = 90;  // rows of 901 bytes: more than one stored block
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Red is x*7 and can run past 8 bits. The test later compares only the low byte of
            // each channel.
            image.pixels.push_back(static_cast<uint32_t>((x * 7) << 16 | (y * 3) << 8 | ((x + y) & 0xFF)));
        }
    }
    const std::string png = image.EncodePng();
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");

    std::string idat;
    std::vector<std::string> types;
    for (size_t at = 8; at < png.size();) {
        const uint32_t length = BigEndian(png, at);
        // A chunk is a 4 byte length, a 4 byte type, the data and a 4 byte CRC, and the CRC covers
        // the type and data. This is why the next chunk starts 12 + length further on.
        const std::string typed = png.substr(at + 4, 4 + length);
        EXPECT_EQ(BigEndian(png, at + 8 + length), RkGui::PngCrc32(typed));
        types.push_back(typed.substr(0, 4));
        if (types.back() == "IHDR") {
            EXPECT_EQ(BigEndian(typed, 4), 300u);
            EXPECT_EQ(BigEndian(typed, 8), 90u);
            // The five header bytes after width and height are bit depth 8, colour type 2 (RGB)
            // and zero for compression, filter and interlace.
            EXPECT_EQ(typed.substr(12, 5), std::string("\x08\x02\x00\x00\x00", 5));
        }
        if (types.back() == "IDAT") {
            idat += typed.substr(4);
        }
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // The zlib header must be exactly 0x78 0x01, and as a 16-bit number it must divide by 31.
    ASSERT_EQ(static_cast<uint8_t>(idat[0]) * 256 + static_cast<uint8_t>(idat[1]), 0x7801);
    EXPECT_EQ((static_cast<uint8_t>(idat[0]) * 256 + static_cast<uint8_t>(idat[1])) % 31, 0);
    std::string raw;
    size_t at = 2;
    int blocks = 0;
    for (bool last = false; !last; ++blocks) {
        // In each stored block the first byte holds the final-block bit (bit 0) and the type (bits
        // 1 and 2, which must be 0). Then come LEN and its one's complement NLEN, both
        // little-endian.
        last = (idat[at] & 1) != 0;
        ASSERT_EQ(idat[at] & 6, 0) << "stored blocks only";
        const size_t length = static_cast<uint8_t>(idat[at + 1]) | static_cast<uint8_t>(idat[at + 2]) << 8;
        const size_t inverse = static_cast<uint8_t>(idat[at + 3]) | static_cast<uint8_t>(idat[at + 4]) << 8;
        ASSERT_EQ(length ^ 0xFFFF, inverse);
        raw += idat.substr(at + 5, length);
        at += 5 + length;
    }
    EXPECT_GT(blocks, 1);
    // The Adler-32 of the undone bytes follows the last block big-endian, and nothing may come
    // after it.
    EXPECT_EQ(BigEndian(idat, at), RkGui::PngAdler32(raw));
    EXPECT_EQ(at + 4, idat.size());

    ASSERT_EQ(raw.size(), static_cast<size_t>(90 * (1 + 300 * 3)));
    for (int y = 0; y < image.height; ++y) {
        const size_t row = static_cast<size_t>(y) * (1 + 300 * 3);
        // Each row starts with filter byte 0. Every 37th column is then checked in R, G, B order
        // against the packed pixel.
        ASSERT_EQ(raw[row], '\0');
        for (int x = 0; x < image.width; x += 37) {
            const uint32_t pixel = image.At(x, y);
            const size_t p = row + 1 + static_cast<size_t>(x) * 3;
            EXPECT_EQ(static_cast<uint8_t>(raw[p]), (pixel >> 16) & 0xFF);
            EXPECT_EQ(static_cast<uint8_t>(raw[p + 1]), (pixel >> 8) & 0xFF);
            EXPECT_EQ(static_cast<uint8_t>(raw[p + 2]), pixel & 0xFF);
        }
    }
}

struct Host : RkPanel {
    // Host is a top-level panel, 400 by 300 at 100,100, titled キット, which TopLevel finds below.
    Host() : RkPanel(false)
    {
        Create(CreateParameter());
        SetPositionSize(100, 100, 400, 300);
        SetText("キット");
        Show();
    }
};

TEST(GuiKitTest, FindsChildrenByIdClassAndText)
{
    Host host;
    RkPanel inner(false);
    inner.Create(RkWindow::CreateParameter(&host, 3000));
    RkButton first;
    first.Create(RkWindow::CreateParameter(&inner, 10001));
    first.SetText("最初");
    RkButton second;
    second.Create(RkWindow::CreateParameter(&inner, 10002));
    second.SetText("二番目");
    RkEdit edit;
    edit.Create(RkWindow::CreateParameter(&host, 10003));

    RkGui::Window window(host);
    // second sits inside inner, not host, so Child searches below the direct children.
    EXPECT_EQ(window.Child(10002).Handle(), second.GetHandle());
    // The class name matches regardless of case, and the index counts from 0 among matches. With
    // two buttons, index 1 is the second, and the lookup with "Button" and index 2 below finds
    // nothing.
    EXPECT_EQ(window.ChildOfClass("button", 1).Handle(), second.GetHandle());
    EXPECT_EQ(window.ChildOfClass("Edit").Handle(), edit.GetHandle());
    EXPECT_EQ(window.ChildWithText("最初").Handle(), first.GetHandle());
    EXPECT_EQ(window.ChildWithText("最初").Parent(), RkGui::Window(inner));
    EXPECT_FALSE(window.Child(4242));
    EXPECT_FALSE(window.ChildOfClass("Button", 2).Exists());
    // Only inner and edit are direct children of host.
    EXPECT_EQ(window.Children().size(), 2u);
    EXPECT_EQ(window.Child(10002).Text(), "二番目");
    EXPECT_EQ(window.Child(10002).Id(), 10002);
    EXPECT_EQ(RkGui::TopLevel("キット"), window);
}

TEST(GuiKitTest, ClickTypeAndPickSendWhatTheControlsWouldSend)
{
    Host host;
    RkButton button;
    button.Create(RkWindow::CreateParameter(&host, 10001));
    // The button gets a size because one without size cannot be clicked.
    button.MoveWindow(0, 30, 80, 24);  // a button without size cannot be clicked
    RkEdit edit;
    edit.Create(RkWindow::CreateParameter(&host, 10002));
    edit.SetText("古い");
    RkWindowWithStyle<BasedOnRkWindow<WS_TABSTOP, 0, RkWindowClassName::ComboBox>, CBS_DROPDOWNLIST> combo;
    combo.Create(RkWindow::CreateParameter(&host, 10003));
    combo.MoveWindow(0, 0, 100, 200);
    for (const wchar_t* item : {L"x86", L"x64", L"ＡＲＭ"}) {
        combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }

    std::vector<std::string> events;
    host.AddCommandHandler(10001, [&](int code, HWND) {
        events.push_back("button " + std::to_string(code));
        return WMResult{WMResult::Handled, 0};
    });
    host.AddCommandHandler(10003, [&](int code, HWND) {
        if (code == CBN_SELCHANGE) {
            events.push_back("combo " + std::to_string(combo.SendMessage(CB_GETCURSEL)));
        }
        return WMResult{WMResult::Handled, 0};
    });

    RkGui::Window window(host);
    window.Child(10001).Click();
    window.Child(10002).ReplaceText("新しい名前");
    window.Child(10003).Pick(1);
    window.Child(10003).Pick("ＡＲＭ");
    EXPECT_EQ(edit.GetText(), "新しい名前");
    // A click arrives as notification code 0. Pick by index and by text each send a selection
    // change, read back as 1 and then 2.
    EXPECT_EQ(events, (std::vector<std::string>{"button 0", "combo 1", "combo 2"}));
    // Picking an item the combo box does not hold throws std::logic_error.
    EXPECT_THROW(window.Child(10003).Pick("無い"), std::logic_error);
}

TEST(GuiKitTest, ButtonIsFoundPastAnotherControlWithTheSameId)
{
    Host host;
    RkEdit list;
    list.Create(RkWindow::CreateParameter(&host, IDOK));
    RkButton ok;
    ok.Create(RkWindow::CreateParameter(&host, IDOK));
    RkGui::Window window(host);
    // Child returns the first control with the id, here the edit. Button skips it and returns the
    // button with the same id.
    EXPECT_EQ(window.Child(IDOK), RkGui::Window(list));
    EXPECT_EQ(window.Button(IDOK), RkGui::Window(ok));
    EXPECT_FALSE(window.Button(IDCANCEL).Exists());
}

TEST(GuiKitTest, WatchThatSeesNothingReportsIt)
{
    RkGui::WindowWatch watch(RkGui::TitleIs("現れない"), RkGui::PressButton(IDOK), 100);
    // The watch times out after 100 ms, so waiting 300 ms reports nothing seen.
    EXPECT_FALSE(watch.WaitUntilSeen(300));
    EXPECT_FALSE(watch.Seen());
}

TEST(GuiKitTest, WatchIgnoresWindowsThatWereAlreadyOpen)
{
    Host host;
    bool acted = false;
    RkGui::WindowWatch watch(RkGui::TitleIs("キット"), [&](RkGui::Window) { acted = true; }, 300);
    // The host window already exists when the watch starts. Pumping for longer than the watch's
    // 300 ms must not trigger the action.
    RkGui::PumpFor(400);
    EXPECT_FALSE(acted);
}

TEST(GuiKitTest, CaptureShowsWhatIsOnTheScreen)
{
    Host host;
    RkGui::Pump();
    // Pump runs first so the panel is painted before its pixels are read.
    const RkGui::Image image = RkGui::Window(host).Capture();
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 300);
    // The panel class paints its client area in the button-face colour.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Capture packs pixels as 0xRRGGBB, so the button-face colour is packed the same way.
    const uint32_t expected = GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face);
    EXPECT_EQ(image.At(200, 200), expected);
    image.SavePng(RkGui::ArtifactPath("gui_kit_capture.png"));
    // The saved file must hold exactly the bytes EncodePng produces.
    EXPECT_EQ(RkTest::ReadBytes(RkGui::ArtifactPath("gui_kit_capture.png")), image.EncodePng());
}

TEST(GuiKitTest, PumpSwallowsQuitAndRemembersItsCode)
{
    RkGui::TakeQuitCode();
    ::PostQuitMessage(9);
    RkGui::Pump();
    EXPECT_EQ(RkGui::TakeQuitCode(), 9);
    // TakeQuitCode clears the remembered code, so a second call gives nullopt.
    EXPECT_EQ(RkGui::TakeQuitCode(), std::nullopt);
}

}  // namespace
