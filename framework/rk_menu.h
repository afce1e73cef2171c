#pragma once
// Menus deliver their commands by position: an owner panel receives
// WM_MENUCOMMAND with the menu handle and the item's position and routes it
// through its menu table, or, for menus without handlers, as WM_COMMAND with
// the item's id. RkMenu shares one handle between its copies; an owned menu
// is destroyed with its last copy.

#include "rk_sub_menu_command_maker_element.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class RkWindow;

class RkMenuItem {
public:
    RkMenuItem(HMENU menu, int position) : menu_(menu), position_(position) {}
    HMENU GetMenu() const { return menu_; }
    int GetPosition() const { return position_; }

    bool IsEnabled() const;
    // Writes the whole state: enabling clears a check mark.
    void SetEnabled(bool enabled) const;
    bool IsChecked() const;
    // Writes the whole state: checking clears the grey state.
    void SetChecked(bool checked) const;
    bool IsHighlighted() const;
    void SetHighlighted(bool highlighted) const;
    std::string GetText() const;
    void SetText(std::string_view text) const;
    UINT GetCommandId() const;
    void SetCommandId(UINT id) const;
    void SetBitmap(HBITMAP bitmap) const;
    // The application's own value kept with the item.
    ULONG_PTR GetData() const;
    void SetData(ULONG_PTR data) const;
    // A radio bullet on this item, cleared on the other items of its menu.
    void CheckAsRadio() const;
    // Wrapped without ownership; a null handle when the item has none.
    HMENU GetSubMenu() const;

private:
    MENUITEMINFOW Read(UINT mask) const;
    void Write(MENUITEMINFOW info) const;
    UINT GetState() const;
    void SetState(UINT state) const;

    HMENU menu_;
    int position_;
};

class RkMenu {
public:
    // CreateMenu with notify by position.
    static RkMenu CreateMenuBar();
    // CreatePopupMenu with check-or-bitmap.
    static RkMenu CreatePopup();
    // A popup with check-or-bitmap and notify by position.
    static RkMenu CreateCommandPopup();
    static RkMenu Wrap(HMENU menu, bool owned);

    HMENU GetHandle() const { return state_->menu; }

    int GetItemCount() const;
    RkMenuItem GetItem(int position) const { return RkMenuItem(GetHandle(), position); }
    RkMenuItem GetLastItem() const { return GetItem(GetItemCount() - 1); }

    RkMenuItem AppendItem(std::string_view text, UINT id) const;
    RkMenuItem InsertItem(int position, std::string_view text, UINT id) const;
    // The platform destroys the sub-menu with this menu: the sub-menu's
    // copies no longer own it.
    RkMenuItem AppendSubMenu(std::string_view label, const RkMenu& subMenu) const;
    RkMenuItem InsertSubMenu(int position, std::string_view label, const RkMenu& subMenu) const;
    RkMenuItem AppendSeparator() const;
    RkMenuItem InsertSeparator(int position) const;
    void Delete(int position) const;
    void DeleteAll() const;

    // Radio bullet on position within first..last (-1: the last item).
    void CheckRadio(int position, int first, int last) const;

    void SetNotifyByPosition(bool on) const { SetStyle(MNS_NOTIFYBYPOS, on); }
    void SetCheckOrBitmap(bool on) const { SetStyle(MNS_CHECKORBMP, on); }
    void SetNoCheck(bool on) const { SetStyle(MNS_NOCHECK, on); }
    DWORD GetStyle() const;

    // Shows the menu at screen coordinates; its commands go to the owner.
    void TrackPopup(const RkWindow& owner, int x, int y) const;
    void TrackPopupAtClient(const RkWindow& owner, int x, int y) const;

private:
    explicit RkMenu(HMENU menu, bool owned);
    RkMenuItem Insert(int position, MENUITEMINFOW info) const;
    void SetStyle(DWORD style, bool on) const;

    struct State {
        HMENU menu;
        bool owned;
        State(HMENU m, bool o) : menu(m), owned(o) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();
    };
    std::shared_ptr<State> state_;
};

// What building a menu tree yields: the popup menu, owned, shared by copies.
class RkSubMenuCommand {
public:
    explicit RkSubMenuCommand(RkMenu menu) : menu_(std::move(menu)) {}
    const RkMenu& GetMenu() const { return menu_; }

private:
    RkMenu menu_;
};

// Turns a tree of elements into a popup menu with notify by position.
class RkSubMenuCommandMaker : public RkSubMenuCommandMakerElements {
public:
    using OnCreated = std::function<void(RkSubMenuCommand&)>;

    std::vector<std::shared_ptr<Element>>& GetElements() { return elements_; }
    // Called for every menu made (the top menu and each sub-menu, top first),
    // before its items are inserted.
    void SetOnCreated(OnCreated onCreated) { onCreated_ = std::move(onCreated); }

    RkSubMenuCommand Make() const;

private:
    RkSubMenuCommand Build(const std::vector<std::shared_ptr<Element>>& elements) const;

    std::vector<std::shared_ptr<Element>> elements_;
    OnCreated onCreated_;
};
