/*
 * Builds, names and serializes shortcut keys. The bool constructor packs the modifiers into the
 * flag byte, ToString puts modifier prefixes before the platform's key name, and ToHex and FromHex
 * convert to and from the eight-digit form.
 */
#include "rk_shortcut_key.h"

#include <cctype>

// kVirtualKey is always set here, so Ctrl with any key gets flags 0x01 | 0x08 = 0x09.
RkShortcutKey::RkShortcutKey(bool shift, bool ctrl, bool alt, uint16_t key)
    : flags_(static_cast<uint8_t>(kVirtualKey | (shift ? kShift : 0) | (ctrl ? kCtrl : 0) | (alt ? kAlt : 0))),
      key_(key)
{
}

std::string RkShortcutKey::ToString() const
{
    if (key_ == 0) {
        return {};
    }
    const std::string name = KeyName();
    if (name.empty()) {
        return {};
    }
    std::string text;
    if (IsShift()) {
        text += "Shift+";
    }
    if (IsCtrl()) {
        text += "Ctrl+";
    }
    if (IsAlt()) {
        text += "Alt+";
    }
    return text + name;
}

std::string RkShortcutKey::ToHex() const
{
    static const char digits[] = "0123456789abcdef";
    // The byte order is flags, a reserved zero, then the key low byte first: key 0x0174 with flags
    // 0x01 gives "01007401".
    const uint8_t bytes[4] = {flags_, 0, static_cast<uint8_t>(key_ & 0xFF), static_cast<uint8_t>(key_ >> 8)};
    std::string text;
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

RkShortcutKey RkShortcutKey::FromHex(std::string_view text)
{
    // A ninth character is accepted but never read, and byte 1 is read but ignored.
    if (text.size() != 8 && text.size() != 9) {
        return {};
    }
    uint8_t bytes[4];
    for (size_t i = 0; i < 4; ++i) {
        const char high = text[i * 2];
        const char low = text[i * 2 + 1];
        if (!std::isxdigit(static_cast<unsigned char>(high)) || !std::isxdigit(static_cast<unsigned char>(low))) {
            return {};
        }
        bytes[i] = static_cast<uint8_t>(std::stoi(std::string{high, low}, nullptr, 16));
    }
    return RkShortcutKey(bytes[0], static_cast<uint16_t>(bytes[2] | (bytes[3] << 8)));
}
