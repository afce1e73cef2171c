/*
 * Loads bitmaps from resources or files into RkBmpImage, reads their size and copies them into
 * 32-bit DIB sections through screen-compatible memory contexts. Copies of an image share one
 * State, whose destructor deletes the bitmap only when it is owned; the loaders and ToDib32 all
 * return owned images, and failures throw through RK_THROW_LAST_ERROR.
 */
#include "rk_bmp_image.h"

#include "rk_device_context.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

namespace {

constexpr const char* kRkModule = "rk_bmp_image";

}  // namespace

RkBmpImage::State::~State()
{
    if (owned) {
        ::DeleteObject(bitmap);
    }
}

RkBmpImage::RkBmpImage(HBITMAP bitmap, bool owned) : state_(std::make_shared<State>(bitmap, owned)) {}

RkBmpImage RkBmpImage::LoadResource(int id)
{
    HBITMAP bitmap = ::LoadBitmapW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    if (bitmap == nullptr) {
        RK_THROW_LAST_ERROR("::LoadBitmap");
    }
    return RkBmpImage(bitmap, true);
}

RkBmpImage RkBmpImage::LoadFile(const std::string& path)
{
    // The CP932 path is widened for the wide call; zero width and height keep the file's own size.
    auto bitmap = static_cast<HBITMAP>(
        ::LoadImageW(nullptr, RkToWide(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr) {
        RK_THROW_LAST_ERROR("::LoadImage");
    }
    return RkBmpImage(bitmap, true);
}

SIZE RkBmpImage::GetSize() const
{
    BITMAP info{};
    if (::GetObjectW(GetHandle(), sizeof(info), &info) == 0) {
        RK_THROW_LAST_ERROR("::GetObject");
    }
    return {info.bmWidth, info.bmHeight};
}

RkBmpImage RkBmpImage::ToDib32() const
{
    const SIZE size = GetSize();
    const RkDeviceContext screen = RkDeviceContext::FromWindow(nullptr);
    const RkDeviceContext sourceContext = screen.CreateCompatible();
    const RkDeviceContext targetContext = screen.CreateCompatible();
    HDC source = sourceContext.GetHandle();
    HDC target = targetContext.GetHandle();
    HBITMAP dib = RkCreateDib32(screen.GetHandle(), size.cx, size.cy);
    if (dib == nullptr) {
        RK_THROW_LAST_ERROR("::CreateDIBSection");
    }
    // Both bitmaps must be selected for BitBlt to copy between them, and the old objects go back
    // before the contexts are deleted at scope end. A 100 by 50 bitmap yields a 100 by 50 32-bit
    // copy.
    HGDIOBJ oldSource = ::SelectObject(source, GetHandle());
    HGDIOBJ oldTarget = ::SelectObject(target, dib);
    ::BitBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    ::SelectObject(source, oldSource);
    ::SelectObject(target, oldTarget);
    return RkBmpImage(dib, true);
}

HBITMAP RkCreateDib32(HDC context, int width, int height)
{
    // A positive height makes rows run bottom-up, zero-initialised compression means uncompressed
    // RGB, and the pixel pointer is not handed back.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    return ::CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}
