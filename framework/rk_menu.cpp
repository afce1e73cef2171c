/*
 * Implements menus and menu items on top of the platform's MENUITEMINFO and MENUINFO calls,
 * turning each failed call into a thrown error carrying the last error code. RkMenuItem addresses
 * an item by menu handle and position, reading or writing only the fields its mask names. RkMenu
 * keeps its handle in a shared State, so the last copy destroys an owned menu, and attaching a
 * sub-menu hands its destruction to the parent. RkSubMenuCommandMaker walks an element tree
 * recursively into nested popups.
 */
#include "rk_menu.h"

#include "rk_dispatch.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"
#include "rk_window.h"

namespace {
constexpr const char* kRkModule = "rk_menu";
}

// ---------------------------------------------------------------- RkMenuItem

MENUITEMINFOW RkMenuItem::Read(UINT mask) const
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = mask;
    if (!::GetMenuItemInfoW(menu_, static_cast<UINT>(position_), TRUE, &info)) {
        RK_THROW_LAST_ERROR("::GetMenuItemInfo");
    }
    return info;
}

void RkMenuItem::Write(MENUITEMINFOW info) const
{
    // Setting cbSize here lets callers pass a zero-initialised struct with only fMask and their
    // own fields set.
    info.cbSize = sizeof(info);
    if (!::SetMenuItemInfoW(menu_, static_cast<UINT>(position_), TRUE, &info)) {
        RK_THROW_LAST_ERROR("::SetMenuItemInfo");
    }
}

UINT RkMenuItem::GetState() const
{
    return Read(MIIM_STATE).fState;
}

void RkMenuItem::SetState(UINT state) const
{
    // Only MIIM_STATE is written, so text, id and data stay as they are, but fState replaces the
    // whole state value.
    MENUITEMINFOW info{};
    info.fMask = MIIM_STATE;
    info.fState = state;
    Write(info);
}

bool RkMenuItem::IsEnabled() const
{
    return (GetState() & MFS_DISABLED) == 0;
}

void RkMenuItem::SetEnabled(bool enabled) const
{
    SetState(enabled ? 0 : MFS_DISABLED);
}

bool RkMenuItem::IsChecked() const
{
    return (GetState() & MFS_CHECKED) != 0;
}

void RkMenuItem::SetChecked(bool checked) const
{
    SetState(checked ? MFS_CHECKED : 0);
}

bool RkMenuItem::IsHighlighted() const
{
    return (GetState() & MFS_HILITE) != 0;
}

void RkMenuItem::SetHighlighted(bool highlighted) const
{
    SetState(highlighted ? MFS_HILITE : 0);
}

std::string RkMenuItem::GetText() const
{
    MENUITEMINFOW info = Read(MIIM_STRING);
    // Text is read in two passes. The first call gave the length without the terminator, e.g. 4
    // for "Open", so the buffer gets 5 characters. After the second call cch holds the characters
    // copied, 4, and the resize drops the terminator.
    std::wstring buffer(info.cch + 1, L'\0');
    info.fMask = MIIM_STRING;
    info.dwTypeData = buffer.data();
    info.cch = static_cast<UINT>(buffer.size());
    if (!::GetMenuItemInfoW(menu_, static_cast<UINT>(position_), TRUE, &info)) {
        RK_THROW_LAST_ERROR("::GetMenuItemInfo");
    }
    buffer.resize(info.cch);
    return RkFromWide(buffer);
}

void RkMenuItem::SetText(std::string_view text) const
{
    std::wstring wide = RkToWide(text);
    MENUITEMINFOW info{};
    info.fMask = MIIM_STRING;
    // dwTypeData points into wide, which stays alive until Write returns.
    info.dwTypeData = wide.data();
    Write(info);
}

UINT RkMenuItem::GetCommandId() const
{
    return Read(MIIM_ID).wID;
}

void RkMenuItem::SetCommandId(UINT id) const
{
    MENUITEMINFOW info{};
    info.fMask = MIIM_ID;
    info.wID = id;
    Write(info);
}

ULONG_PTR RkMenuItem::GetData() const
{
    return Read(MIIM_DATA).dwItemData;
}

void RkMenuItem::SetData(ULONG_PTR data) const
{
    MENUITEMINFOW info{};
    info.fMask = MIIM_DATA;
    info.dwItemData = data;
    Write(info);
}

void RkMenuItem::SetBitmap(HBITMAP bitmap) const
{
    MENUITEMINFOW info{};
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = bitmap;
    Write(info);
}

void RkMenuItem::CheckAsRadio() const
{
    // A temporary non-owning wrapper is used, so the handle survives when it goes out of scope.
    // The range 0 to -1 covers the whole menu.
    RkMenu::Wrap(menu_, false).CheckRadio(position_, 0, -1);
}

HMENU RkMenuItem::GetSubMenu() const
{
    return Read(MIIM_SUBMENU).hSubMenu;
}

// ---------------------------------------------------------------- RkMenu

RkMenu::State::~State()
{
    // Only owned handles are destroyed. Wrapped menus, and sub-menus attached to a parent, are
    // left alone.
    if (owned) {
        ::DestroyMenu(menu);
    }
}

RkMenu::RkMenu(HMENU menu, bool owned) : state_(std::make_shared<State>(menu, owned)) {}

RkMenu RkMenu::Wrap(HMENU menu, bool owned)
{
    return RkMenu(menu, owned);
}

RkMenu RkMenu::CreateMenuBar()
{
    HMENU menu = ::CreateMenu();
    if (menu == nullptr) {
        RK_THROW_LAST_ERROR("::CreateMenu");
    }
    // The menu is wrapped as owned before its style is set, so if SetNotifyByPosition throws, the
    // new menu is destroyed along with created.
    RkMenu created(menu, true);
    created.SetNotifyByPosition(true);
    return created;
}

RkMenu RkMenu::CreatePopup()
{
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr) {
        RK_THROW_LAST_ERROR("::CreatePopupMenu");
    }
    RkMenu created(menu, true);
    created.SetCheckOrBitmap(true);
    return created;
}

RkMenu RkMenu::CreateCommandPopup()
{
    RkMenu created = CreatePopup();
    created.SetNotifyByPosition(true);
    return created;
}

int RkMenu::GetItemCount() const
{
    const int count = ::GetMenuItemCount(GetHandle());
    if (count < 0) {
        RK_THROW_LAST_ERROR("::GetMenuItemCount");
    }
    return count;
}

RkMenuItem RkMenu::Insert(int position, MENUITEMINFOW info) const
{
    info.cbSize = sizeof(info);
    // TRUE means position is an index, not a command id.
    if (!::InsertMenuItemW(GetHandle(), static_cast<UINT>(position), TRUE, &info)) {
        RK_THROW_LAST_ERROR("::InsertMenuItem");
    }
    // The returned item refers to a position, not to the new item itself. Inserting before it
    // later shifts what it names.
    return GetItem(position);
}

RkMenuItem RkMenu::AppendItem(std::string_view text, UINT id) const
{
    // Inserting at the current count appends: with 3 items, the new one goes to position 3.
    return InsertItem(GetItemCount(), text, id);
}

RkMenuItem RkMenu::InsertItem(int position, std::string_view text, UINT id) const
{
    std::wstring wide = RkToWide(text);
    MENUITEMINFOW info{};
    info.fMask = MIIM_ID | MIIM_STRING;
    info.wID = id;
    info.dwTypeData = wide.data();
    return Insert(position, info);
}

RkMenuItem RkMenu::AppendSubMenu(std::string_view label, const RkMenu& subMenu) const
{
    return InsertSubMenu(GetItemCount(), label, subMenu);
}

RkMenuItem RkMenu::InsertSubMenu(int position, std::string_view label, const RkMenu& subMenu) const
{
    std::wstring wide = RkToWide(label);
    MENUITEMINFOW info{};
    info.fMask = MIIM_SUBMENU | MIIM_STRING;
    info.hSubMenu = subMenu.GetHandle();
    info.dwTypeData = wide.data();
    const RkMenuItem item = Insert(position, info);
    // Ownership is dropped only after the insert succeeded; on failure the sub-menu's copies still
    // destroy it. The flag lives in the shared State, so every copy of subMenu sees the change.
    subMenu.state_->owned = false;
    return item;
}

RkMenuItem RkMenu::AppendSeparator() const
{
    return InsertSeparator(GetItemCount());
}

RkMenuItem RkMenu::InsertSeparator(int position) const
{
    MENUITEMINFOW info{};
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_SEPARATOR;
    return Insert(position, info);
}

void RkMenu::Delete(int position) const
{
    // Deletes by position; DeleteMenu also destroys a sub-menu that the item opens.
    if (!::DeleteMenu(GetHandle(), static_cast<UINT>(position), MF_BYPOSITION)) {
        RK_THROW_LAST_ERROR("DeleteMenu");
    }
}

void RkMenu::DeleteAll() const
{
    // Deletes position 0 until the menu is empty. The count is read anew on each pass because
    // every deletion shifts the rest down.
    while (GetItemCount() > 0) {
        Delete(0);
    }
}

void RkMenu::CheckRadio(int position, int first, int last) const
{
    // -1 stands for the last item: with 5 items the range becomes 0..4.
    const int end = last == -1 ? GetItemCount() - 1 : last;
    if (!::CheckMenuRadioItem(GetHandle(), static_cast<UINT>(first), static_cast<UINT>(end),
                              static_cast<UINT>(position), MF_BYPOSITION)) {
        RK_THROW_LAST_ERROR("::CheckMenuRadioItem");
    }
}

DWORD RkMenu::GetStyle() const
{
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    if (!::GetMenuInfo(GetHandle(), &info)) {
        RK_THROW_LAST_ERROR("::GetMenuInfo");
    }
    return info.dwStyle;
}

void RkMenu::SetStyle(DWORD style, bool on) const
{
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    // A read-modify-write, so other style bits are kept. For example, turning on MNS_CHECKORBMP
    // keeps MNS_NOTIFYBYPOS.
    info.dwStyle = on ? GetStyle() | style : GetStyle() & ~style;
    if (!::SetMenuInfo(GetHandle(), &info)) {
        RK_THROW_LAST_ERROR("::SetMenuInfo");
    }
}

void RkMenu::TrackPopup(const RkWindow& owner, int x, int y) const
{
    // A menu closed without a choice also gives FALSE; only a fresh error
    // code tells a failure.
    ::SetLastError(0);
    const BOOL tracked = ::TrackPopupMenuEx(GetHandle(), TPM_LEFTBUTTON, x, y, owner.GetHandle(), nullptr);
    // Read straight after tracking so that no later call replaces it.
    const DWORD error = ::GetLastError();
    // The menu's loop sends the owner its messages (WM_INITMENUPOPUP, ...).
    RkLetKeptExceptionOut();
    if (!tracked && error != 0) {
        RK_THROW_LAST_ERROR("::TrackPopupMenuEx");
    }
}

void RkMenu::TrackPopupAtClient(const RkWindow& owner, int x, int y) const
{
    POINT point{x, y};
    // Converts the owner's client coordinates to screen coordinates, which TrackPopup takes.
    if (!::ClientToScreen(owner.GetHandle(), &point)) {
        RK_THROW_LAST_ERROR("::ClientToScreen");
    }
    TrackPopup(owner, point.x, point.y);
}

// ---------------------------------------------------------------- RkSubMenuCommandMaker

RkSubMenuCommand RkSubMenuCommandMaker::Make() const
{
    return Build(elements_);
}

RkSubMenuCommand RkSubMenuCommandMaker::Build(const std::vector<std::shared_ptr<Element>>& elements) const
{
    // Each menu in the tree is created owned. Sub-menus lose ownership when appended to their
    // parent, so only the top menu held by the returned command destroys the tree.
    RkSubMenuCommand command(RkMenu::CreatePopup());
    const RkMenu& menu = command.GetMenu();
    menu.SetNotifyByPosition(true);
    if (onCreated_) {
        onCreated_(command);
    }
    for (const std::shared_ptr<Element>& element : elements) {
        if (const auto* subMenu = dynamic_cast<const SubMenu*>(element.get())) {
            // The child is built entirely, including its own onCreated_ call and items, before it
            // is appended here.
            const RkSubMenuCommand child = Build(subMenu->GetChildren());
            menu.AppendSubMenu(subMenu->GetLabel(), child.GetMenu());
        } else if (dynamic_cast<const Separator*>(element.get()) != nullptr) {
            menu.AppendSeparator();
        } else if (auto* item = dynamic_cast<Item*>(element.get())) {
            // Items get command id 0. OnInserted receives the new item, whose position is what
            // WM_MENUCOMMAND reports for it.
            item->OnInserted(menu.AppendItem(item->GetName(), 0));
        } else {
            // Any element of another type is treated as an internal error.
            throw RkInternalException(RK_HERE);
        }
    }
    return command;
}
