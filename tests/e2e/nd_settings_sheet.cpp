/*
 * Wraps the environment settings property sheet for the tests. WaitFor and Open return a Sheet
 * around the sheet's top-level dialog, ShowPage picks a page by clicking its tab, and CurrentPage
 * finds the visible child dialog, which is that page. Ok and Cancel press the matching button and
 * wait until the sheet window is gone. Ok also waits until the owner takes input again, so a test
 * can read the settings file right after it returns. Every lookup goes through window_, so a Sheet
 * is usable only while the sheet exists.
 */
#include "nd_settings_sheet.h"

#include <algorithm>

namespace NdE2e {

using namespace RkDriver;

Sheet Sheet::WaitFor(const Session& session, int timeout)
{
    // Matched by the dialog class and the sheet's title.
    return Sheet(session.WaitForWindow(Match(kTitle), timeout));
}

Sheet Sheet::Open(const Session& session, const Window& main)
{
    ChooseMenu(main, {"ツール(&T)", "環境設定(&S)..."});
    return WaitFor(session);
}

std::vector<std::string> Sheet::TabCaptions() const
{
    return Tabs().Captions();
}

Window Sheet::ShowPage(std::string_view caption) const
{
    const TabControl tabs = Tabs();
    const std::vector<std::string> captions = tabs.Captions();
    // If the caption is absent, find returns end and index equals captions.size(), which the next
    // line rejects.
    const int index = static_cast<int>(std::find(captions.begin(), captions.end(), caption) - captions.begin());
    if (index == static_cast<int>(captions.size())) {
        throw Failure("no page " + std::string(caption));
    }
    // Activation first, so the click lands on the sheet and not on a window in front of it.
    window_.Activate();
    const RECT tab = tabs.TabRect(index);
    // Clicks the middle of the tab's rectangle, as a user would.
    Click(POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    // The click is handled later by the program; the tab control's selection shows that it
    // arrived.
    WaitUntil([&] { return tabs.Selected() == index; }, "the page " + std::string(caption));
    return CurrentPage();
}

Window Sheet::CurrentPage() const
{
    Window page;
    WaitUntil(
        [&] {
            // The pages are child dialogs of class "#32770"; the first visible one is taken as the
            // page shown.
            for (const Window& child : window_.Children()) {
                if (child.ClassName() == "#32770" && child.IsVisible()) {
                    page = child;
                    return true;
                }
            }
            return false;
        },
        "a page to show");
    return page;
}

// The owner's thread writes the settings right after the sheet goes, before
// it answers any message again. (Reading the file while it is replaced
// could disturb the write.)
void Sheet::Ok() const
{
    // The owner is taken before OK because the sheet's handle is gone once it closes.
    const Window owner(::GetWindow(window_.Handle(), GW_OWNER));
    PressAndWait(IDOK);
    // The owner stays disabled while the modal sheet runs, so being enabled again means the
    // sheet's loop has ended.
    WaitUntil([&] { return owner.IsEnabled(); }, "the sheet's owner to take input again");
    // The text is read only for the round trip to the owner's thread, which answers only after the
    // settings are written.
    static_cast<void>(owner.Text());
}

void Sheet::Cancel() const
{
    PressAndWait(IDCANCEL);
}

TabControl Sheet::Tabs() const
{
    return TabControl(window_.Wait({.className = "SysTabControl32"}));
}

void Sheet::PressAndWait(int id) const
{
    window_.Wait({.className = "Button", .id = id}).Press();
    // The sheet is closed once its window no longer exists.
    WaitUntil([&] { return !window_.Exists(); }, "the sheet to close");
}

std::vector<Window> Edits(const Window& page)
{
    // All edit controls anywhere under the page, in the order Descendants returns them.
    return page.Descendants({.className = "Edit"});
}

std::vector<std::string> EditTexts(const Window& page)
{
    std::vector<std::string> texts;
    for (const Window& edit : Edits(page)) {
        texts.push_back(edit.Text());
    }
    return texts;
}

}  // namespace NdE2e
