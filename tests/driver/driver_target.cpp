// rk_driver_target: the program that the driver's own tests drive. One
// window with what the real program has: a menu bar with submenus and
// disabled items, accelerators, a toolbar, an edit, a combo box, a list box,
// a tree view with nested items (a drag source and an OLE drop target), a
// list view, a tab control, a button that asks with a message box, and a
// pad that reports the mouse and the keys. What it receives goes to a log.
//
//   rk_driver_target.exe --log <file> [--title <text>] [--drag-file <path>] [--drag-ansi] [--refuse-close]
//
// The settings file beside it (its path with the extension "ini") may give
// [Target] Title; at close it gets [Target] Closed=1 and LastTab. The list
// box shows the lines of "default.nmp" beside it. Log lines (CP932):
//   command <id>          a menu item, accelerator or toolbar button
//   answer <id>           the button of the message box
//   select <label>        tree selection;  open <label>  tree double-click
//   move <label> -> <label>   a tree item dropped onto another
//   drag <effect>         the end of a drag from the tree
//   tab <i>, combo <text>, list <i>, row <i>
//   click x y, dblclick x y, rclick x y   on the pad (client coordinates)
//   key <virtual key> [C][A][S]           a key pressed on the pad
//   char <text>           a character typed on the pad

#include "rk_com_object.h"
#include "rk_wide_text.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

// Menu and toolbar command ids below 1000 go through OnCommand; the tree, toolbar and tab ids pick
// out notifications; the 10001-based ids name the controls a driver reaches by id.
enum Id : int {
    kOpen = 100, kSave = 101, kNone = 102, kExit = 103,
    kDeep = 202, kCheck = 203, kEnable = 204, kCompile = 205, kShallow = 206, kClean = 207,
    kContextOpen = 300, kContextRename = 301, kContextSend = 302,
    kTree = 3000, kToolbar = 3001, kTab = 3002,
    kEdit = 10001, kCombo = 10002, kList = 10003, kListView = 10004, kAskButton = 10005, kPad = 10006,
};

// Defaults used when neither the settings file nor the command line gives a value.
struct Options {
    std::wstring log;
    std::wstring title = L"ドライバ試験";
    std::wstring dragFile;
    bool dragAnsi = false;
    bool refuseClose = false;
} options;

// Shared by the window procedure, the notifications and the drop target; draggedItem is set only
// while DragFromTree runs.
HWND mainWindow, tree, toolbar, tab;
HMENU menuBar, contextMenu;
HTREEITEM draggedItem;
UINT treeItemFormat;

// Without --log nothing is written; a file that fails to open drops the line silently.
void Log(const std::string& line)
{
    if (options.log.empty()) {
        return;
    }
    // Opened and closed for each line with shared access, so a reader in another process sees each
    // line once the call returns.
    HANDLE file = ::CreateFileW(options.log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::wstring BesideProgram(const std::wstring& name)
{
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // Keeps the folder with its trailing backslash; with no backslash, npos + 1 wraps to 0 and the
    // name stands alone.
    return folder.substr(0, folder.rfind(L'\\') + 1) + name;
}

std::wstring SettingsPath()
{
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring settings = path;
    // Replaces everything from the last dot, e.g. C:\t\rk_driver_target.exe gives
    // C:\t\rk_driver_target.ini.
    return settings.substr(0, settings.rfind(L'.')) + L".ini";
}

std::string TreeLabel(HTREEITEM item)
{
    // Labels longer than 255 characters come back cut short.
    wchar_t text[256] = {};
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = 256;
    TreeView_GetItem(tree, &query);
    return RkFromWide(text);
}

// ------------------------------------------------------------------ drag and drop

// The file-drop block with one path, wide or ANSI (code page 932).
HGLOBAL FileDropBlock(const std::wstring& path, bool ansi)
{
    const std::string narrow = RkFromWide(path);
    // Two extra units, one ending the single path and one ending the list, both zero from
    // GMEM_ZEROINIT; a 10-byte ANSI path needs 12 bytes after the header.
    const size_t bytes = ansi ? narrow.size() + 2 : (path.size() + 2) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    auto* header = static_cast<DROPFILES*>(::GlobalLock(block));
    // The path begins right after the DROPFILES header.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = !ansi;
    char* files = reinterpret_cast<char*>(header + 1);
    if (ansi) {
        memcpy(files, narrow.data(), narrow.size());
    } else {
        memcpy(files, path.data(), path.size() * sizeof(wchar_t));
    }
    ::GlobalUnlock(block);
    return block;
}

// Always offers the tree-item marker, and CF_HDROP only when --drag-file names a path.
class DataObject : public RkComObject<IDataObject> {
public:
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK) {
            return DV_E_FORMATETC;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->pUnkForRelease = nullptr;
        // The marker format gets a one-byte block; the drop target only asks whether the format is
        // there.
        medium->hGlobal = format->cfFormat == CF_HDROP ? FileDropBlock(options.dragFile, options.dragAnsi)
                                                       : ::GlobalAlloc(GMEM_MOVEABLE, 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        const bool offered = format->cfFormat == treeItemFormat || (format->cfFormat == CF_HDROP && !options.dragFile.empty());
        return offered && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override
    {
        if (direction != DATADIR_GET) {
            return E_NOTIMPL;
        }
        FORMATETC offered[2] = {{static_cast<CLIPFORMAT>(treeItemFormat), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                                {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}};
        // With no drag file, a count of 1 leaves out the CF_HDROP entry, which is second.
        return ::SHCreateStdEnumFmtEtc(options.dragFile.empty() ? 1 : 2, offered, formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

class DropSource : public RkComObject<IDropSource> {
public:
    // Escape cancels, and releasing the left button drops.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        if (escape) {
            return DRAGDROP_S_CANCEL;
        }
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Moves a dragged leaf item to the end of the item it is dropped onto.
class TreeDropTarget : public RkComObject<IDropTarget> {
public:
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) override
    {
        FORMATETC marker{static_cast<CLIPFORMAT>(treeItemFormat), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // Accepts only while this program's own drag is running: the marker is offered and
        // draggedItem is set.
        accepts_ = data->QueryGetData(&marker) == S_OK && draggedItem != nullptr;
        // Entering takes the same path as moving, so the effect and the highlight are set at once.
        return DragOver(0, point, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override
    {
        *effect = accepts_ ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
        if (accepts_) {
            TreeView_SelectDropTarget(tree, ItemAt(point));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        TreeView_SelectDropTarget(tree, nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL point, DWORD* effect) override
    {
        TreeView_SelectDropTarget(tree, nullptr);
        const HTREEITEM target = ItemAt(point);
        *effect = DROPEFFECT_NONE;
        // Nothing moves without an item under the point, onto itself, or when the dragged item has
        // children.
        if (!accepts_ || target == nullptr || target == draggedItem || TreeView_GetChild(tree, draggedItem) != nullptr) {
            return S_OK;
        }
        const std::string label = TreeLabel(draggedItem);
        Log("move " + label + " -> " + TreeLabel(target));
        const std::wstring text = RkToWide(label);
        TVINSERTSTRUCTW insert{};
        insert.hParent = target;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<wchar_t*>(text.c_str());
        // The tree view has no move, so a copy of the label is inserted under the target and the
        // original is deleted; the check above ensures that no children are lost.
        TreeView_InsertItem(tree, &insert);
        TreeView_DeleteItem(tree, draggedItem);
        // The target is expanded so that the moved item shows.
        TreeView_Expand(tree, target, TVE_EXPAND);
        *effect = DROPEFFECT_MOVE;
        return S_OK;
    }

private:
    static HTREEITEM ItemAt(POINTL point)
    {
        TVHITTESTINFO hit{};
        hit.pt = {point.x, point.y};
        ::ScreenToClient(tree, &hit.pt);
        return TreeView_HitTest(tree, &hit);
    }

    // Set on each DragEnter and kept through DragOver and Drop.
    bool accepts_ = false;
};

void DragFromTree(HTREEITEM item)
{
    draggedItem = item;
    auto* data = new DataObject;
    auto* source = new DropSource;
    DWORD effect = DROPEFFECT_NONE;
    // DoDragDrop runs its own loop until the drop or cancel; a drop onto this tree reaches
    // TreeDropTarget meanwhile.
    const HRESULT result = ::DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    // E.g. "drag drop 2" after a move onto another item and "drag cancel 0" after Escape.
    Log("drag " + std::string(result == DRAGDROP_S_DROP ? "drop " : "cancel ") + std::to_string(effect));
    source->Release();
    data->Release();
    // Cleared so that a later drag from elsewhere is refused.
    draggedItem = nullptr;
}

// ------------------------------------------------------------------ the window

HMENU MakeMenus()
{
    HMENU file = ::CreatePopupMenu();
    ::AppendMenuW(file, MF_STRING, kOpen, L"開く(&O)...\tCtrl+O");
    ::AppendMenuW(file, MF_STRING | MF_GRAYED, kSave, L"保存(&S)\tCtrl+S");
    ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    HMENU history = ::CreatePopupMenu();
    ::AppendMenuW(history, MF_STRING | MF_GRAYED, kNone, L"(なし)");
    ::AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(history), L"履歴(&H)");
    ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(file, MF_STRING, kExit, L"終了(&X)");

    HMENU edit = ::CreatePopupMenu();
    ::AppendMenuW(edit, MF_STRING, kEnable, L"有効にする(&N)");
    ::AppendMenuW(edit, MF_STRING, kCheck, L"チェック(&C)");
    ::AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    HMENU more = ::CreatePopupMenu();
    ::AppendMenuW(more, MF_STRING, kDeep, L"深い項目(&D)");
    // Nested so that the deep item sits three menus down: Edit, then Details, then More.
    HMENU details = ::CreatePopupMenu();
    ::AppendMenuW(details, MF_STRING, kShallow, L"浅い項目(&S)");
    ::AppendMenuW(details, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"さらに(&M)");
    ::AppendMenuW(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(details), L"詳細(&A)");

    // Two items share a mnemonic, as in the real program's build menu.
    HMENU build = ::CreatePopupMenu();
    ::AppendMenuW(build, MF_STRING, kCompile, L"コンパイル(&C)\bF5");
    ::AppendMenuW(build, MF_STRING, kClean, L"クリーン(&C)\bF8");

    HMENU bar = ::CreateMenu();
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"ファイル(&F)");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"編集(&E)");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(build), L"ビルド(&B)");
    return bar;
}

HMENU MakeContextMenu()
{
    HMENU send = ::CreatePopupMenu();
    ::AppendMenuW(send, MF_STRING, kContextSend, L"外部(&E)");
    // Shown on a right click in the tree; its commands reach OnCommand as menu commands.
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, kContextOpen, L"開く(&O)");
    ::AppendMenuW(menu, MF_STRING | MF_GRAYED, kContextRename, L"名前の変更(&R)");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(send), L"送る(&S)");
    return menu;
}

HWND Child(const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT r, DWORD exStyle = 0)
{
    // r holds x, y, width and height, not corners; every control is a child of mainWindow, which
    // must already exist.
    return ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right, r.bottom,
                             mainWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

HTREEITEM AddTreeItem(HTREEITEM parent, const wchar_t* label)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(label);
    return TreeView_InsertItem(tree, &insert);
}

void MakeToolbar()
{
    // Created with no size; TB_AUTOSIZE fits it along the top.
    toolbar = Child(TOOLBARCLASSNAMEW, L"", TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, kToolbar, {0, 0, 0, 0});
    ::SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(toolbar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    // Save starts disabled as in the menu; the compile button is a check button that starts
    // checked and sends kCompile.
    TBBUTTON buttons[] = {
        {STD_FILEOPEN, kOpen, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_FILESAVE, kSave, 0, BTNS_BUTTON, {}, 0, 0},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {STD_PROPERTIES, kCompile, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, {}, 0, 0},
    };
    ::SendMessageW(toolbar, TB_ADDBUTTONSW, 4, reinterpret_cast<LPARAM>(buttons));
    ::SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
}

void MakeTree()
{
    tree = Child(WC_TREEVIEWW, L"", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, kTree,
                 {10, 40, 220, 300}, WS_EX_CLIENTEDGE);
    HTREEITEM root = AddTreeItem(TVI_ROOT, L"プロジェクト");
    HTREEITEM sources = AddTreeItem(root, L"ソース");
    AddTreeItem(sources, L"main.c");
    AddTreeItem(sources, L"表示.c");
    HTREEITEM headers = AddTreeItem(root, L"ヘッダ");
    AddTreeItem(headers, L"main.h");
    AddTreeItem(root, L"readme.txt");
    TreeView_Expand(tree, root, TVE_EXPAND);
    TreeView_Expand(tree, sources, TVE_EXPAND);
    // Created once and never released; RegisterDragDrop needs OLE, which wWinMain initializes
    // before building the controls.
    static TreeDropTarget* target = new TreeDropTarget;
    ::RegisterDragDrop(tree, target);
}

void MakeListView()
{
    HWND list = Child(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SHOWSELALWAYS, kListView, {240, 40, 330, 140}, WS_EX_CLIENTEDGE);
    const wchar_t* columns[] = {L"名前", L"サイズ"};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 120;
        column.pszText = const_cast<wchar_t*>(columns[i]);
        ListView_InsertColumn(list, i, &column);
    }
    const wchar_t* rows[][2] = {{L"main.c", L"120"}, {L"表示.c", L"45"}};
    for (int row = 0; row < 2; ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(rows[row][0]);
        ListView_InsertItem(list, &item);
        ListView_SetItemText(list, row, 1, const_cast<wchar_t*>(rows[row][1]));
    }
}

void MakeTabs()
{
    tab = Child(WC_TABCONTROLW, L"", 0, kTab, {240, 190, 330, 150});
    const wchar_t* captions[] = {L"コンパイル結果", L"実行ファイル出力", L"外部プログラム出力"};
    for (int i = 0; i < 3; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(captions[i]);
        TabCtrl_InsertItem(tab, i, &item);
    }
}

void FillListFromDefaultProject(HWND list)
{
    HANDLE file = ::CreateFileW(BesideProgram(L"default.nmp").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    // The whole file is read at once; a file that cannot be opened leaves the list empty.
    std::string bytes(::GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        // The last line may lack '\n', and a trailing '\r' is stripped; a file ending in a newline
        // adds no empty item.
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RkToWide(line).c_str()));
        start = end == std::string::npos ? bytes.size() : end + 1;
    }
}

void MakeControls()
{
    MakeToolbar();
    MakeTree();
    MakeListView();
    MakeTabs();
    Child(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, kEdit, {590, 40, 220, 24}, WS_EX_CLIENTEDGE);
    HWND combo = Child(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kCombo, {590, 74, 220, 200});
    for (const wchar_t* entry : {L"Debug", L"Release", L"デバッグ"}) {
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    FillListFromDefaultProject(Child(L"LISTBOX", L"", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, kList, {590, 110, 220, 100}));
    Child(L"BUTTON", L"確認(&K)", BS_PUSHBUTTON | WS_TABSTOP, kAskButton, {590, 220, 120, 28});
    // A control of the class that RegisterClasses registers, which must happen first.
    Child(L"RkDriverPad", L"", 0, kPad, {590, 260, 220, 120}, WS_EX_CLIENTEDGE);
    // After all the children exist, each direct child gets the GUI font.
    for (HWND control = ::GetWindow(mainWindow, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    }
}

// Keeps the menu item and the toolbar button in step.
void SetCommandEnabled(int id, bool enabled)
{
    ::EnableMenuItem(menuBar, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    ::SendMessageW(toolbar, TB_ENABLEBUTTON, id, enabled);
}

bool IsCommandEnabled(int id)
{
    const UINT state = ::GetMenuState(menuBar, id, MF_BYCOMMAND);
    // GetMenuState gives -1 for an id absent from the menu bar, such as the context menu's 300s,
    // and those count as enabled.
    return state == static_cast<UINT>(-1) || (state & MF_GRAYED) == 0;
}

void AskToSave()
{
    const int answer = ::MessageBoxW(mainWindow, L"保存しますか？", L"確認", MB_YESNOCANCEL | MB_ICONWARNING);
    // Logs the MessageBox result as a number, e.g. IDYES is 6.
    Log("answer " + std::to_string(answer));
}

void OnCommand(int id)
{
    // A disabled command ignores its accelerator too.
    if (!IsCommandEnabled(id)) {
        return;
    }
    Log("command " + std::to_string(id));
    switch (id) {
    case kExit:
        ::PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        break;
    case kEnable:
        SetCommandEnabled(kSave, true);
        break;
    case kCheck:
        ::CheckMenuItem(menuBar, kCheck, MF_BYCOMMAND | (::GetMenuState(menuBar, kCheck, MF_BYCOMMAND) & MF_CHECKED ? MF_UNCHECKED : MF_CHECKED));
        break;
    default:
        break;
    }
}

void OnControlCommand(int id, int code, HWND control)
{
    if (id == kCombo && code == CBN_SELCHANGE) {
        wchar_t text[256] = {};
        ::GetWindowTextW(control, text, 256);
        Log("combo " + RkFromWide(text));
    } else if (id == kList && code == LBN_SELCHANGE) {
        Log("list " + std::to_string(::SendMessageW(control, LB_GETCURSEL, 0, 0)));
    } else if (id == kAskButton && code == BN_CLICKED) {
        AskToSave();
    }
}

LRESULT OnNotify(const NMHDR& header)
{
    if (header.idFrom == kTree) {
        switch (header.code) {
        case TVN_SELCHANGEDW:
            // Logs the newly selected item's label.
            Log("select " + TreeLabel(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem));
            break;
        case TVN_BEGINDRAGW:
            // The drag starts inside the notification, and the procedure stays there until
            // DoDragDrop returns.
            DragFromTree(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem);
            break;
        case NM_DBLCLK:
            // A double click logs the selection, not the item under the cursor.
            if (HTREEITEM selected = TreeView_GetSelection(tree)) {
                Log("open " + TreeLabel(selected));
            }
            break;
        case NM_RCLICK: {
            TVHITTESTINFO hit{};
            ::GetCursorPos(&hit.pt);
            const POINT screen = hit.pt;
            ::ScreenToClient(tree, &hit.pt);
            // The item under the cursor is selected before the menu opens.
            if (HTREEITEM item = TreeView_HitTest(tree, &hit)) {
                TreeView_SelectItem(tree, item);
            }
            ::TrackPopupMenu(contextMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, mainWindow, nullptr);
            // Nonzero tells the tree that the right click is handled.
            return 1;
        }
        default:
            break;
        }
    } else if (header.idFrom == kTab && header.code == TCN_SELCHANGE) {
        Log("tab " + std::to_string(TabCtrl_GetCurSel(tab)));
    } else if (header.idFrom == kListView && header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only a change into the selected state is logged, so deselection and other changes are
        // not.
        if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED)) {
            Log("row " + std::to_string(change.iItem));
        }
    }
    return 0;
}

void SaveSettingsAtClose()
{
    const std::wstring settings = SettingsPath();
    ::WritePrivateProfileStringW(L"Target", L"Closed", L"1", settings.c_str());
    ::WritePrivateProfileStringW(L"Target", L"LastTab", std::to_wstring(TabCtrl_GetCurSel(tab)).c_str(), settings.c_str());
}

LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Menu and accelerator commands come with lParam 0 and toolbar buttons with the toolbar's
        // handle; both get OnCommand's enabled check.
        if (lParam == 0 || reinterpret_cast<HWND>(lParam) == toolbar) {
            OnCommand(LOWORD(wParam));
        } else {
            OnControlCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        }
        return 0;
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_SIZE:
        ::SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
        return 0;
    case WM_CLOSE:
        // With --refuse-close the window ignores WM_CLOSE and stays open.
        if (options.refuseClose) {
            return 0;
        }
        SaveSettingsAtClose();
        ::DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        ::RevokeDragDrop(tree);
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

std::string Modifiers()
{
    std::string modifiers;
    // A negative key state means the key was down, e.g. Ctrl and Shift give "CS".
    if (::GetKeyState(VK_CONTROL) < 0) {
        modifiers += 'C';
    }
    if (::GetKeyState(VK_MENU) < 0) {
        modifiers += 'A';
    }
    if (::GetKeyState(VK_SHIFT) < 0) {
        modifiers += 'S';
    }
    return modifiers;
}

std::string Point(LPARAM lParam)
{
    // Cast to short so that points left of or above the pad come out negative.
    return std::to_string(static_cast<short>(LOWORD(lParam))) + " " + std::to_string(static_cast<short>(HIWORD(lParam)));
}

LRESULT CALLBACK PadProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        ::SetFocus(window);
        Log("click " + Point(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        Log("dblclick " + Point(lParam));
        return 0;
    case WM_RBUTTONUP:
        Log("rclick " + Point(lParam));
        return 0;
    case WM_KEYDOWN:
        // E.g. "key 65 C" when Ctrl+A is pressed.
        Log("key " + std::to_string(wParam) + (Modifiers().empty() ? "" : " " + Modifiers()));
        return 0;
    case WM_CHAR:
        // One UTF-16 unit per message, so a surrogate pair is logged as two lines.
        Log("char " + RkFromWide(std::wstring(1, static_cast<wchar_t>(wParam))));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

void ReadOptions()
{
    const std::wstring settings = SettingsPath();
    wchar_t title[256] = {};
    // The settings file is read first, so --title on the command line wins over it.
    if (::GetPrivateProfileStringW(L"Target", L"Title", L"", title, 256, settings.c_str()) > 0) {
        options.title = title;
    }
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        const std::wstring option = arguments[i];
        // A value option given as the last argument is ignored, as is any unknown option.
        const bool hasValue = i + 1 < count;
        if (option == L"--log" && hasValue) {
            options.log = arguments[++i];
        } else if (option == L"--title" && hasValue) {
            options.title = arguments[++i];
        } else if (option == L"--drag-file" && hasValue) {
            options.dragFile = arguments[++i];
        } else if (option == L"--drag-ansi") {
            options.dragAnsi = true;
        } else if (option == L"--refuse-close") {
            options.refuseClose = true;
        }
    }
    ::LocalFree(arguments);
}

void RegisterClasses(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    // CS_DBLCLKS is what gives the pad its WM_LBUTTONDBLCLK; both classes share it.
    windowClass.style = CS_DBLCLKS;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpfnWndProc = MainProcedure;
    windowClass.lpszClassName = L"RkDriverTarget";
    ::RegisterClassW(&windowClass);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpfnWndProc = PadProcedure;
    windowClass.lpszClassName = L"RkDriverPad";
    ::RegisterClassW(&windowClass);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Options come first because the window title depends on them.
    ReadOptions();
    ::OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    // Registered before any drag; the same name gives the same format id in every process.
    treeItemFormat = ::RegisterClipboardFormatW(L"RK_DRIVER_TREE_ITEM");
    RegisterClasses(instance);

    menuBar = MakeMenus();
    contextMenu = MakeContextMenu();
    // The menu bar becomes the window's menu; mainWindow has to be set before MakeControls.
    mainWindow = ::CreateWindowExW(0, L"RkDriverTarget", options.title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 840, 460,
                                   nullptr, menuBar, instance, nullptr);
    MakeControls();
    ::ShowWindow(mainWindow, SW_SHOWNORMAL);

    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'O', kOpen}, {FCONTROL | FVIRTKEY, 'S', kSave},
                    {FVIRTKEY, VK_F5, kCompile}, {FVIRTKEY, VK_F8, kClean}};
    HACCEL accelerators = ::CreateAcceleratorTableW(keys, 4);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A translated accelerator arrives as WM_COMMAND with lParam 0, so OnCommand filters out a
        // disabled Save pressed as Ctrl+S.
        if (!::TranslateAcceleratorW(mainWindow, accelerators, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    ::DestroyAcceleratorTable(accelerators);
    ::DestroyMenu(contextMenu);
    ::OleUninitialize();
    // The exit code comes from WM_QUIT, 0 as posted in WM_DESTROY.
    return static_cast<int>(message.wParam);
}
