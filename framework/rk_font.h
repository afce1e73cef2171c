#pragma once
// Fonts, and the two that every window of the framework uses: the default
// font that each created window and dialog receives, and a fixed-pitch font
// for output views.

#include <windows.h>

#include <memory>
#include <string_view>
#include <type_traits>

class RkFont {
public:
    // CreateFont with the given values; all precision, quality and clipping
    // values 0. Throws RkWindowsSystemCallException ("::CreateFont").
    RkFont(int height, int width, int weight, bool italic, bool underline, bool strikeOut, BYTE charSet,
           BYTE pitchAndFamily, std::string_view faceName);

    HFONT GetHandle() const { return handle_.get(); }

private:
    std::shared_ptr<std::remove_pointer_t<HFONT>> handle_;
};

// Height 12, weight 400, Shift-JIS, no face name.
const RkFont& RkDefaultFont();
// Height 14, weight 400, Shift-JIS, modern fixed-pitch family, no face name.
const RkFont& RkFixedPitchFont();
