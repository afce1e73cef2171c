#include "rk_image_list.h"

#include "rk_system_call.h"
#include "rk_window.h"
#include "rk_wide_text.h"

#include <shellapi.h>

namespace {

constexpr const char* kRkModule = "rk_image_list";

// The system image lists are reached through the shell's export 727 with
// the IImageList interface identifier.
const GUID kImageListInterface = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};
constexpr int kSmallIcons = 1;

}  // namespace

// ---------------------------------------------------------------- RkBmpImage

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
        RkThrowLastError("::LoadBitmap", "rk_bmp_image", __LINE__);
    }
    return RkBmpImage(bitmap, true);
}

RkBmpImage RkBmpImage::LoadFile(const std::string& path)
{
    auto bitmap = static_cast<HBITMAP>(
        ::LoadImageW(nullptr, RkToWide(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr) {
        RkThrowLastError("::LoadImage", "rk_bmp_image", __LINE__);
    }
    return RkBmpImage(bitmap, true);
}

SIZE RkBmpImage::GetSize() const
{
    BITMAP info{};
    if (::GetObjectW(GetHandle(), sizeof(info), &info) == 0) {
        RkThrowLastError("::GetObject", "rk_bmp_image", __LINE__);
    }
    return {info.bmWidth, info.bmHeight};
}

namespace {

HBITMAP CreateDib32(HDC context, int width, int height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return ::CreateDIBSection(context, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

RkBmpImage RkBmpImage::ToDib32() const
{
    const SIZE size = GetSize();
    HDC screen = ::GetDC(nullptr);
    HDC source = ::CreateCompatibleDC(screen);
    HDC target = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP dib = CreateDib32(screen, size.cx, size.cy, &bits);
    if (dib == nullptr) {
        ::DeleteDC(source);
        ::DeleteDC(target);
        ::ReleaseDC(nullptr, screen);
        RkThrowLastError("::CreateDIBSection", "rk_bmp_image", __LINE__);
    }
    HGDIOBJ oldSource = ::SelectObject(source, GetHandle());
    HGDIOBJ oldTarget = ::SelectObject(target, dib);
    ::BitBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    ::SelectObject(source, oldSource);
    ::SelectObject(target, oldTarget);
    ::DeleteDC(source);
    ::DeleteDC(target);
    ::ReleaseDC(nullptr, screen);
    return RkBmpImage(dib, true);
}

// ---------------------------------------------------------------- RkIcon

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
        RkThrowLastError("::LoadIcon", "rk_icon", __LINE__);
    }
    return RkIcon(icon, false);
}

RkIcon RkIcon::FromResource(int id, int size)
{
    HANDLE icon = ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED);
    if (icon == nullptr) {
        RkThrowLastError("::LoadImage", "rk_icon", __LINE__);
    }
    return RkIcon(static_cast<HICON>(icon), false);
}

RkIcon RkIcon::FromFile(const std::string& path, int index, bool large)
{
    HICON icon = nullptr;
    const UINT extracted = ::ExtractIconExW(RkToWide(path).c_str(), index, large ? &icon : nullptr,
                                            large ? nullptr : &icon, 1);
    if (extracted == 0 || extracted == UINT_MAX || icon == nullptr) {
        RkThrowLastError("::ExtractIconEx", "rk_icon", __LINE__);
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
    const int height = info.hbmColor != nullptr ? colour.bmHeight : colour.bmHeight / 2;
    if (info.hbmColor != nullptr) {
        ::DeleteObject(info.hbmColor);
    }
    ::DeleteObject(info.hbmMask);

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    HBITMAP dib = CreateDib32(memory, width, height, &bits);
    if (dib == nullptr) {
        ::DeleteDC(memory);
        RkThrowLastError("::CreateDIBSection", "rk_icon", __LINE__);
    }
    HGDIOBJ old = ::SelectObject(memory, dib);
    const BOOL drawn = ::DrawIconEx(memory, 0, 0, GetHandle(), width, height, 0, nullptr, DI_NORMAL);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    if (!drawn) {
        ::DeleteObject(dib);
        RkThrowLastError("::DrawIconEx", "rk_icon", __LINE__);
    }
    return RkBmpImage(dib, true);
}

// ---------------------------------------------------------------- RkImageList

RkImageList::State::~State()
{
    if (owned) {
        ::ImageList_Destroy(list);
    }
}

RkImageList::RkImageList(HIMAGELIST list, bool owned) : state_(std::make_shared<State>(list, owned)) {}

RkImageList RkImageList::Create(int width, int height, UINT flags, int initial, int grow)
{
    HIMAGELIST list = ::ImageList_Create(width, height, flags, initial, grow);
    if (list == nullptr) {
        RK_THROW_LAST_ERROR("ImageList_Create");
    }
    return RkImageList(list, true);
}

RkImageList RkImageList::SystemSmallIcons()
{
    using GetImageList = HRESULT(WINAPI*)(int, REFIID, void**);
    auto get = reinterpret_cast<GetImageList>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"shell32.dll"), MAKEINTRESOURCEA(727))));
    void* list = nullptr;
    if (get == nullptr || FAILED(get(kSmallIcons, kImageListInterface, &list))) {
        RK_THROW_LAST_ERROR("::SHGetImageList");
    }
    return RkImageList(static_cast<HIMAGELIST>(list), false);
}

int RkImageList::AddIcon(const RkIcon& icon) const
{
    const int index = ::ImageList_ReplaceIcon(GetHandle(), -1, icon.GetHandle());
    if (index < 0) {
        RK_THROW_LAST_ERROR("ImageList_AddIcon");
    }
    return index;
}

int RkImageList::AddBitmap(const RkBmpImage& bitmap, const RkBmpImage& mask) const
{
    const int index = ::ImageList_Add(GetHandle(), bitmap.GetHandle(), mask.GetHandle());
    if (index < 0) {
        RK_THROW_LAST_ERROR("ImageList_Add");
    }
    return index;
}

int RkImageList::AddMasked(const RkBmpImage& bitmap) const
{
    const int index = ::ImageList_AddMasked(GetHandle(), bitmap.GetHandle(), RGB(0, 0, 0));
    if (index < 0) {
        RK_THROW_LAST_ERROR("ImageList_AddMasked");
    }
    return index;
}

RkIcon RkImageList::GetIcon(int index, UINT flags) const
{
    HICON icon = ::ImageList_GetIcon(GetHandle(), index, flags);
    if (icon == nullptr) {
        RK_THROW_LAST_ERROR("ImageList_GetIcon");
    }
    return RkIcon(icon, true);
}

int RkImageList::GetCount() const
{
    return ::ImageList_GetImageCount(GetHandle());
}

// ---------------------------------------------------------------- RkDragImage

RkDragImage::~RkDragImage()
{
    End();
}

void RkDragImage::Begin(const RkImageList& list, int index, int hotSpotX, int hotSpotY)
{
    if (!::ImageList_BeginDrag(list.GetHandle(), index, hotSpotX, hotSpotY)) {
        RK_THROW_LAST_ERROR("ImageList_BeginDrag");
    }
    list_ = list;
    dragging_ = true;
}

void RkDragImage::Show(HWND window, int x, int y)
{
    if (!::ImageList_DragEnter(window, x, y)) {
        RK_THROW_LAST_ERROR("ImageList_DragEnter");
    }
    window_ = window;
    shown_ = true;
}

void RkDragImage::Hide()
{
    if (!::ImageList_DragLeave(window_)) {
        RK_THROW_LAST_ERROR("ImageList_DragLeave");
    }
    shown_ = false;
}

void RkDragImage::Enter(const RkWindow* window, int x, int y)
{
    Show(window != nullptr ? window->GetHandle() : nullptr, x, y);
}

void RkDragImage::Move(int x, int y)
{
    if (!::ImageList_DragMove(x, y)) {
        RK_THROW_LAST_ERROR("ImageList_DragMove");
    }
}

void RkDragImage::Leave()
{
    Hide();
}

void RkDragImage::End()
{
    if (dragging_) {
        ::ImageList_EndDrag();
    }
    dragging_ = false;
    shown_ = false;
    list_ = RkImageList();
}

void RkDragImage::WhileHidden(int x, int y, const std::function<void()>& function)
{
    if (!shown_) {
        function();
        return;
    }
    Hide();
    try {
        function();
    } catch (...) {
        Show(window_, x, y);
        throw;
    }
    Show(window_, x, y);
}
