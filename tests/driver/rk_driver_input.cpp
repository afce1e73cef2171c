// Real keyboard and mouse input. SendInput from the test process goes
// through the Wine server like a person's input: the focus, the cursor and
// the button and key states are the ones the program sees. After each step
// the driver lets the receiving thread handle the input before it goes on.

#include "rk_driver_internal.h"

#include "rk_wide_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace RkDriver {

namespace {

// These keys get KEYEVENTF_EXTENDEDKEY so the program sees the navigation keys and not the
// numeric-keypad keys that share their scan codes.
bool IsExtended(WORD key)
{
    switch (key) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_APPS:
        return true;
    default:
        return false;
    }
}

INPUT KeyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The scan code goes along with the virtual key, as a keystroke from a keyboard carries both.
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// SendInput returns how many events it inserted; any shortfall throws. This Send is local and
// separate from Internal::Send.
void Send(std::vector<INPUT> inputs)
{
    if (::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
        throw Failure("SendInput refused the input");
    }
}

// Keyboard input goes to the foreground window's thread, so that thread is settled; with no
// foreground window nothing is waited for.
void SettleKeyboard()
{
    if (HWND foreground = ::GetForegroundWindow()) {
        Internal::Settle(foreground);
    }
}

void SettleMouse(POINT point)
{
    if (HWND under = ::WindowFromPoint(point)) {
        Internal::Settle(under);
    }
}

INPUT MouseInput(POINT point, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute coordinates are scaled to 0..65535 across the screen: on a 1024-pixel-wide screen x
    // = 1023 gives 65535 and x = 512 gives 32799; the 64-bit product avoids overflow and max(…, 1)
    // avoids dividing by zero.
    input.mi.dx = static_cast<LONG>(point.x * 65535LL / std::max(::GetSystemMetrics(SM_CXSCREEN) - 1, 1));
    input.mi.dy = static_cast<LONG>(point.y * 65535LL / std::max(::GetSystemMetrics(SM_CYSCREEN) - 1, 1));
    // MOVE is always set, so every button event also puts the cursor on the point.
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

void Buttons(POINT point, std::initializer_list<DWORD> flags)
{
    // Moves first, then sends all button events in one batch so no other input lands between them,
    // e.g. the four events of a double click.
    MoveMouse(point);
    std::vector<INPUT> inputs;
    for (DWORD flag : flags) {
        inputs.push_back(MouseInput(point, flag));
    }
    Send(inputs);
    SettleMouse(point);
}

WORD KeyNamed(std::string name)
{
    static const std::map<std::string, WORD> names = {
        {"ENTER", VK_RETURN}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE}, {"TAB", VK_TAB},
        {"SPACE", VK_SPACE},  {"BACKSPACE", VK_BACK}, {"BACK", VK_BACK},    {"DELETE", VK_DELETE}, {"DEL", VK_DELETE},
        {"INSERT", VK_INSERT}, {"HOME", VK_HOME},     {"END", VK_END},      {"PAGEUP", VK_PRIOR}, {"PAGEDOWN", VK_NEXT},
        {"UP", VK_UP},        {"DOWN", VK_DOWN},     {"LEFT", VK_LEFT},    {"RIGHT", VK_RIGHT},  {"APPS", VK_APPS},
    };
    // Names are matched without regard to case.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (const auto found = names.find(name); found != names.end()) {
        return found->second;
    }
    // A single letter or digit is its own virtual-key code once upper-cased: "a" becomes 'A'.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return static_cast<WORD>(name[0]);
    }
    // "F5" gives VK_F1 + 4; "F0" or "F25" fall through to the failure, and a lone "F" was already
    // taken as the letter above.
    if (name.size() >= 2 && name[0] == 'F' && std::all_of(name.begin() + 1, name.end(), ::isdigit)) {
        const int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 24) {
            return static_cast<WORD>(VK_F1 + number - 1);
        }
    }
    throw Failure("no key is named \"" + name + "\"");
}

}  // namespace

void PressKey(WORD virtualKey, bool ctrl, bool alt, bool shift)
{
    // Modifiers go down in the order Ctrl, Alt, Shift and are released in that same order after
    // the key, all in one SendInput batch.
    const std::pair<bool, WORD> modifiers[] = {{ctrl, VK_CONTROL}, {alt, VK_MENU}, {shift, VK_SHIFT}};
    std::vector<INPUT> inputs;
    for (const auto& [held, key] : modifiers) {
        if (held) {
            inputs.push_back(KeyInput(key, false));
        }
    }
    inputs.push_back(KeyInput(virtualKey, false));
    inputs.push_back(KeyInput(virtualKey, true));
    for (const auto& [held, key] : modifiers) {
        if (held) {
            inputs.push_back(KeyInput(key, true));
        }
    }
    Send(inputs);
    SettleKeyboard();
}

void PressKeys(std::string_view chord)
{
    bool ctrl = false, alt = false, shift = false;
    std::string rest(chord);
    // Each '+'-separated part before the last is a modifier, e.g. "ctrl+shift+F5" sets ctrl and
    // shift and leaves "F5"; a '+' at the very end stays in the key name.
    for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        std::string modifier = rest.substr(0, plus);
        std::transform(modifier.begin(), modifier.end(), modifier.begin(), [](unsigned char c) { return std::toupper(c); });
        if (modifier == "CTRL") {
            ctrl = true;
        } else if (modifier == "ALT") {
            alt = true;
        } else if (modifier == "SHIFT") {
            shift = true;
        } else {
            throw Failure("no modifier key is named \"" + modifier + "\"");
        }
        rest.erase(0, plus + 1);
    }
    PressKey(KeyNamed(rest), ctrl, alt, shift);
}

void TypeText(std::string_view text)
{
    std::vector<INPUT> inputs;
    // Each UTF-16 unit is sent as a KEYEVENTF_UNICODE press and release with no virtual key, so a
    // character outside the BMP goes as two units.
    for (wchar_t unit : RkToWide(text)) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = unit;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    // Empty text sends nothing but still settles.
    if (!inputs.empty()) {
        Send(inputs);
    }
    SettleKeyboard();
}

void MoveMouse(POINT screen)
{
    Send({MouseInput(screen, 0)});
    SettleMouse(screen);
}

void Click(POINT screen)
{
    Buttons(screen, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

void DoubleClick(POINT screen)
{
    Buttons(screen, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

void RightClick(POINT screen)
{
    Buttons(screen, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
}

void Click(const Window& window)
{
    Click(window.Center());
}

// The window where the drag starts runs the drag loop (its thread holds the
// mouse capture): each move is settled there and under the cursor.
MouseDrag::MouseDrag(POINT from) : source_(::WindowFromPoint(from)), at_(from)
{
    MoveMouse(from);
    Send({MouseInput(from, MOUSEEVENTF_LEFTDOWN)});
    // held_ is set only after the press was sent, so the destructor releases the button only when
    // it actually went down.
    held_ = true;
    Settle();
}

// Releases a button that was never dropped, e.g. when MoveTo threw; SendInput is called directly
// with its result ignored, since a destructor must not throw.
MouseDrag::~MouseDrag()
{
    if (held_) {
        ::SendInput(1, std::vector<INPUT>{MouseInput(at_, MOUSEEVENTF_LEFTUP)}.data(), sizeof(INPUT));
    }
}

void MouseDrag::MoveTo(POINT to)
{
    // In steps of about 8 pixels (the first ones pass the drag distance),
    // then once more on the spot so that the target sees where the drop is.
    const POINT from = at_;
    // Example: from (0,0) to (100,0) the distance is 100, giving 12 steps of about 8 pixels; short
    // moves still take 4 steps, and the loop's extra pass repeats the final point.
    const int distance = std::max<int>({std::abs(to.x - from.x), std::abs(to.y - from.y), 1});
    const int steps = std::max(distance / 8, 4);
    for (int step = 1; step <= steps + 1; ++step) {
        const int done = std::min(step, steps);
        at_ = {from.x + (to.x - from.x) * done / steps, from.y + (to.y - from.y) * done / steps};
        Send({MouseInput(at_, 0)});
        Settle();
    }
}

void MouseDrag::Drop()
{
    if (!held_) {
        throw Failure("the drag has ended already");
    }
    // Cleared before sending, so the destructor does not send a second release if Send throws.
    held_ = false;
    Send({MouseInput(at_, MOUSEEVENTF_LEFTUP)});
    Settle();
}

void MouseDrag::Settle() const
{
    // The source window may have been destroyed during the drag, so it is settled only while it
    // still exists.
    if (source_ != nullptr && ::IsWindow(source_)) {
        Internal::Settle(source_);
    }
    SettleMouse(at_);
}

void Drag(POINT from, POINT to)
{
    // If MoveTo throws, the destructor releases the button.
    MouseDrag drag(from);
    drag.MoveTo(to);
    drag.Drop();
}

}  // namespace RkDriver
