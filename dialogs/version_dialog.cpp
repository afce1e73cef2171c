#include "version_dialog.h"

#include "build_stamp.h"
#include "child_control.h"
#include "rk_wide_text.h"

#include <cwchar>
#include <vector>

namespace NemvoDeveloper {

namespace {

constexpr int kCloseId = 10001;
constexpr int kProgramIcon = 1000;

}  // namespace

std::string ProductVersionOf(const std::string& path)
{
    const std::wstring file = RkToWide(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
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
    if (!::VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &translations, &length) ||
        length < sizeof(Translation)) {
        return {};
    }
    const auto* first = static_cast<const Translation*>(translations);
    wchar_t query[64];
    std::swprintf(query, std::size(query), L"\\StringFileInfo\\%04x%04x\\ProductVersion", first->language,
                  first->codePage);
    void* value = nullptr;
    if (!::VerQueryValueW(resource.data(), query, &value, &length) || length == 0) {
        return {};
    }
    // The length counts the terminating NUL, when there is one.
    std::wstring_view text(static_cast<const wchar_t*>(value), length);
    return RkFromWide(text.substr(0, text.find(L'\0')));
}

VersionDialog::VersionDialog(const Settings& settings)
    : settings_(settings), icon_(RkIcon::FromResource(kProgramIcon))
{
}

bool VersionDialog::Created()
{
    SetText("バージョン情報");
    CreateChild(*this, name_, 0, "Nemvo Derivezez");
    name_.MoveWindow(60, 12, 100, 24);
    CreateChild(*this, version_, 0, "version 1.1.2");
    version_.MoveWindow(60, 28, 100, 24);
    CreateChild(*this, buildStamp_, 0, BuildStampText(__DATE__, __TIME__));
    buildStamp_.MoveWindow(60, 44, 200, 24);
    CreateChild(*this, close_, kCloseId, "閉");
    close_.MoveWindow(180, 12, 40, 24);
    CreateChild(*this, compilersCaption_, 0, "コンパイラのバージョン");
    compilersCaption_.MoveWindow(60, 66, 200, 24);
    CreateChild(*this, x86_, 0, "x86 : " + ProductVersionOf(settings_.GetCompiler(Platform::X86).CompilerPath));
    x86_.MoveWindow(60, 84, 200, 24);
    CreateChild(*this, x64_, 0, "x64 : " + ProductVersionOf(settings_.GetCompiler(Platform::X64).CompilerPath));
    x64_.MoveWindow(60, 100, 200, 24);

    AddCommandHandler(kCloseId, [this](int, HWND) {
        Close();
        return WMResult{WMResult::Handled, 0};
    });
    OnPaint([this] {
        DrawIcon();
        return WMResult{WMResult::Handled, 0};
    });
    SetClientSize(254, 128, false);
    CenterOnParent();
    close_.SetFocus();
    return true;
}

void VersionDialog::DrawIcon()
{
    PAINTSTRUCT paint;
    HDC context = ::BeginPaint(GetHandle(), &paint);
    ::DrawIcon(context, 10, 10, icon_.GetHandle());
    ::EndPaint(GetHandle(), &paint);
}

}  // namespace NemvoDeveloper
