#pragma once
// Plain text on the clipboard (CF_TEXT, the program's ANSI bytes).

#include <string_view>

// False when another program holds the clipboard open; true when placed.
bool SetClipboardText(std::string_view text);
