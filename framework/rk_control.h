#pragma once
// Standard controls: windows whose class, style and extended style are fixed
// at compile time, with operations that send the control's own messages.
// BasedOnRkWindow makes a control class from its style, extended style and
// class-name tag; RkWindowWithStyle derives a variant with extra style bits.

#include "rk_window.h"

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
