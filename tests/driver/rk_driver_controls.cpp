// The common controls of another process. Their messages carry pointers to
// structures that the control fills in its own address space, so every
// structure and text buffer is put into that process first.

#include "rk_driver_internal.h"

#include "rk_wide_text.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace RkDriver {

using Internal::Describe;
using Internal::RemoteBuffer;
using Internal::Send;

namespace Internal {

// Opens the window's owning process for memory operations and commits size bytes of read-write
// memory there; the address is only valid inside that process.
RemoteBuffer::RemoteBuffer(HWND window, size_t size) : size_(size)
{
    process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, Window(window).ProcessId());
    if (process_ == nullptr) {
        throw Failure("cannot open the process of " + Describe(window));
    }
    address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // A constructor that throws runs no destructor, so the process handle is closed here by hand
    // before the failure leaves.
    if (address_ == nullptr) {
        ::CloseHandle(process_);
        throw Failure("cannot allocate memory in the process of " + Describe(window));
    }
}

// Releases the whole allocation (size 0 with MEM_RELEASE) and then the process handle; each buffer
// owns both, which is why copying is deleted.
RemoteBuffer::~RemoteBuffer()
{
    ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    ::CloseHandle(process_);
}

void RemoteBuffer::Write(const void* bytes, size_t size, size_t offset) const
{
    SIZE_T written = 0;
    // The range is checked against the allocation first, e.g. 4096 bytes at offset 512 fit a
    // 4608-byte buffer exactly, and a short write counts as a failure too.
    if (offset + size > size_ || !::WriteProcessMemory(process_, At<char>(offset), bytes, size, &written) ||
        written != size) {
        throw Failure("cannot write into another process");
    }
}

void RemoteBuffer::Read(void* bytes, size_t size, size_t offset) const
{
    SIZE_T read = 0;
    // Same bounds and short-count rules as Write, so a partial read never hands back half-filled
    // data.
    if (offset + size > size_ || !::ReadProcessMemory(process_, At<char>(offset), bytes, size, &read) || read != size) {
        throw Failure("cannot read from another process");
    }
}

std::string RemoteBuffer::GetText(size_t offset, size_t maxCharacters) const
{
    // Reads all maxCharacters units, then cuts at the first NUL; when the control wrote no NUL
    // within the range, the whole range is kept rather than reading past it.
    std::wstring text(maxCharacters, L'\0');
    Read(text.data(), maxCharacters * sizeof(wchar_t), offset);
    text.resize(text.find(L'\0') == std::wstring::npos ? maxCharacters : text.find(L'\0'));
    return RkFromWide(text);
}

}  // namespace Internal

namespace {

// Each message below takes its structure at offset 0 of a buffer and its
// text right after it.
constexpr size_t kTextOffset = 512;
constexpr size_t kTextCharacters = 2048;
// Structures sit in the first 512 bytes and 2048 UTF-16 units follow, so every text buffer is 512
// + 4096 = 4608 bytes.
constexpr size_t kBufferSize = kTextOffset + kTextCharacters * sizeof(wchar_t);

// MapWindowPoints with two points converts the RECT's left-top and right-bottom corners from
// client to screen coordinates in one call.
RECT ToScreen(HWND window, RECT rect)
{
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A message that fills a RECT (some read their input from it first).
RECT RemoteRect(HWND window, UINT message, WPARAM wParam, const RECT& input = {})
{
    // The buffer holds one RECT; input is written first because TVM_GETITEMRECT reads an item
    // handle and LVM_GETITEMRECT reads a part code from it, while the other messages just
    // overwrite it.
    RemoteBuffer buffer(window, sizeof(RECT));
    buffer.Put(input);
    // A zero result means the control has no such item, which throws rather than returning an
    // unset rectangle.
    if (!Send(window, message, wParam, buffer.Address())) {
        throw Failure("no rectangle from " + Describe(window));
    }
    return ToScreen(window, buffer.Get<RECT>());
}

// The texts of items 0 to count - 1 that the message copies into the
// structure's text buffer (list view columns and cells, tab captions).
template <typename Item>
std::vector<std::string> RemoteTexts(HWND window, LRESULT count, UINT message, Item item)
{
    RemoteBuffer buffer(window, kBufferSize);
    // The structure's text pointer aims at the remote text area, so the control writes the text
    // where GetText reads it afterwards.
    item.pszText = buffer.At<wchar_t>(kTextOffset);
    item.cchTextMax = kTextCharacters;
    std::vector<std::string> texts;
    for (LRESULT i = 0; i < count; ++i) {
        // The structure is written again before each item and the text area cleared, so an item
        // that copies no text comes back empty instead of repeating the previous item's text.
        buffer.Put(item);
        buffer.Put(L'\0', kTextOffset);
        // wParam carries i, which these messages take as the column, row or tab index.
        Send(window, message, i, buffer.Address());
        texts.push_back(buffer.GetText(kTextOffset, kTextCharacters));
    }
    return texts;
}

// Follows the path one label per level, taking the first child with an exact label; found is set
// only on success, and an empty path finds the item itself.
bool PathMatches(const TreeItem& item, std::initializer_list<std::string_view> path, const TreeItem*& found)
{
    const TreeItem* current = &item;
    for (std::string_view label : path) {
        const auto child = std::find_if(current->children.begin(), current->children.end(),
                                        [label](const TreeItem& c) { return c.label == label; });
        if (child == current->children.end()) {
            return false;
        }
        current = &*child;
    }
    found = current;
    return true;
}

// Joins labels for failure messages, e.g. {"A", "B"} gives "A / B".
std::string JoinPath(std::initializer_list<std::string_view> path)
{
    std::string joined;
    for (std::string_view label : path) {
        joined += (joined.empty() ? "" : " / ") + std::string(label);
    }
    return joined;
}

// Depth-first read: the synthetic root (null handle) asks for TVGN_ROOT, any other item for its
// first child, and siblings follow through TVGN_NEXT, so children keep display order.
void ReadChildren(HWND tree, const RemoteBuffer& buffer, TreeItem& parent)
{
    auto item = reinterpret_cast<HTREEITEM>(
        Send(tree, TVM_GETNEXTITEM, parent.handle == nullptr ? TVGN_ROOT : TVGN_CHILD,
             reinterpret_cast<LPARAM>(parent.handle)));
    while (item != nullptr) {
        TVITEMW query{};
        query.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_STATE | TVIF_IMAGE;
        query.hItem = item;
        query.stateMask = TVIS_SELECTED | TVIS_EXPANDED | TVIS_DROPHILITED;
        query.pszText = buffer.At<wchar_t>(kTextOffset);
        query.cchTextMax = kTextCharacters;
        // One remote buffer serves every item; the query is rewritten before each TVM_GETITEMW
        // since the previous answer overwrote it.
        buffer.Put(query);
        if (!Send(tree, TVM_GETITEMW, 0, buffer.Address())) {
            throw Failure("cannot read an item of " + Describe(tree));
        }
        const TVITEMW answer = buffer.Get<TVITEMW>();
        // This reference stays valid through the recursive call below, which only grows
        // child.children and never parent.children.
        TreeItem& child = parent.children.emplace_back();
        child.handle = item;
        child.label = buffer.GetText(kTextOffset, kTextCharacters);
        child.selected = (answer.state & TVIS_SELECTED) != 0;
        child.expanded = (answer.state & TVIS_EXPANDED) != 0;
        child.dropHighlighted = (answer.state & TVIS_DROPHILITED) != 0;
        child.image = answer.iImage;
        // Descendants are read before the next sibling, so Read returns a full nested copy of the
        // tree.
        ReadChildren(tree, buffer, child);
        item = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    }
}

// Pre-order search: each label is pushed before testing and popped when its subtree holds no
// selection, so on success path ends with the selected item's own label, and it stays empty when
// nothing is selected.
bool FindSelected(const TreeItem& item, std::vector<std::string>& path)
{
    for (const TreeItem& child : item.children) {
        path.push_back(child.label);
        if (child.selected || FindSelected(child, path)) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

}  // namespace

// ------------------------------------------------------------------ tree view

const TreeItem* TreeItem::Find(std::initializer_list<std::string_view> path) const
{
    const TreeItem* found = nullptr;
    return PathMatches(*this, path, found) ? found : nullptr;
}

std::vector<std::string> TreeItem::ChildLabels() const
{
    std::vector<std::string> labels;
    for (const TreeItem& child : children) {
        labels.push_back(child.label);
    }
    return labels;
}

// Every call re-reads the whole tree; the returned root has a null handle and empty label, and its
// children are the top-level items.
TreeItem TreeView::Read() const
{
    RemoteBuffer buffer(window_.Handle(), kBufferSize);
    TreeItem root;
    ReadChildren(window_.Handle(), buffer, root);
    return root;
}

TreeItem TreeView::Item(std::initializer_list<std::string_view> path) const
{
    const TreeItem root = Read();
    const TreeItem* found = root.Find(path);
    if (found == nullptr) {
        throw Failure("no tree item " + JoinPath(path) + " in " + Describe(window_.Handle()));
    }
    // The item is copied out because root, and every pointer into it, ends with this call.
    return *found;
}

std::vector<std::string> TreeView::SelectedPath() const
{
    std::vector<std::string> path;
    FindSelected(Read(), path);
    return path;
}

RECT TreeView::ItemRect(HTREEITEM item) const
{
    RECT input{};
    // TVM_GETITEMRECT takes the HTREEITEM in the first bytes of the RECT, and wParam TRUE asks for
    // the rectangle of the item's text only.
    std::memcpy(&input, &item, sizeof(item));
    return RemoteRect(window_.Handle(), TVM_GETITEMRECT, TRUE, input);
}

POINT TreeView::ItemPoint(std::initializer_list<std::string_view> path) const
{
    const TreeItem item = Item(path);
    // Scrolls and expands the item into view first, otherwise its rectangle could lie outside the
    // client area.
    EnsureVisible(item.handle);
    const RECT rect = ItemRect(item.handle);
    // The centre in screen coordinates, e.g. a rectangle 10,20,110,40 gives (60, 30).
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void TreeView::EnsureVisible(HTREEITEM item) const
{
    Send(window_.Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
}

// ------------------------------------------------------------------ list view

std::vector<std::string> ListView::ColumnCaptions() const
{
    const auto header = reinterpret_cast<HWND>(Send(window_.Handle(), LVM_GETHEADER, 0, 0));
    // Columns are counted on the header control; a list view without a header has zero columns and
    // gives an empty list.
    const LRESULT count = header == nullptr ? 0 : Send(header, HDM_GETITEMCOUNT, 0, 0);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    return RemoteTexts(window_.Handle(), count, LVM_GETCOLUMNW, column);
}

std::vector<std::vector<std::string>> ListView::Rows() const
{
    // At least one column is read so that a list without a header still gives each row its item
    // text from subitem 0.
    const int columns = std::max<int>(static_cast<int>(ColumnCaptions().size()), 1);
    const LRESULT count = Send(window_.Handle(), LVM_GETITEMCOUNT, 0, 0);
    std::vector<std::vector<std::string>> rows(static_cast<size_t>(count));
    // One RemoteTexts pass per column reads that cell of every row and appends it to each row;
    // e.g. 3 rows with 2 columns take two passes and give rows of two cells.
    for (int column = 0; column < columns; ++column) {
        LVITEMW cell{};
        cell.iSubItem = column;
        const std::vector<std::string> cells = RemoteTexts(window_.Handle(), count, LVM_GETITEMTEXTW, cell);
        for (size_t row = 0; row < rows.size(); ++row) {
            rows[row].push_back(cells[row]);
        }
    }
    return rows;
}

std::vector<int> ListView::SelectedRows() const
{
    std::vector<int> selected;
    const LRESULT count = Send(window_.Handle(), LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        // LVM_GETITEMSTATE returns only the bits named in lParam, so the result is tested against
        // LVIS_SELECTED; indices come out ascending.
        if (Send(window_.Handle(), LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) {
            selected.push_back(static_cast<int>(row));
        }
    }
    return selected;
}

RECT ListView::RowRect(int row) const
{
    // LVM_GETITEMRECT reads the part wanted from the RECT's left field; LVIR_BOUNDS asks for the
    // whole row.
    return RemoteRect(window_.Handle(), LVM_GETITEMRECT, row, RECT{LVIR_BOUNDS, 0, 0, 0});
}

// ------------------------------------------------------------------ tab control

std::vector<std::string> TabControl::Captions() const
{
    const LRESULT count = Send(window_.Handle(), TCM_GETITEMCOUNT, 0, 0);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    return RemoteTexts(window_.Handle(), count, TCM_GETITEMW, item);
}

int TabControl::Selected() const
{
    // TCM_GETCURSEL gives -1 when no tab is selected.
    return static_cast<int>(Send(window_.Handle(), TCM_GETCURSEL, 0, 0));
}

RECT TabControl::TabRect(int index) const
{
    return RemoteRect(window_.Handle(), TCM_GETITEMRECT, index);
}

// ------------------------------------------------------------------ toolbar

std::vector<ToolbarButton> Toolbar::Buttons() const
{
    const LRESULT count = Send(window_.Handle(), TB_BUTTONCOUNT, 0, 0);
    // The buffer holds one TBBUTTON and is refilled for each index in turn.
    RemoteBuffer buffer(window_.Handle(), sizeof(TBBUTTON));
    std::vector<ToolbarButton> buttons;
    for (LRESULT i = 0; i < count; ++i) {
        if (!Send(window_.Handle(), TB_GETBUTTON, i, buffer.Address())) {
            throw Failure("cannot read a button of " + Describe(window_.Handle()));
        }
        const TBBUTTON button = buffer.Get<TBBUTTON>();
        buttons.push_back({button.idCommand, button.fsState, button.fsStyle});
    }
    return buttons;
}

ToolbarButton Toolbar::Button(int id) const
{
    for (const ToolbarButton& button : Buttons()) {
        // Separators are skipped even when their command id equals id; the first other match wins.
        if (button.id == id && !button.Separator()) {
            return button;
        }
    }
    throw Failure("no button " + std::to_string(id) + " in " + Describe(window_.Handle()));
}

RECT Toolbar::ButtonRect(int id) const
{
    // TB_GETRECT takes a command id, not an index, and returns zero when no button has it, which
    // RemoteRect turns into a failure.
    return RemoteRect(window_.Handle(), TB_GETRECT, id);
}

}  // namespace RkDriver
