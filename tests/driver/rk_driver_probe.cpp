// The probe library: loaded into the program's UI thread by the driver's
// message hook, it describes the thread's menus and draws a window's icons,
// which another process cannot do under Wine. It answers only the driver's
// registered message and changes nothing in the program.

#include "rk_driver_probe_protocol.h"

#include "rk_wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU

// Builds the flags field of an item line, one letter per property, always in the order S, P, G, C,
// R, H. A plain enabled command gives an empty field, and a disabled item that opens a submenu
// gives "PG".
std::string Flags(const MENUITEMINFOW& item)
{
    std::string flags;
    if (item.fType & MFT_SEPARATOR) {
        flags += 'S';
    }
    if (item.hSubMenu != nullptr) {
        flags += 'P';
    }
    if (item.fState & MFS_DISABLED) {
        flags += 'G';
    }
    if (item.fState & MFS_CHECKED) {
        flags += 'C';
    }
    if (item.fType & MFT_RADIOCHECK) {
        flags += 'R';
    }
    if (item.fState & MFS_HILITE) {
        flags += 'H';
    }
    return flags;
}

// Appends one "I" line per item, depth first: a submenu's items follow right after the item that
// opens it, one level deeper. GetMenuItemCount answers -1 for a null or invalid menu, so a window
// without a menu bar adds no lines. An item whose info cannot be read is skipped, and its position
// is then missing from the list.
void Describe(HMENU menu, int depth, std::string& out)
{
    const int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        wchar_t caption[1024] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = caption;
        // The last of the 1024 zeroed characters is never written, so the caption always ends
        // inside the buffer.
        item.cch = 1023;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item)) {
            continue;
        }
        const char separator = RkDriverProbe::kFieldSeparator;
        // For example, the third top-level item with id 40001, disabled, captioned "Save", gives
        // I, 0, 2, 40001, G, Save, with a 0x1F byte between the fields.
        out += "I" + std::string(1, separator) + std::to_string(depth) + separator + std::to_string(position) +
               separator + std::to_string(item.wID) + separator + Flags(item) + separator + RkFromWide(caption) + "\n";
        if (item.hSubMenu != nullptr) {
            Describe(item.hSubMenu, depth + 1, out);
        }
    }
}

// Gathers the thread's visible pop-up menu windows and asks each one for the menu it shows. Each
// menu gets its own "M" line, and depth starts again at 0 for each, because every open level is
// its own window.
std::string DescribePopups()
{
    std::vector<HWND> popups;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM list) {
            // Sixteen characters hold "#32768" and its terminator. A longer class name is cut
            // short and so never compares equal.
            wchar_t className[16] = {};
            ::GetClassNameW(window, className, 16);
            if (std::wstring_view(className) == L"#32768" && ::IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&popups));
    // The list is in z-order: the innermost menu is on top.
    std::reverse(popups.begin(), popups.end());
    std::string out;
    for (HWND popup : popups) {
        out += "M\n";
        Describe(reinterpret_cast<HMENU>(::SendMessageW(popup, kGetMenuHandle, 0, 0)), 0, out);
    }
    return out;
}

// Packs the icon in this process's byte order: 4 bytes of width, 4 of height, then 4 per pixel. A
// 32×32 icon gives 8 + 4096 = 4104 bytes. A window without an icon, or an icon that cannot be
// read, gives an empty reply.
std::string DescribeIcon(HWND window, WPARAM which)
{
    const RkDriverProbe::DrawnIcon drawn =
        RkDriverProbe::DrawIcon(reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, which, 0)));
    if (drawn.pixels.empty()) {
        return {};
    }
    std::string bytes(reinterpret_cast<const char*>(&drawn.width), sizeof(drawn.width));
    bytes.append(reinterpret_cast<const char*>(&drawn.height), sizeof(drawn.height));
    bytes.append(reinterpret_cast<const char*>(drawn.pixels.data()), drawn.pixels.size() * sizeof(uint32_t));
    return bytes;
}

// Opens the mapping that the driver made for this very query and fills it. The answered flag is
// set last, after the text and its length. An unknown query still gets answered, with a length of
// 0. If the mapping cannot be opened, nothing is written.
void Answer(HWND window, WPARAM query, LPARAM lParam)
{
    HANDLE mapping = ::OpenFileMappingW(FILE_MAP_WRITE, FALSE, RkDriverProbe::MappingName(lParam).c_str());
    if (mapping == nullptr) {
        return;
    }
    auto* reply = static_cast<RkDriverProbe::Reply*>(::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    if (reply != nullptr) {
        std::string text;
        if (query == RkDriverProbe::kMenuBar) {
            text = "M\n";
            Describe(::GetMenu(window), 0, text);
        } else if (query == RkDriverProbe::kPopupMenus) {
            text = DescribePopups();
        } else if (query == RkDriverProbe::kSmallIcon || query == RkDriverProbe::kLargeIcon) {
            text = DescribeIcon(window, query == RkDriverProbe::kSmallIcon ? ICON_SMALL : ICON_BIG);
        }
        // The text is cut to what fits behind the header in the mapping: 4 << 20 = 4194304 bytes,
        // less sizeof(Reply).
        const size_t length = std::min(text.size(), RkDriverProbe::kMappingSize - sizeof(RkDriverProbe::Reply));
        std::memcpy(reply->text, text.data(), length);
        reply->length = static_cast<uint32_t>(length);
        reply->answered = 1;
        ::UnmapViewOfFile(reply);
    }
    ::CloseHandle(mapping);
}

}  // namespace

// The hook procedure, exported under kHookName. It gets a CWPSTRUCT for each message sent to the
// thread, before the window procedure sees it. It answers only the registered message, and every
// call is passed on to the next hook.
extern "C" __declspec(dllexport) LRESULT CALLBACK RkDriverProbeHook(int code, WPARAM wParam, LPARAM lParam)
{
    // RegisterWindowMessageW gives the same number for the same name in every process, so this
    // matches what the driver sends. Being static, it is registered once per loaded copy of the
    // library.
    static const UINT message = ::RegisterWindowMessageW(RkDriverProbe::kMessageName);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == message) {
        Answer(call->hwnd, call->wParam, call->lParam);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
