#pragma once
// One keyboard shortcut as a plain value: a virtual-key code with Shift,
// Ctrl and Alt flags, laid out like the first four bytes of a Windows
// accelerator entry. The settings file keeps it in an eight-digit
// hexadecimal form; accelerator tables are built in its order.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

class RkShortcutKey {
public:
    static constexpr uint8_t kVirtualKey = 0x01;
    static constexpr uint8_t kShift = 0x04;
    static constexpr uint8_t kCtrl = 0x08;
    static constexpr uint8_t kAlt = 0x10;

    RkShortcutKey() = default;
    explicit RkShortcutKey(uint16_t key) : key_(key) {}
    RkShortcutKey(uint8_t flags, uint16_t key) : flags_(flags), key_(key) {}
    RkShortcutKey(bool shift, bool ctrl, bool alt, uint16_t key);

#ifdef _WIN32
    // Shift, Ctrl and Alt as the keyboard holds them now.
    static RkShortcutKey FromKeyState(uint16_t key);
#endif

    bool IsShift() const { return (flags_ & kShift) != 0; }
    bool IsCtrl() const { return (flags_ & kCtrl) != 0; }
    bool IsAlt() const { return (flags_ & kAlt) != 0; }
    uint8_t GetFlags() const { return flags_; }
    uint16_t GetKey() const { return key_; }

    // "Shift+", "Ctrl+", "Alt+" as set, then the key's name; empty when no
    // key is set or the key has no name. Windows names the key itself
    // (throws RkWindowsSystemCallException "::GetKeyNameText" when it
    // cannot); elsewhere a table of English key names serves.
    std::string ToString() const;

    // Flags, reserved byte (00), low and high byte of the key, each as two
    // lower-case hexadecimal digits: Ctrl+F5 is "09007400".
    std::string ToHex() const;
    // Reads the first eight of eight or nine hexadecimal digits; anything
    // else yields the default key.
    static RkShortcutKey FromHex(std::string_view text);

    // Ordered by flags, then by key code.
    auto operator<=>(const RkShortcutKey&) const = default;

private:
    // The platform's name of the key alone, or empty.
    std::string KeyName() const;

    uint8_t flags_ = kVirtualKey;
    uint16_t key_ = 0;
};
