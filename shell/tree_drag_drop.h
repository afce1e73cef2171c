#pragma once
// Drag and drop of the project tree. A drag that starts in the tree offers
// the registered marker format "NEMVO_TREE_ITEM" (it carries no data: it
// only tells the tree that the drag is its own) and, for a file, the
// platform's file-drop format, so that other programs receive the file. The
// tree accepts only its own drags and moves the item where it is dropped.

#include "main_tree.h"
#include "rk_com_object.h"
#include "rk_global_memory.h"
#include "rk_image_list.h"

#include <oleidl.h>

#include <functional>
#include <string>

namespace NemvoDeveloper {

// The data of one drag, with its own format enumerator.
class TreeDataObject final : public RkComObject<IDataObject, IEnumFORMATETC> {
public:
    explicit TreeDataObject(CLIPFORMAT marker) : marker_(marker) {}

    // The file-drop block for the file at the path (full, canonical).
    void SetFileDrop(const std::string& path);
    // Only the marker is offered from now on.
    void ClearFileDrop();

    // IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** advises) override;

    // IEnumFORMATETC
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** copy) override;

private:
    ~TreeDataObject() override = default;
    ULONG FormatCount() const { return fileDrop_ ? 2 : 1; }
    FORMATETC FormatAt(ULONG index) const;

    CLIPFORMAT marker_;
    ULONG position_ = 0;
    RkGlobalMemory fileDrop_;
};

class TreeDropSource final : public RkComObject<IDropSource> {
public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keys) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;
};

// The tree as a drop target: it takes only drags that started in it, shows
// the drag image over itself and highlights the item under the cursor.
class TreeDropTarget final : public RkComObject<IDropTarget> {
public:
    TreeDropTarget(MainTree& tree, RkDragImage& dragImage, CLIPFORMAT marker, std::function<void()> onDrop)
        : tree_(tree), dragImage_(dragImage), marker_(marker), onDrop_(std::move(onDrop))
    {
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
    bool IsOwnDrag(IDataObject* data) const;
    // The screen point relative to the tree window's upper-left corner.
    POINT InWindow(POINTL point) const;

    MainTree& tree_;
    RkDragImage& dragImage_;
    CLIPFORMAT marker_;
    std::function<void()> onDrop_;
};

// OLE for the user-interface thread and the three objects, for the life of
// the main frame.
class TreeDragDrop {
public:
    // onDrop(dragged, target): an item of the tree dropped onto another.
    TreeDragDrop(MainTree& tree, std::function<void(const ElementItem&, const ElementItem&)> onDrop);
    ~TreeDragDrop();
    TreeDragDrop(const TreeDragDrop&) = delete;
    TreeDragDrop& operator=(const TreeDragDrop&) = delete;

    // While the tree window exists.
    void RegisterTarget();
    void RevokeTarget();

    // Drags the item (from the tree's begin-drag notification, with the
    // cursor in the tree's client coordinates) until it is dropped or
    // cancelled.
    void DragItem(const ElementItem& item, POINT cursor);

private:
    void Dropped();

    MainTree& tree_;
    std::function<void(const ElementItem&, const ElementItem&)> onDrop_;
    RkOleSession ole_;
    RkDragImage dragImage_;
    ElementItem dragged_;
    CLIPFORMAT marker_;
    RkComPtr<TreeDataObject> data_;
    RkComPtr<TreeDropSource> source_;
    RkComPtr<TreeDropTarget> target_;
};

}  // namespace NemvoDeveloper
