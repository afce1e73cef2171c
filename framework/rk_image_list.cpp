/*
 * Wraps image list handles in a shared State that destroys a list with its last copy only when the
 * list is owned: created lists are owned, and the system small-icon list is not. The add and get
 * methods forward to the ImageList functions and turn a negative index or a null result into an
 * exception. RkDragImage tracks whether a drag is running, whether its image is shown and which
 * window it is shown over. This lets End be called at any time and lets WhileHidden restore the
 * image after drawing.
 */
#include "rk_image_list.h"

#include "rk_system_call.h"
#include "rk_window.h"

#include <shellapi.h>

namespace {

constexpr const char* kRkModule = "rk_image_list";

// The system image lists are reached through the shell's export 727 with
// the IImageList interface identifier.
const GUID kImageListInterface = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};
constexpr int kSmallIcons = 1;

}  // namespace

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
    // A missing export and a failed call are reported the same way.
    if (get == nullptr || FAILED(get(kSmallIcons, kImageListInterface, &list))) {
        RK_THROW_LAST_ERROR("::SHGetImageList");
    }
    return RkImageList(static_cast<HIMAGELIST>(list), false);
}

int RkImageList::AddIcon(const RkIcon& icon) const
{
    // Replacing at index -1 appends the icon, the same as ImageList_AddIcon does.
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
    // ImageList_GetIcon makes a new icon, so the result owns it and destroys it.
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
    // A copy of the list is kept so that a created list is not destroyed while it is the drag
    // source.
    list_ = list;
    dragging_ = true;
}

void RkDragImage::Show(HWND window, int x, int y)
{
    if (!::ImageList_DragEnter(window, x, y)) {
        RK_THROW_LAST_ERROR("ImageList_DragEnter");
    }
    // The window is remembered so that Hide and WhileHidden address the same window.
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
    // ImageList_EndDrag runs only for a drag that was begun. The flags are reset in every case, so
    // End can run twice, as the destructor does after an explicit End.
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
    // Whether the function returns or throws, the image is shown again at the given point.
    try {
        function();
    } catch (...) {
        Show(window_, x, y);
        throw;
    }
    Show(window_, x, y);
}
