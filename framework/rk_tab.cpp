/*
 * Wraps a tab control that owns one child panel per tab, with panels_ kept in the same order as
 * the tab items. Pages are inserted as items with InsertPage and as panels with AddPanel. Panels
 * are sized to the control's display area on WM_SIZE, and only the selected one is shown.
 * ConnectTo adds handlers on the parent form that swap panels on selection changes and turn pages
 * with Ctrl+Tab.
 */
#include "rk_tab.h"

#include "rk_system_call.h"
#include "rk_wide_text.h"

namespace {
constexpr const char* kRkModule = "rk_tab";
}

RkTab::~RkTab() = default;

bool RkTab::CreatedInternal()
{
    Subclass();
    AddMessageHandler(WM_SIZE, [this](WPARAM, LPARAM lparam) {
        // Every panel is fitted to the display area computed from the new client size.
        const RECT area = DisplayArea(LOWORD(lparam), HIWORD(lparam));
        for (const auto& panel : panels_) {
            panel->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top);
        }
        // CallDefault lets the control also do its own sizing.
        return WMResult{WMResult::CallDefault, 0};
    });
    return true;
}

RECT RkTab::DisplayArea(int width, int height) const
{
    RECT area{0, 0, width, height};
    // TCM_ADJUSTRECT with FALSE turns the whole client rectangle into the area below the tabs.
    SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
}

void RkTab::ShowPanel(int index, bool show) const
{
    // Out-of-range indexes, such as -1 when nothing was selected, are ignored.
    if (index >= 0 && index < GetPageCount()) {
        GetPanel(index).ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

void RkTab::InsertPage(int index, std::string_view text) const
{
    std::wstring wide = RkToWide(text);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = wide.data();
    // The control answers -1 when the insert fails.
    if (SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) < 0) {
        RK_THROW_LAST_ERROR("TabCtrl_InsertItem");
    }
}

void RkTab::SetPageText(int index, std::string_view text) const
{
    std::wstring wide = RkToWide(text);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = wide.data();
    // The control answers 0 when the change fails.
    if (SendMessage(TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == 0) {
        RK_THROW_LAST_ERROR("TabCtrl_SetItem");
    }
}

void RkTab::AddPanel(int index, std::unique_ptr<RkPanel> panel)
{
    panel->Create(CreateParameter(this));
    // Tab goes from the tab into its pages and out again.
    for (RkWindow* window : {static_cast<RkWindow*>(this), static_cast<RkWindow*>(panel.get())}) {
        // WS_EX_CONTROLPARENT on both the tab and the panel makes dialog navigation enter their
        // children.
        window->SetLong(GWL_EXSTYLE, window->GetLong(GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    }
    const SIZE size = GetClientSize();
    const RECT area = DisplayArea(size.cx, size.cy);
    panel->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top);
    // Index must lie between 0 and the current panel count, so that panels_ stays parallel to the
    // tab items.
    RkPanel& added = **panels_.insert(panels_.begin() + index, std::move(panel));
    // A panel added at the selected tab is shown at once; the others stay hidden until they are
    // selected.
    if (GetSelectedIndex() == index) {
        added.Show();
    }
}

int RkTab::GetSelectedIndex() const
{
    return static_cast<int>(SendMessage(TCM_GETCURSEL));
}

void RkTab::Select(int index)
{
    if (index >= GetPageCount()) {
        return;
    }
    // TCM_SETCURSEL answers the previously selected index, or -1 when there was none.
    const int previous = static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index)));
    ShowPanel(previous, false);
    ShowPanel(index, true);
}

void RkTab::SelectNext(bool backwards)
{
    const int count = GetPageCount();
    if (count == 0) {
        return;
    }
    const int previous = GetSelectedIndex();
    const HWND focus = ::GetFocus();
    // Checked before the switch, since the panel that holds the focus is about to be hidden.
    const bool focusOnPage = previous >= 0 && ::IsChild(GetPanel(previous).GetHandle(), focus);
    // Worked example: with 3 pages on page 0, backwards selects (0 + 2) % 3 = 2.
    WithoutRedraw([&] { Select((previous + (backwards ? count - 1 : 1)) % count); });
    // The focus must not stay on a hidden page.
    if (focusOnPage) {
        SetFocus();
    }
}

void RkTab::RemovePage(int index)
{
    // The item, the panel's window and the panel object are all removed, so the index keeps both
    // lists aligned.
    SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index));
    const auto found = panels_.begin() + index;
    ::DestroyWindow((*found)->GetHandle());
    panels_.erase(found);
}

void RkTab::RemoveAllPages()
{
    SendMessage(TCM_DELETEALLITEMS);
    for (const auto& panel : panels_) {
        ::DestroyWindow(panel->GetHandle());
    }
    panels_.clear();
}

void RkTab::ConnectTo(RkPanel& form)
{
    // The parent form's WM_NOTIFY carries the sender's control id in wparam, which is matched
    // against this one.
    const auto id = static_cast<UINT_PTR>(GetLong(GWL_ID));
    form.AddMessageHandler(
        WM_NOTIFY,
        [this, id](WPARAM wparam, LPARAM lparam) {
            const auto* header = reinterpret_cast<const NMHDR*>(lparam);
            if (wparam != id) {
                return WMResult{WMResult::CallDefault, 0};
            }
            if (header->code == static_cast<UINT>(TCN_SELCHANGING)) {
                // Recorded before the change, since TCN_SELCHANGE only lets the new selection be
                // read.
                previousSelection_ = GetSelectedIndex();
                return WMResult{WMResult::Handled, 0};
            }
            if (header->code == static_cast<UINT>(TCN_SELCHANGE)) {
                WithoutRedraw([this] {
                    // The new panel is shown before the old one is hidden, with redrawing held off
                    // meanwhile.
                    ShowPanel(GetSelectedIndex(), true);
                    ShowPanel(previousSelection_, false);
                });
                return WMResult{WMResult::Handled, 0};
            }
            return WMResult{WMResult::CallDefault, 0};
        },
        true);
    form.AddMessageHandler(
        WM_NEXTDLGCTL,
        [this](WPARAM wparam, LPARAM lparam) {
            // Only Ctrl+Tab and Ctrl+Shift+Tab, with a zero low word of lparam, turn pages; all
            // other navigation is left to the default.
            if (LOWORD(lparam) != 0 || ::GetKeyState(VK_CONTROL) >= 0 || GetPageCount() == 0) {
                return WMResult{WMResult::CallDefault, 0};
            }
            SelectNext(wparam != 0);
            return WMResult{WMResult::Handled, 0};
        },
        true);
}
