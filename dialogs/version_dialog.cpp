/*
 * Reads the product version of each configured compiler from its version resource once, when the
 * dialog is constructed, and shows it under the program's build information. The paint handler
 * draws the program icon to the left of the texts.
 */
#include "version_dialog.h"

#include "build_stamp.h"
#include "child_control.h"
#include "rk_device_context.h"
#include "rk_wide_text.h"

#include <cwchar>
#include <vector>

namespace NemvoDeveloper {

namespace {

using namespace Rows;

// The same resource the settings sheet uses as its big icon.
constexpr int kProgramIcon = 1000;

}  // namespace

std::string ProductVersionOf(const std::string& path)
{
    const std::wstring file = RkToWide(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    // Zero means the file has no version resource or could not be read.
    if (size == 0) {
        return {};
    }
    std::vector<BYTE> resource(size + 1);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, resource.data())) {
        return {};
    }
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* translations = nullptr;
    UINT length = 0;
    // The translation table lists pairs of language and code page; only the first pair is used to
    // find the strings.
    if (!::VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &translations, &length) ||
        length < sizeof(Translation)) {
        return {};
    }
    const auto* first = static_cast<const Translation*>(translations);
    wchar_t query[64];
    // Both values are written as four hex digits; for example, language 0x0411 with code page
    // 0x04b0 gives "\StringFileInfo\041104b0\ProductVersion".
    std::swprintf(query, std::size(query), L"\\StringFileInfo\\%04x%04x\\ProductVersion", first->language,
                  first->codePage);
    void* value = nullptr;
    if (!::VerQueryValueW(resource.data(), query, &value, &length) || length == 0) {
        return {};
    }
    // The length counts the terminating NUL, when there is one.
    std::wstring_view text(static_cast<const wchar_t*>(value), length);
    // Without a NUL, find returns npos and the whole text is kept.
    return RkFromWide(text.substr(0, text.find(L'\0')));
}

VersionDialog::VersionDialog(const Settings& settings)
    : icon_(RkIcon::FromResource(kProgramIcon)),
      rows_({
          {"Nemvo Derivezez", Place{60, 12, 100, 24}},
          {"version 1.1.2", Place{60, 28, 100, 24}},
          {BuildStampText(__DATE__, __TIME__), Place{60, 44, 200, 24}},
          {"閉", {}, Button{[this] { Close(); }, &close_, ButtonRole::Default}, {180, 12, 40, 24}},
          {"コンパイラのバージョン", Place{60, 66, 200, 24}},
          {"x86 : " + ProductVersionOf(settings.GetCompiler(Platform::X86).CompilerPath), Place{60, 84, 200, 24}},
          {"x64 : " + ProductVersionOf(settings.GetCompiler(Platform::X64).CompilerPath), Place{60, 100, 200, 24}},
      })
{
}

bool VersionDialog::Created()
{
    SetText("バージョン情報");
    rows_.Create(*this);
    OnPaint([this] {
        const RkPaintContext paint(GetHandle());
        ::DrawIcon(paint.GetHandle(), 10, 10, icon_.GetHandle());
        return RkHandled();
    });
    SetClientSize(254, 128, false);
    CenterOnParent();
    // The close button takes the focus and is also the default button, so Enter closes the dialog.
    close_.SetFocus();
    return true;
}

}  // namespace NemvoDeveloper
