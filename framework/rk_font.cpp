/*
 * Creates GDI fonts whose handle is shared among copies of an RkFont and deleted when the last
 * copy goes. The two framework fonts are built once, on the first call, and live until the program
 * ends.
 */
#include "rk_font.h"

#include "rk_system_call.h"
#include "rk_wide_text.h"

namespace {
constexpr const char* kRkModule = "rk_font";
}

RkFont::RkFont(int height, int width, int weight, bool italic, bool underline, bool strikeOut, BYTE charSet,
               BYTE pitchAndFamily, std::string_view faceName)
{
    const std::wstring face = RkToWide(faceName);
    HFONT font = ::CreateFontW(height, width, 0, 0, weight, italic, underline, strikeOut, charSet, 0, 0, 0,
                               pitchAndFamily, face.c_str());
    if (font == nullptr) {
        RK_THROW_LAST_ERROR("::CreateFont");
    }
    // The deleter is attached only after success, so a failed CreateFont never reaches
    // DeleteObject.
    handle_.reset(font, [](HFONT f) { ::DeleteObject(f); });
}

const RkFont& RkDefaultFont()
{
    static const RkFont font(12, 0, FW_NORMAL, false, false, false, SHIFTJIS_CHARSET, 0, "");
    return font;
}

const RkFont& RkFixedPitchFont()
{
    static const RkFont font(14, 0, FW_NORMAL, false, false, false, SHIFTJIS_CHARSET, FF_MODERN, "");
    return font;
}
