#pragma once
// How the driver asks the probe library, loaded into the program's UI
// thread by a message hook, about that thread's menus and a window's icons.
//
// The driver makes a named file mapping, hooks the thread that owns a
// window, and sends the window the registered message below with the query
// in wParam and, in lParam, its own process id (high 32 bits) and the
// query's number (low 32 bits), which together name the mapping. The probe
// writes a ProbeReply into the mapping before the window sees the message.
//
// The reply's text has one line per menu ("M") and per item ("I"), with
// the fields of an item separated by 0x1F, a byte that no CP932 text holds:
//   I <depth> <position> <id> <flags> <caption>
// Flags: S separator, P submenu, G disabled, C checked, R radio, H highlighted.
//
// For an icon the reply's bytes are the DrawnIcon of the window's icon:
// width and height (uint32_t each), then the pixels; none without an icon.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RkDriverProbe {

inline constexpr wchar_t kMessageName[] = L"RkDriverProbeQuery";
inline constexpr char kHookName[] = "RkDriverProbeHook";
inline constexpr size_t kMappingSize = 4 << 20;
inline constexpr char kFieldSeparator = '\x1F';

enum Query : uint32_t {
    kMenuBar = 1,      // the menu bar of the window the message was sent to
    kPopupMenus = 2,   // the pop-up menus of the thread that are shown now, outermost first
    kSmallIcon = 3,    // the window's icons (WM_GETICON)
    kLargeIcon = 4,
};

struct Reply {
    uint32_t answered;
    uint32_t length;
    char text[1];
};

// An icon drawn at its own size over black, as 0x00RRGGBB pixels from the
// top row down. The probe and the driver draw with this one function, so
// the same icon gives the same pixels in either process.
struct DrawnIcon {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

inline DrawnIcon DrawIcon(HICON icon)
{
    DrawnIcon drawn;
    ICONINFO info{};
    if (icon == nullptr || !::GetIconInfo(icon, &info)) {
        return drawn;
    }
    BITMAP size{};
    ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(size), &size);
    drawn.width = static_cast<uint32_t>(size.bmWidth);
    // A monochrome icon's mask holds the AND and the XOR halves.
    drawn.height = static_cast<uint32_t>(info.hbmColor != nullptr ? size.bmHeight : size.bmHeight / 2);
    if (info.hbmColor != nullptr) {
        ::DeleteObject(info.hbmColor);
    }
    ::DeleteObject(info.hbmMask);

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = static_cast<LONG>(drawn.width);
    format.bmiHeader.biHeight = -static_cast<LONG>(drawn.height);
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC dc = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP canvas = ::CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (canvas != nullptr) {
        const HGDIOBJ old = ::SelectObject(dc, canvas);
        ::DrawIconEx(dc, 0, 0, icon, static_cast<int>(drawn.width), static_cast<int>(drawn.height), 0, nullptr,
                     DI_NORMAL);
        ::GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        for (size_t i = 0; i < static_cast<size_t>(drawn.width) * drawn.height; ++i) {
            drawn.pixels.push_back(pixels[i] & 0xFFFFFFu);
        }
        ::SelectObject(dc, old);
        ::DeleteObject(canvas);
    }
    ::DeleteDC(dc);
    return drawn;
}

inline std::wstring MappingName(uint64_t lParam)
{
    return L"RkDriverProbe." + std::to_wstring(lParam >> 32) + L"." + std::to_wstring(lParam & 0xFFFFFFFFu);
}

}  // namespace RkDriverProbe
