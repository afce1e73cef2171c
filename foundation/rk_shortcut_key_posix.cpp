/*
 * Names keys outside Windows from a fixed table of English labels, built once on first use.
 * KeyName returns an empty string for a code the table lacks, and ToString then turns that into an
 * empty shortcut text.
 */
#include "rk_shortcut_key.h"

#include <map>

namespace {

// Names for the virtual-key codes a shortcut can use, as an English
// keyboard labels them.
const std::map<uint16_t, std::string>& KeyNames()
{
    // The lambda runs once, on the first call, and C++ makes that static initialization
    // thread-safe.
    static const std::map<uint16_t, std::string> names = [] {
        std::map<uint16_t, std::string> table = {
            {0x08, "Backspace"}, {0x09, "Tab"},     {0x0D, "Enter"},    {0x13, "Pause"},  {0x14, "Caps Lock"},
            {0x1B, "Esc"},       {0x20, "Space"},   {0x21, "Page Up"},  {0x22, "Page Down"},
            {0x23, "End"},       {0x24, "Home"},    {0x25, "Left"},     {0x26, "Up"},     {0x27, "Right"},
            {0x28, "Down"},      {0x2D, "Insert"},  {0x2E, "Delete"},   {0x6A, "Num *"},  {0x6B, "Num +"},
            {0x6D, "Num -"},     {0x6E, "Num Del"}, {0x6F, "Num /"},    {0x90, "Num Lock"},
            {0x91, "Scroll Lock"}, {0xBA, ";"},     {0xBB, "="},        {0xBC, ","},      {0xBD, "-"},
            {0xBE, "."},         {0xBF, "/"},       {0xC0, "`"},        {0xDB, "["},      {0xDC, "\\"},
            {0xDD, "]"},         {0xDE, "'"},
        };
        // Digits use their own character codes as keys, and each digit d also names the keypad key
        // 0x60 + d: '7' gives 0x37 "7" and 0x67 "Num 7".
        for (char c = '0'; c <= '9'; ++c) {
            table[static_cast<uint16_t>(c)] = std::string(1, c);
            table[static_cast<uint16_t>(0x60 + (c - '0'))] = std::string("Num ") + c;
        }
        for (char c = 'A'; c <= 'Z'; ++c) {
            table[static_cast<uint16_t>(c)] = std::string(1, c);
        }
        // Function keys follow 0x6F: f = 1 gives 0x70 "F1", and f = 24 gives 0x87 "F24".
        for (int f = 1; f <= 24; ++f) {
            table[static_cast<uint16_t>(0x6F + f)] = "F" + std::to_string(f);
        }
        return table;
    }();
    return names;
}

}  // namespace

std::string RkShortcutKey::KeyName() const
{
    auto found = KeyNames().find(key_);
    return found == KeyNames().end() ? std::string() : found->second;
}
