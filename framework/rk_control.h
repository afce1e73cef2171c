#pragma once
// Standard controls: windows whose class, style and extended style are fixed
// at compile time, with operations that send the control's own messages.
// BasedOnRkWindow makes a control class from its style, extended style and
// class-name tag; RkWindowWithStyle derives a variant with extra style bits.

#include "rk_window.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct RkWindowClassName {
    struct Static { static constexpr const char* kName = "STATIC"; };
    struct Button { static constexpr const char* kName = "BUTTON"; };
    struct Edit { static constexpr const char* kName = "EDIT"; };
    struct ListBox { static constexpr const char* kName = "LISTBOX"; };
    struct ComboBox { static constexpr const char* kName = "COMBOBOX"; };
    struct ScrollBar { static constexpr const char* kName = "SCROLLBAR"; };
    struct TabControl { static constexpr const char* kName = "SysTabControl32"; };
    struct ListView { static constexpr const char* kName = "SysListView32"; };
    struct TreeView { static constexpr const char* kName = "SysTreeView32"; };
    struct ToolBar { static constexpr const char* kName = "ToolbarWindow32"; };
    struct StatusBar { static constexpr const char* kName = "msctls_statusbar32"; };
    struct TrackBar { static constexpr const char* kName = "msctls_trackbar32"; };
    struct ProgressBar { static constexpr const char* kName = "msctls_progress32"; };
};

template <DWORD Style, DWORD ExtendedStyle, class ClassNameTag>
class BasedOnRkWindow : public RkWindow {
public:
    DWORD GetStyle() const override { return Style; }
    DWORD GetExtendedStyle() const override { return ExtendedStyle; }
    const char* GetClassName() const override { return ClassNameTag::kName; }
};

template <class Base, DWORD ExtraStyle>
class RkWindowWithStyle : public Base {
public:
    using Base::Base;
    DWORD GetStyle() const override { return Base::GetStyle() | ExtraStyle; }
};

using RkStatic = BasedOnRkWindow<0, 0, RkWindowClassName::Static>;
using RkButton = BasedOnRkWindow<WS_TABSTOP, 0, RkWindowClassName::Button>;
using RkMultiLineButton = RkWindowWithStyle<RkButton, BS_MULTILINE>;

class RkButtonWithCheck : public BasedOnRkWindow<WS_TABSTOP, 0, RkWindowClassName::Button> {
public:
    // Any non-zero answer of the control counts as checked.
    bool IsChecked() const { return SendMessage(BM_GETCHECK) != 0; }
    void SetChecked(bool checked) const { SendMessage(BM_SETCHECK, checked ? 1 : 0); }
};
using RkCheckBox = RkWindowWithStyle<RkButtonWithCheck, BS_AUTOCHECKBOX>;

class RkEdit : public BasedOnRkWindow<WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, RkWindowClassName::Edit> {
public:
    void SetReadOnly(bool readOnly) const { SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    void LimitText(int length) const { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(length)); }
};
using RkReadOnlyEdit = RkWindowWithStyle<RkEdit, ES_READONLY>;
using RkNumberEdit = RkWindowWithStyle<RkEdit, ES_NUMBER>;
using RkOutputEdit = RkWindowWithStyle<RkEdit, WS_VSCROLL | WS_HSCROLL | ES_READONLY | ES_MULTILINE>;

class RkComboBox : public BasedOnRkWindow<WS_TABSTOP, WS_EX_CLIENTEDGE, RkWindowClassName::ComboBox> {
public:
    int GetCount() const;
    // In UTF-16 units, as the control counts.
    int GetTextLength(int index) const;
    // Empty for an index without item.
    std::string GetText(int index) const;
    int FindText(std::string_view text, int startIndex = -1) const;
    int AddText(std::string_view text) const;
    int InsertText(int index, std::string_view text) const;
    int Delete(int index) const;
    void Clear() const;
    int GetSelectedIndex() const;
    std::string GetSelectedText() const;
    int Select(int index) const;
    // The item whose text is exactly these bytes (case counts); none when
    // there is no such item.
    int SelectExactText(std::string_view text) const;
};
using RkDropDownList = RkWindowWithStyle<RkComboBox, CBS_DROPDOWNLIST>;
using RkScrollingDropDownList = RkWindowWithStyle<RkComboBox, WS_VSCROLL | CBS_DROPDOWNLIST>;
using RkEditableComboBox = RkWindowWithStyle<RkComboBox, WS_VSCROLL | CBS_DISABLENOSCROLL | CBS_DROPDOWN>;

// A drop-down list of values shown by their captions. The two tables know
// exactly the items added through Add and SetItem; captions must be
// distinct, since values are found through them.
template <class T>
class RkComboBoxTable : public RkScrollingDropDownList {
public:
    void Add(std::string_view caption, T value)
    {
        AddText(caption);
        SetItem(GetCount() - 1, value);
    }

    void SetItem(int index, T value)
    {
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), ToItemData(value));
        const std::string caption = GetText(index);
        captions_[value] = caption;
        values_[caption] = value;
    }

    // A value never added leaves the list without selection.
    void Select(T value) const
    {
        auto found = captions_.find(value);
        SelectExactText(found == captions_.end() ? std::string() : found->second);
    }

    // The value recorded for the selected item's caption (for no selection,
    // the one recorded for the empty caption, or T{}).
    T GetSelected() const
    {
        auto found = values_.find(GetSelectedText());
        return found == values_.end() ? T{} : found->second;
    }

private:
    static LPARAM ToItemData(T value)
    {
        if constexpr (std::is_pointer_v<T>) {
            return reinterpret_cast<LPARAM>(value);
        } else {
            return static_cast<LPARAM>(value);
        }
    }

    std::map<T, std::string> captions_;
    std::map<std::string, T> values_;
};

class RkListBox : public BasedOnRkWindow<WS_TABSTOP | LBS_NOTIFY, WS_EX_CLIENTEDGE, RkWindowClassName::ListBox> {
public:
    int GetItemHeight() const;
    void SetItemHeight(int height) const;
    int GetCount() const;
    int GetTextLength(int index) const;
    std::string GetText(int index) const;
    int GetSelectedIndex() const;
    // Empty when nothing is selected.
    std::string GetSelectedText() const;
    void Select(int index) const;
    void ClearSelection() const;
    int FindText(std::string_view text, int startIndex = -1) const;
    int AddText(std::string_view text) const;
    int InsertText(int index, std::string_view text) const;
    int Delete(int index) const;
    void Clear() const;
    void RedrawOff() const;
    void RedrawOn() const;
    int GetSelectedCount() const;
    bool IsSelected(int index) const;
    void SelectItem(int index, bool selected) const;
};
using RkScrollingListBox = RkWindowWithStyle<RkListBox, WS_VSCROLL>;
using RkSortedListBox = RkWindowWithStyle<RkListBox, WS_VSCROLL | LBS_SORT>;
using RkTwoScrollListBox = RkWindowWithStyle<RkListBox, WS_VSCROLL | WS_HSCROLL>;

class RkStatusBar
    : public BasedOnRkWindow<WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM, 0, RkWindowClassName::StatusBar> {
public:
    // Right edges of the parts (-1: to the window's edge).
    void SetParts(const std::vector<int>& rightEdges) const;
    void SetText(int part, int type, std::string_view text) const;
    void SetSimple(bool simple) const;
    void SetSimpleText(std::string_view text) const;
    std::string GetPartText(int part) const;
    using RkWindow::SetText;
};
