// Property sheets with real pages, driven through the sheet's own buttons
// and tabs while the sheet runs modally.

#include "rk_control.h"
#include "rk_exception.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_property_sheet.h"
#include "rk_wide_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using WMResult = RkWindow::WMResult;

// The sheet's own controls.
constexpr int kTabControl = 0x3020;
// Looked up as a child of the sheet; with apply turned off the test expects it to be either
// missing or hidden.
constexpr int kApplyButton = 0x3021;
// Command id of the edit that each CountingPage creates; the page's command handler turns
// EN_CHANGE from it into SetChanged on the sheet.
constexpr int kPageEdit = 10001;
// TestSheet sets this as its caption, and every WindowWatch in this file finds the sheet by it, so
// the two uses must stay equal.
constexpr const char* kSheetTitle = "テストシート";

// Visible top-level form passed to ShowModal as the owner; each test constructs it before the
// sheet, so it is destroyed after the sheet.
struct Host : RkForm {
    Host()
    {
        Create(CreateParameter());
        SetPositionSize(100, 100, 600, 450);
        Show();
    }
};

// A page with one edit; typing into it marks the sheet changed. Counts what
// the sheet asked of it (the watch thread reads the counts).
class CountingPage : public RkPropertySheet::Page {
public:
    explicit CountingPage(std::string title) : Page(std::move(title))
    {
        SetSize(220, 120);
        SetOnRelease([this] { ++released; });
        SetOnSetActive([this] { ++activated; });
        // Counts every request to leave the page; returning !keepActive lets a test refuse the
        // switch for as long as keepActive is set.
        SetOnKillActive([this] { return ++deactivated, !keepActive; });
        // Counts every apply; while refuseApply is set it answers false, and the sheet then stays
        // open on this page instead of closing.
        SetOnApply([this] { return ++applied, !refuseApply; });
        SetOnReset([this] { ++reset; });
    }

    // Runs only when the sheet first shows this page, so a page the user never visits has no edit
    // and created stays 0.
    bool Created() override
    {
        ++created;
        edit_.Create(CreateParameter(this, kPageEdit));
        edit_.MoveWindow(10, 10, 200, 24);
        edit_.SetText(GetTitle());
        edit_.Show();
        AddCommandHandler(kPageEdit, [this](int code, HWND) {
            if (code == EN_CHANGE) {
                SetChanged();
            }
            // Answers Handled for every notification code, not only EN_CHANGE, so commands from
            // this edit go no further.
            return WMResult{WMResult::Handled, 0};
        });
        return true;
    }

    // Atomics because the WindowWatch callback reads them, and writes keepActive and refuseApply,
    // on its own thread while the sheet's modal loop runs the page callbacks on the test thread.
    std::atomic<int> created{0};
    std::atomic<int> released{0};
    std::atomic<int> activated{0};
    std::atomic<int> deactivated{0};
    std::atomic<int> applied{0};
    std::atomic<int> reset{0};
    std::atomic<bool> keepActive{false};
    std::atomic<bool> refuseApply{false};

private:
    RkEdit edit_;
};

class TestSheet : public RkPropertySheet {
public:
    using RkPropertySheet::RkPropertySheet;

    // Sets the caption that the watches search for; returning true lets the sheet open, while
    // RefusingSheet below covers the false case.
    bool Created() override
    {
        SetText(kSheetTitle);
        CenterOnParent();
        return true;
    }
};

// Windows gives a sheet the "?" button unless told otherwise, Wine never
// does: while this lives, top-level dialogs get it as they initialise, as
// they would there.
class ContextHelpAdder {
public:
    // The hook is installed for the current thread only, so only dialogs created on the test
    // thread get the style, and the destructor removes it when the scope ends.
    ContextHelpAdder() : hook_(::SetWindowsHookExW(WH_CALLWNDPROC, &Add, nullptr, ::GetCurrentThreadId())) {}
    ~ContextHelpAdder() { ::UnhookWindowsHookEx(hook_); }
    ContextHelpAdder(const ContextHelpAdder&) = delete;
    ContextHelpAdder& operator=(const ContextHelpAdder&) = delete;

private:
    static LRESULT CALLBACK Add(int code, WPARAM wparam, LPARAM lparam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
        // WH_CALLWNDPROC sees the message before the dialog procedure does; child windows such as
        // the pages are skipped, so only the top-level sheet gets WS_EX_CONTEXTHELP.
        if (code == HC_ACTION && call->message == WM_INITDIALOG &&
            (::GetWindowLongPtrW(call->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
            ::SetWindowLongPtrW(call->hwnd, GWL_EXSTYLE,
                                ::GetWindowLongPtrW(call->hwnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
        }
        // Always passes the call on, so the hook never changes how WM_INITDIALOG or any other
        // message is handled.
        return ::CallNextHookEx(nullptr, code, wparam, lparam);
    }

    HHOOK hook_;
};

// Asks the tab control for the count and then each label in turn; a label longer than 255 wide
// characters would be cut off by the fixed buffer.
std::vector<std::string> TabTexts(RkGui::Window sheet)
{
    const RkGui::Window tab = sheet.Child(kTabControl);
    std::vector<std::string> texts;
    const LRESULT count = ::SendMessageW(tab.Handle(), TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t buffer[256] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 256;
        ::SendMessageW(tab.Handle(), TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        texts.push_back(RkFromWide(buffer));
    }
    return texts;
}

// Zero-based index of the selected tab; TCM_GETCURSEL returns -1 when no tab is selected.
int SelectedTab(RkGui::Window sheet)
{
    return static_cast<int>(::SendMessageW(sheet.Child(kTabControl).Handle(), TCM_GETCURSEL, 0, 0));
}

// From the watch thread: waits until the sheet window is gone.
bool WaitUntilClosed(RkGui::Window sheet, int milliseconds = 5000)
{
    // Polls every 10 ms, so the default 5000 ms means at most 500 checks before it gives up.
    for (int waited = 0; waited < milliseconds && sheet.Exists(); waited += 10) {
        ::Sleep(10);
    }
    return !sheet.Exists();
}

// Sheets and pages get windows only through ShowModal; calling Create directly must throw and must
// leave both handles null.
TEST(RkPropertySheetTest, SheetAndPagesAreShownNotCreated)
{
    TestSheet sheet(false);
    CountingPage page("一般");
    EXPECT_THROW(sheet.Create(RkWindow::CreateParameter()), RkInvalidOperationException);
    EXPECT_THROW(page.Create(RkWindow::CreateParameter()), RkInvalidOperationException);
    EXPECT_EQ(sheet.GetHandle(), nullptr);
    EXPECT_EQ(page.GetHandle(), nullptr);
}

TEST(RkPropertySheetTest, PageRefusingCreationIsLeftOutAndTheOthersKeepTheirOrder)
{
    Host host;
    TestSheet sheet(false);
    CountingPage first("一般");
    CountingPage refusing("詳細");
    CountingPage last("表示");
    bool asked = false;
    // The comma expression records that the sheet asked, then refuses creation of the page.
    refusing.SetOnCreate([&] { return asked = true, false; });
    for (CountingPage* page : {&first, &refusing, &last}) {
        sheet.AddPage(page);
    }

    std::vector<std::string> tabs;
    std::string title;
    LONG_PTR extendedStyle = 0;
    bool closed = false;
    // The callback runs on the watch thread while ShowModal blocks the test thread, which is why
    // everything it records is read only after ShowModal returns.
    RkGui::WindowWatch watch(RkGui::TitleIs(kSheetTitle), [&](RkGui::Window window) {
        tabs = TabTexts(window);
        title = window.Text();
        extendedStyle = ::GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE);
        window.Child(IDCANCEL).Click();
        closed = WaitUntilClosed(window);
    });
    // Discards any quit code left behind by an earlier test, so the check after Pump can only see
    // one posted by this sheet.
    RkGui::TakeQuitCode();
    {
        // Scoped so that the hook is removed as soon as ShowModal returns, before the assertions
        // run.
        ContextHelpAdder platformDefault;
        sheet.ShowModal(&host);
    }

    ASSERT_TRUE(watch.WaitUntilSeen());
    EXPECT_TRUE(closed);
    // The refused page is dropped, and the two remaining pages keep the order in which they were
    // added.
    EXPECT_EQ(tabs, (std::vector<std::string>{"一般", "表示"}));
    EXPECT_EQ(title, kSheetTitle);
    // No "?" button in the caption.
    EXPECT_EQ(extendedStyle & WS_EX_CONTEXTHELP, 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(refusing.created, 0);
    // A refused page is never attached to the sheet.
    EXPECT_EQ(refusing.GetSheet(), nullptr);
    EXPECT_EQ(first.created, 1);
    // Pages are made when first shown.
    EXPECT_EQ(last.created, 0);
    // Every page that took part is released once, including last, which never got a window; the
    // refused page is never released.
    EXPECT_EQ(first.released, 1);
    EXPECT_EQ(last.released, 1);
    EXPECT_EQ(refusing.released, 0);
    EXPECT_EQ(first.GetHandle(), nullptr);
    EXPECT_EQ(sheet.GetHandle(), nullptr);
    // Closing the sheet does not end the application's message loop.
    RkGui::Pump();
    EXPECT_FALSE(RkGui::TakeQuitCode().has_value());
}

TEST(RkPropertySheetTest, SheetRefusingCreationEndsAtOnce)
{
    struct RefusingSheet : RkPropertySheet {
        RefusingSheet() : RkPropertySheet(false) {}
        bool Created() override { return false; }
    };
    Host host;
    RefusingSheet sheet;
    CountingPage page("一般");
    sheet.AddPage(&page);
    // Returns at once because Created answers false; no watch is needed since no window is ever
    // shown.
    sheet.ShowModal(&host);
    EXPECT_EQ(sheet.GetHandle(), nullptr);
    EXPECT_EQ(page.GetHandle(), nullptr);
    // The page is still released once even though the sheet never opened.
    EXPECT_EQ(page.released, 1);
}

TEST(RkPropertySheetTest, RefusedApplyKeepsTheSheetOpenOnThatPage)
{
    Host host;
    TestSheet sheet(false);
    CountingPage first("一般");
    CountingPage second("詳細");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    second.refuseApply = true;

    int tabAfterRefusal = -1;
    bool openAfterRefusal = false;
    bool closed = false;
    RkGui::WindowWatch watch(RkGui::TitleIs(kSheetTitle), [&](RkGui::Window window) {
        // Visiting tab 1 creates the second page; only pages that exist are asked to apply.
        window.Child(kTabControl).Pick(1);
        window.Child(kTabControl).Pick(0);
        // First OK: first.applied becomes 1, and second.applied becomes 1 but refuses, so the
        // sheet stays open on the second page.
        window.Child(IDOK).Click();
        // If the sheet is still there after 300 ms, it is taken to have stayed open.
        openAfterRefusal = !WaitUntilClosed(window, 300);
        tabAfterRefusal = SelectedTab(window);
        // Second OK: each page applies again, which gives the totals of 2 that are checked below.
        second.refuseApply = false;
        window.Child(IDOK).Click();
        closed = WaitUntilClosed(window);
    });
    sheet.ShowModal(&host);

    ASSERT_TRUE(watch.WaitUntilSeen());
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(tabAfterRefusal, 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(first.applied, 2);
    EXPECT_EQ(second.applied, 2);
    EXPECT_EQ(first.reset, 0);
    EXPECT_EQ(second.reset, 0);
}

TEST(RkPropertySheetTest, KillActiveDecidesWhetherTheUserMayLeaveAPage)
{
    Host host;
    TestSheet sheet(false);
    CountingPage first("一般");
    CountingPage second("詳細");
    CountingPage never("その他");
    for (CountingPage* page : {&first, &second, &never}) {
        sheet.AddPage(page);
    }
    // The first page refuses to be left until the watch thread clears this flag.
    first.keepActive = true;

    int tabWhileKept = -1;
    int secondCreatedWhileKept = -1;
    int tabAfterwards = -1;
    RkGui::WindowWatch watch(RkGui::TitleIs(kSheetTitle), [&](RkGui::Window window) {
        // Refused: the selection stays on 0 and the second page is not created, which is one of
        // the two deactivations counted below.
        window.Child(kTabControl).Pick(1);
        tabWhileKept = SelectedTab(window);
        secondCreatedWhileKept = second.created;
        first.keepActive = false;
        // Allowed this time, which is the second deactivation, and the second page is created and
        // activated.
        window.Child(kTabControl).Pick(1);
        tabAfterwards = SelectedTab(window);
        window.Child(IDCANCEL).Click();
        WaitUntilClosed(window);
    });
    sheet.ShowModal(&host);

    ASSERT_TRUE(watch.WaitUntilSeen());
    EXPECT_EQ(tabWhileKept, 0);
    EXPECT_EQ(secondCreatedWhileKept, 0);
    EXPECT_EQ(tabAfterwards, 1);
    EXPECT_EQ(first.deactivated, 2);
    EXPECT_EQ(first.activated, 1);
    EXPECT_EQ(second.activated, 1);
    // Cancel resets the pages that exist and applies nothing.
    EXPECT_EQ(first.reset, 1);
    EXPECT_EQ(second.reset, 1);
    // The third page was never shown, so Cancel has nothing of it to reset.
    EXPECT_EQ(never.reset, 0);
    EXPECT_EQ(first.applied + second.applied, 0);
}

TEST(RkPropertySheetTest, ApplyButtonIsOfferedOnlyWhenAskedForAndFollowsChanges)
{
    Host host;
    for (const bool withApply : {false, true}) {
        // The constructor argument decides whether the sheet offers an Apply button.
        TestSheet sheet(withApply);
        CountingPage page("一般");
        sheet.AddPage(&page);
        bool visible = false;
        // Starts as true so that the assertion only passes if the watch really read a disabled
        // button.
        bool enabledBefore = true;
        bool enabledAfterTyping = false;
        bool openAfterApply = false;
        RkGui::WindowWatch watch(RkGui::TitleIs(kSheetTitle), [&](RkGui::Window window) {
            const RkGui::Window apply = window.Child(kApplyButton);
            visible = apply.Exists() && apply.IsVisible();
            enabledBefore = apply.IsEnabled();
            // Typing raises EN_CHANGE, the page calls SetChanged, and that enables Apply.
            window.Child(kPageEdit).Type("変更");
            enabledAfterTyping = apply.IsEnabled();
            if (visible) {
                // Apply runs the page's apply and leaves the sheet open, as openAfterApply
                // confirms.
                apply.Click();
                openAfterApply = window.Exists();
            }
            window.Child(IDCANCEL).Click();
            WaitUntilClosed(window);
        });
        sheet.ShowModal(&host);

        ASSERT_TRUE(watch.WaitUntilSeen());
        EXPECT_EQ(visible, withApply);
        if (withApply) {
            EXPECT_FALSE(enabledBefore);
            EXPECT_TRUE(enabledAfterTyping);
            EXPECT_TRUE(openAfterApply);
            EXPECT_EQ(page.applied, 1);
        }
    }
}

}  // namespace
