/*
 * Reads the live modifier state and asks Windows for key names, by mapping the virtual key to a
 * scan code and naming that scan code.
 */
#include "rk_shortcut_key.h"

#include "rk_exception.h"
#include "rk_wide_text.h"

#include <windows.h>

namespace {

// Shortcut keys belong to the forms of the window framework.
constexpr const char* kRkModule = "rk_form";

}  // namespace

RkShortcutKey RkShortcutKey::FromKeyState(uint16_t key)
{
    // GetKeyState sets its high bit while the key is held down.
    auto down = [](int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; };
    return RkShortcutKey(down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), key);
}

std::string RkShortcutKey::KeyName() const
{
    // A key that has no scan code has no name, which is an empty result rather than an error.
    const UINT scanCode = ::MapVirtualKeyW(key_, MAPVK_VK_TO_VSC);
    if (scanCode == 0) {
        return {};
    }
    wchar_t name[256];
    const int length = ::GetKeyNameTextW(static_cast<LONG>(scanCode << 16), name, 256);
    if (length == 0) {
        throw RkWindowsSystemCallException("::GetKeyNameText", static_cast<int>(::GetLastError()), RK_HERE);
    }
    return RkFromWide(std::wstring_view(name, static_cast<size_t>(length)));
}
