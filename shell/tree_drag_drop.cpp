/*
 * Drags project-tree items with OLE. DragItem fills the shared data object, starts a drag image
 * and runs DoDragDrop. Meanwhile the tree's own drop target moves the image and highlights items,
 * and on a drop it hands the dragged and highlighted items to the callback. The data object always
 * offers a private marker format, by which the target knows its own drags, and for a file it also
 * offers CF_HDROP for other programs. Drops that lack the marker are refused.
 */
#include "tree_drag_drop.h"

#include "rk_device_context.h"
#include "rk_dispatch.h"
#include "rk_path.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

#include <shlobj.h>

#include <cstring>

namespace NemvoDeveloper {

namespace {

constexpr const char* kRkModule = "tree_drag_drop";

CLIPFORMAT RegisterMarkerFormat()
{
    // The marker carries no data; its registered format id alone identifies the drag. Registering
    // the same name again yields the same id.
    return static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"NEMVO_TREE_ITEM"));
}

bool IsFileDrop(const FORMATETC& format)
{
    return format.cfFormat == CF_HDROP;
}

// A movable, zero-filled block: the header, then the one path in UTF-16
// with its terminating zero and the zero that ends the list. The wide form
// gives every program the right name, whatever its code page.
RkGlobalMemory MakeFileDrop(const std::string& path)
{
    const std::wstring wide = RkToWide(path);
    // For "a.c" the size is the header plus 3 characters, the path's zero and the list's zero:
    // sizeof(DROPFILES) + 5 * 2 bytes.
    const size_t size = sizeof(DROPFILES) + (wide.size() + 2) * sizeof(wchar_t);
    RkGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (!block) {
        RK_THROW_LAST_ERROR("::GlobalAlloc");
    }
    auto* header = static_cast<DROPFILES*>(::GlobalLock(block.get()));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    // Only the characters are copied; both terminating zeros come from GMEM_ZEROINIT.
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), wide.data(), wide.size() * sizeof(wchar_t));
    ::GlobalUnlock(block.get());
    return block;
}

// The item's image and label as the tree draws them: the image, then the
// label this far to the right.
constexpr int kLabelOffset = 20;

int ImageOf(const RkTreeItem& item)
{
    // Asks the tree only for the item's image index; TVIF_HANDLE makes hItem name the item.
    TVITEMW read{};
    read.mask = TVIF_IMAGE | TVIF_HANDLE;
    read.hItem = item.GetHandle();
    item.GetView()->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    return read.iImage;
}

// The tree's own drag image; where the tree gives an empty one (Wine
// does), the same picture drawn here.
RkImageList MakeDragImage(const ElementItem& item)
{
    RkImageList made(item.CreateDragImage(), true);
    if (made.GetCount() > 0) {
        return made;
    }
    RkTreeView& tree = *item.GetView();
    const RECT label = item.GetRect(true);
    // The bitmap's width is the label plus room for the icon before it. For example, a 60-pixel
    // label gives an 80-pixel bitmap as tall as the label.
    const int width = kLabelOffset + label.right - label.left;
    const int height = label.bottom - label.top;
    const RkDeviceContext screen = RkDeviceContext::FromWindow(nullptr);
    const RkDeviceContext memory = screen.CreateCompatible();
    HDC dc = memory.GetHandle();
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen.GetHandle(), width, height);
    // owned frees the bitmap when the function ends, after the old objects are selected back. The
    // image list keeps its own copy.
    const RkBmpImage owned(bitmap, true);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    // The tree's font, so that the text looks as it does in the tree.
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HFONT>(tree.SendMessage(WM_GETFONT)));
    RECT all{0, 0, width, height};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_WINDOW));
    auto images = reinterpret_cast<HIMAGELIST>(tree.SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL));
    int iconWidth = 0;
    // The icon size read next centres the image vertically; a 16-pixel icon in an 18-pixel row
    // starts at y 1.
    int iconHeight = 0;
    ::ImageList_GetIconSize(images, &iconWidth, &iconHeight);
    ::ImageList_Draw(images, ImageOf(item), dc, 0, (height - iconHeight) / 2, ILD_NORMAL);
    RECT text{kLabelOffset, 0, width, height};
    const std::wstring wide = RkToWide(item.GetText());
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    // The background is left out, so the rows under the image stay readable.
    made = RkImageList::Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1);
    ::ImageList_AddMasked(made.GetHandle(), bitmap, ::GetSysColor(COLOR_WINDOW));
    return made;
}

}  // namespace

// ---------------------------------------------------------------- data object

void TreeDataObject::SetFileDrop(const std::string& path)
{
    // Replaces any earlier block, so each drag offers only the file being dragged.
    fileDrop_ = MakeFileDrop(path);
}

void TreeDataObject::ClearFileDrop()
{
    // A folder drags without CF_HDROP, so QueryGetData refuses that format for it.
    fileDrop_.reset();
}

FORMATETC TreeDataObject::FormatAt(ULONG index) const
{
    // Index 0 is the marker and any other index is CF_HDROP; Next stops at FormatCount().
    return FORMATETC{index == 0 ? marker_ : static_cast<CLIPFORMAT>(CF_HDROP), nullptr, DVASPECT_CONTENT, -1,
                     TYMED_HGLOBAL};
}

HRESULT TreeDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    // Only formats that QueryGetData accepts are served.
    if (QueryGetData(format) != S_OK) {
        return DV_E_FORMATETC;
    }
    *medium = STGMEDIUM{};
    if (IsFileDrop(*format)) {
        medium->tymed = TYMED_HGLOBAL;
        // Each caller gets its own copy, which releasing the medium frees, so fileDrop_ stays for
        // later requests.
        medium->hGlobal = ::OleDuplicateData(fileDrop_.get(), CF_HDROP, 0);
        return medium->hGlobal != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // The marker's answer carries no content.
    medium->tymed = TYMED_NULL;
    return S_OK;
}

HRESULT TreeDataObject::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

HRESULT TreeDataObject::QueryGetData(FORMATETC* format)
{
    // The marker is always offered; CF_HDROP only while a file block is set.
    if (format->cfFormat == marker_ || (IsFileDrop(*format) && fileDrop_ != nullptr)) {
        return S_OK;
    }
    return DV_E_FORMATETC;
}

HRESULT TreeDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT TreeDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release)
{
    // Setting the marker is accepted and ignored. A CF_HDROP replaces the file block with a copy,
    // and the caller's medium is released only when release asks for it.
    if (format->cfFormat == marker_) {
        return S_OK;
    }
    if (!IsFileDrop(*format) || medium->tymed != TYMED_HGLOBAL) {
        return DV_E_FORMATETC;
    }
    RkGlobalMemory copy(::OleDuplicateData(medium->hGlobal, CF_HDROP, 0));
    if (!copy) {
        return E_OUTOFMEMORY;
    }
    fileDrop_ = std::move(copy);
    if (release) {
        ::ReleaseStgMedium(medium);
    }
    return S_OK;
}

HRESULT TreeDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats)
{
    if (direction != DATADIR_GET) {
        *formats = nullptr;
        return E_NOTIMPL;
    }
    // The data object is its own enumerator. Each request restarts it at the first format and adds
    // a reference for the pointer handed out.
    position_ = 0;
    AddRef();
    *formats = this;
    return S_OK;
}

HRESULT TreeDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TreeDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TreeDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TreeDataObject::Next(ULONG count, FORMATETC* formats, ULONG* fetched)
{
    ULONG given = 0;
    // For example, with two formats and position 1, Next(5) gives one format and returns S_FALSE.
    for (; given < count && position_ < FormatCount(); ++given, ++position_) {
        formats[given] = FormatAt(position_);
    }
    if (fetched != nullptr) {
        *fetched = given;
    }
    return given == count ? S_OK : S_FALSE;
}

HRESULT TreeDataObject::Skip(ULONG count)
{
    position_ += count;
    return position_ <= FormatCount() ? S_OK : S_FALSE;
}

HRESULT TreeDataObject::Reset()
{
    position_ = 0;
    return S_OK;
}

HRESULT TreeDataObject::Clone(IEnumFORMATETC** copy)
{
    *copy = nullptr;
    return E_NOTIMPL;
}

// ---------------------------------------------------------------- drop source

HRESULT TreeDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keys)
{
    if (escapePressed) {
        return DRAGDROP_S_CANCEL;
    }
    // Escape cancels; releasing the left button drops.
    return (keys & MK_LBUTTON) == 0 ? DRAGDROP_S_DROP : S_OK;
}

HRESULT TreeDropSource::GiveFeedback(DWORD)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---------------------------------------------------------------- drop target

bool TreeDropTarget::IsOwnDrag(IDataObject* data) const
{
    // A drag belongs to this tree exactly when its data object answers for the marker format; file
    // drags from other programs lack it.
    FORMATETC format{marker_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data->QueryGetData(&format) == S_OK;
}

POINT TreeDropTarget::InWindow(POINTL point) const
{
    // Makes the screen point relative to the tree's rectangle, which is the frame the drag image
    // is drawn in.
    const RECT window = tree_.GetRect();
    return POINT{point.x - window.left, point.y - window.top};
}

HRESULT TreeDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect)
{
    return RkGuardCallback<HRESULT>(E_UNEXPECTED, [&] {
        // A foreign drag, or one with no drag image in progress, is shown as no drop.
        if (!IsOwnDrag(data) || !dragImage_.IsDragging()) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        *effect = DROPEFFECT_MOVE;
        const POINT at = InWindow(point);
        dragImage_.Enter(&tree_, at.x, at.y);
        return S_OK;
    });
}

HRESULT TreeDropTarget::DragOver(DWORD, POINTL point, DWORD* effect)
{
    return RkGuardCallback<HRESULT>(E_UNEXPECTED, [&] {
        // After a refused DragEnter the image was never shown, so each DragOver refuses as well.
        if (!dragImage_.IsShown()) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        *effect = DROPEFFECT_MOVE;
        const POINT at = InWindow(point);
        // Hit testing needs client coordinates, which differ from the image's window-relative
        // ones.
        const POINT client = tree_.ScreenToClient(point.x, point.y);
        const RkTreeItem item = tree_.HitTest(client.x, client.y);
        // Highlighting the item it already shows would only flicker.
        if (!item.IsNull() && !(item == tree_.GetDropHighlighted())) {
            // The image is hidden while the highlight changes, so that neither leaves traces on
            // the other.
            dragImage_.WhileHidden(at.x, at.y, [&] { item.MakeDropTarget(); });
        }
        dragImage_.Move(at.x, at.y);
        return S_OK;
    });
}

HRESULT TreeDropTarget::DragLeave()
{
    return RkGuardCallback<HRESULT>(E_UNEXPECTED, [&] {
        if (dragImage_.IsShown()) {
            dragImage_.Leave();
        }
        return S_OK;
    });
}

HRESULT TreeDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect)
{
    return RkGuardCallback<HRESULT>(E_UNEXPECTED, [&] {
        if (!IsOwnDrag(data)) {
            *effect = DROPEFFECT_NONE;
            // A foreign drop fails, so its source sees no move.
            return E_FAIL;
        }
        *effect = DROPEFFECT_MOVE;
        // This is TreeDragDrop::Dropped, which runs inside DoDragDrop before DragItem resumes.
        onDrop_();
        return S_OK;
    });
}

// ---------------------------------------------------------------- the drag

TreeDragDrop::TreeDragDrop(MainTree& tree, std::function<void(const ElementItem&, const ElementItem&)> onDrop)
    : tree_(tree),
      onDrop_(std::move(onDrop)),
      marker_(RegisterMarkerFormat()),
      data_(new TreeDataObject(marker_)),
      source_(new TreeDropSource),
      target_(new TreeDropTarget(tree, dragImage_, marker_, [this] { Dropped(); }))
{
}

TreeDragDrop::~TreeDragDrop() = default;

void TreeDragDrop::RegisterTarget()
{
    const HRESULT result = ::RegisterDragDrop(tree_.GetHandle(), target_.get());
    // The HRESULT is stored as the last error so the usual throw reports it.
    if (FAILED(result)) {
        ::SetLastError(static_cast<DWORD>(result));
        RK_THROW_LAST_ERROR("::RegisterDragDrop");
    }
}

void TreeDragDrop::RevokeTarget()
{
    ::RevokeDragDrop(tree_.GetHandle());
}

void TreeDragDrop::DragItem(const ElementItem& item, POINT cursor)
{
    Project::Element* element = item.GetValue();
    // The project's own node is never dragged.
    if (dynamic_cast<Project::ProjectElement*>(element) != nullptr) {
        return;
    }
    if (dynamic_cast<Project::File*>(element) != nullptr) {
        // A file carries its absolute path; for example, folder C:\p and text src\a.c give
        // C:\p\src\a.c.
        data_->SetFileDrop(Canonicalize(element->GetProject()->GetDirectoryPath() + "\\" + element->GetText()));
    } else {
        data_->ClearFileDrop();
    }
    const RECT label = item.GetRect(true);
    // The hot spot is the cursor's offset into the label, shifted by kLabelOffset for the icon
    // drawn before it.
    dragImage_.Begin(MakeDragImage(item), 0, cursor.x - label.left + kLabelOffset, cursor.y - label.top);
    dragged_ = item;
    // DoDragDrop blocks until a drop or a cancel. The marker lets this tree's target accept the
    // drag, and DROPEFFECT_COPY lets other programs take the file.
    DWORD effect = DROPEFFECT_NONE;
    ::DoDragDrop(data_.get(), source_.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    // Cleanup runs however the drag ended, resetting the dragged item, the highlight and the
    // image.
    dragged_ = ElementItem();
    tree_.ClearDropHighlight();
    if (dragImage_.IsShown()) {
        dragImage_.Leave();
    }
    if (dragImage_.IsDragging()) {
        dragImage_.End();
    }
}

void TreeDragDrop::Dropped()
{
    if (dragImage_.IsShown()) {
        dragImage_.Leave();
    }
    // The target is the item DragOver last highlighted; it is null when no item was hit.
    const ElementItem target(tree_.GetDropHighlighted());
    tree_.ClearDropHighlight();
    onDrop_(dragged_, target);
}

}  // namespace NemvoDeveloper
