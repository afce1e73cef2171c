#pragma once
// The tab control that owns one panel per page and shows the selected one.

#include "rk_control.h"
#include "rk_panel.h"

#include <memory>
#include <vector>

class RkTab : public BasedOnRkWindow<WS_TABSTOP, WS_EX_COMPOSITED, RkWindowClassName::TabControl> {
public:
    ~RkTab() override;

    void InsertPage(int index, std::string_view text) const;
    void SetPageText(int index, std::string_view text) const;
    // Takes the panel, creates it as a child of the tab in the display
    // area; shown at once when its index is the selected one.
    void AddPanel(int index, std::unique_ptr<RkPanel> panel);
    RkPanel& GetPanel(int index) const { return *panels_.at(static_cast<size_t>(index)); }
    int GetPageCount() const { return static_cast<int>(panels_.size()); }
    int GetSelectedIndex() const;
    void Select(int index);
    void RemovePage(int index);
    void RemoveAllPages();

    // Makes the form pass the tab's selection notifications to the tab, and
    // Ctrl+Tab and Ctrl+Shift+Tab in the form's dialog navigation switch to
    // the next and the previous page.
    void ConnectTo(RkPanel& form);

protected:
    bool CreatedInternal() override;

private:
    RECT DisplayArea(int width, int height) const;
    void ShowPanel(int index, bool show) const;
    void SelectNext(bool backwards);

    std::vector<std::unique_ptr<RkPanel>> panels_;
    int previousSelection_ = -1;
};
