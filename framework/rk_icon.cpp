/*
 * Wraps icon handles in a shared State that destroys the icon with the last copy, but only when
 * the icon is marked owned. Icons from ExtractIconEx are owned; those from LoadIcon and shared
 * LoadImage are not. ToBitmap reads the icon's size from its bitmaps and frees the copies that
 * GetIconInfo returned. It then draws the icon into a new 32-bit DIB selected into a memory
 * context compatible with the screen.
 */
#include "rk_icon.h"

#include "rk_device_context.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

#include <shellapi.h>

namespace {

constexpr const char* kRkModule = "rk_icon";

}  // namespace

RkIcon::State::~State()
{
    if (owned) {
        ::DestroyIcon(icon);
    }
}

RkIcon::RkIcon(HICON icon, bool owned) : state_(std::make_shared<State>(icon, owned)) {}

RkIcon RkIcon::System(LPCSTR id)
{
    return RkIcon(::LoadIconW(nullptr, MAKEINTRESOURCEW(reinterpret_cast<ULONG_PTR>(id))), false);
}

RkIcon RkIcon::FromResource(int id)
{
    HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    if (icon == nullptr) {
        RK_THROW_LAST_ERROR("::LoadIcon");
    }
    return RkIcon(icon, false);
}

RkIcon RkIcon::FromResource(int id, int size)
{
    HANDLE icon = ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED);
    if (icon == nullptr) {
        RK_THROW_LAST_ERROR("::LoadImage");
    }
    return RkIcon(static_cast<HICON>(icon), false);
}

RkIcon RkIcon::FromFile(const std::string& path, int index, bool large)
{
    HICON icon = nullptr;
    // Exactly one of the two out pointers is given, so at most one icon is extracted into the same
    // variable.
    const UINT extracted = ::ExtractIconExW(RkToWide(path).c_str(), index, large ? &icon : nullptr,
                                            large ? nullptr : &icon, 1);
    if (extracted == 0 || extracted == UINT_MAX || icon == nullptr) {
        RK_THROW_LAST_ERROR("::ExtractIconEx");
    }
    return RkIcon(icon, true);
}

RkBmpImage RkIcon::ToBitmap() const
{
    ICONINFO info{};
    ::GetIconInfo(GetHandle(), &info);
    BITMAP colour{};
    ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(colour), &colour);
    const int width = colour.bmWidth;
    // A monochrome icon has only a mask, with its AND and XOR halves stacked; for example, a
    // 32-by-64 mask gives a 32-by-32 image.
    const int height = info.hbmColor != nullptr ? colour.bmHeight : colour.bmHeight / 2;
    if (info.hbmColor != nullptr) {
        ::DeleteObject(info.hbmColor);
    }
    ::DeleteObject(info.hbmMask);

    const RkDeviceContext memoryContext = RkDeviceContext::FromWindow(nullptr).CreateCompatible();
    HDC memory = memoryContext.GetHandle();
    HBITMAP dib = RkCreateDib32(memory, width, height);
    if (dib == nullptr) {
        RK_THROW_LAST_ERROR("::CreateDIBSection");
    }
    RkBmpImage bitmap(dib, true);
    HGDIOBJ old = ::SelectObject(memory, dib);
    const BOOL drawn = ::DrawIconEx(memory, 0, 0, GetHandle(), width, height, 0, nullptr, DI_NORMAL);
    ::SelectObject(memory, old);
    if (!drawn) {
        RK_THROW_LAST_ERROR("::DrawIconEx");
    }
    return bitmap;
}
