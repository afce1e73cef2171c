#pragma once
// How the driver asks the probe library, loaded into the program's UI
// thread by a message hook, about that thread's menus.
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

#include <cstddef>
#include <cstdint>
#include <string>

namespace RkDriverProbe {

inline constexpr wchar_t kMessageName[] = L"RkDriverProbeQuery";
inline constexpr char kHookName[] = "RkDriverProbeHook";
inline constexpr size_t kMappingSize = 4 << 20;
inline constexpr char kFieldSeparator = '\x1F';

enum Query : uint32_t {
    kMenuBar = 1,      // the menu bar of the window the message was sent to
    kPopupMenus = 2,   // the pop-up menus of the thread that are shown now, outermost first
};

struct Reply {
    uint32_t answered;
    uint32_t length;
    char text[1];
};

inline std::wstring MappingName(uint64_t lParam)
{
    return L"RkDriverProbe." + std::to_wstring(lParam >> 32) + L"." + std::to_wstring(lParam & 0xFFFFFFFFu);
}

}  // namespace RkDriverProbe
