// Menus, the sub-menu command maker and splitter panels.

#include "rk_exception.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_menu.h"
#include "rk_splitter_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WMResult = RkWindow::WMResult;
using Maker = RkSubMenuCommandMaker;

struct Host : RkForm {
    Host()
    {
        Create(CreateParameter());
        SetPositionSize(100, 100, 600, 400);
        Show();
    }
};

TEST(RkMenuTest, ItemsAreAddressedByPosition)
{
    const RkMenu menu = RkMenu::CreateCommandPopup();
    EXPECT_NE(menu.GetStyle() & MNS_NOTIFYBYPOS, 0u);
    EXPECT_NE(menu.GetStyle() & MNS_CHECKORBMP, 0u);
    // build is appended at position 0. It still reports 0 after the insert below moves it to 1, so
    // an RkMenuItem keeps the position it was made with.
    const RkMenuItem build = menu.AppendItem("ビルド(&B)", 2017);
    menu.AppendSeparator();
    menu.AppendItem("実行(&R)", 2020);
    menu.InsertItem(0, "表示", 2001);
    EXPECT_EQ(build.GetPosition(), 0);
    EXPECT_EQ(menu.GetItemCount(), 4);
    EXPECT_EQ(menu.GetItem(1).GetText(), "ビルド(&B)");
    EXPECT_EQ(menu.GetItem(1).GetCommandId(), 2017u);
    EXPECT_EQ(menu.GetLastItem().GetText(), "実行(&R)");
    menu.GetItem(0).SetText("ソース表示");
    EXPECT_EQ(menu.GetItem(0).GetText(), "ソース表示");
    menu.GetItem(0).SetCommandId(2002);
    EXPECT_EQ(menu.GetItem(0).GetCommandId(), 2002u);

    // The items are now 表示, ビルド, the separator and 実行, so position 2 is the separator.
    menu.Delete(2);
    EXPECT_EQ(menu.GetItemCount(), 3);
    menu.DeleteAll();
    EXPECT_EQ(menu.GetItemCount(), 0);
    try {
        // After DeleteAll no item 0 exists, and the failure is reported as a DeleteMenu error from
        // rk_menu.
        menu.Delete(0);
        FAIL() << "no exception";
    } catch (const RkWindowsSystemCallException& error) {
        EXPECT_STREQ(error.GetCallName(), "DeleteMenu");
        EXPECT_STREQ(error.GetFileName(), "rk_menu");
    }
}

TEST(RkMenuTest, StateSettersWriteTheWholeState)
{
    const RkMenu menu = RkMenu::CreatePopup();
    const RkMenuItem item = menu.AppendItem("項目", 1);
    item.SetChecked(true);
    EXPECT_TRUE(item.IsChecked());
    // SetEnabled(true) clears the checked mark set just before, because each setter writes the
    // whole state.
    item.SetEnabled(true);
    EXPECT_TRUE(item.IsEnabled());
    EXPECT_FALSE(item.IsChecked());

    item.SetEnabled(false);
    EXPECT_FALSE(item.IsEnabled());
    // In the same way, SetChecked(true) re-enables the item that was just disabled.
    item.SetChecked(true);
    EXPECT_TRUE(item.IsEnabled());
    EXPECT_TRUE(item.IsChecked());
}

TEST(RkMenuTest, RadioCheckMarksOneItemOfTheRange)
{
    const RkMenu menu = RkMenu::CreatePopup();
    for (const char* name : {"Debug", "Release", "Profile"}) {
        menu.AppendItem(name, 0);
    }
    menu.GetItem(2).CheckAsRadio();
    EXPECT_TRUE(menu.GetItem(2).IsChecked());
    // Checking item 0 takes the mark away from item 2.
    menu.CheckRadio(0, 0, -1);
    EXPECT_TRUE(menu.GetItem(0).IsChecked());
    EXPECT_FALSE(menu.GetItem(2).IsChecked());
}

TEST(RkMenuTest, SubMenuBelongsToItsParent)
{
    const RkMenu bar = RkMenu::CreateMenuBar();
    EXPECT_NE(bar.GetStyle() & MNS_NOTIFYBYPOS, 0u);
    HMENU subHandle;
    {
        // sub and all its copies end at the closing brace. IsMenu afterwards shows the handle is
        // kept alive by the bar it was added to.
        const RkMenu sub = RkMenu::CreateCommandPopup();
        sub.AppendItem("開く", 2002);
        subHandle = sub.GetHandle();
        bar.AppendSubMenu("ファイル(&F)", sub);
    }
    // The sub-menu outlived its own copies: its parent holds it.
    EXPECT_TRUE(::IsMenu(subHandle));
    EXPECT_EQ(bar.GetItem(0).GetSubMenu(), subHandle);
    EXPECT_EQ(RkMenu::Wrap(bar.GetItem(0).GetSubMenu(), false).GetItem(0).GetText(), "開く");
}

class LabelItem : public Maker::Item {
public:
    // The vector is held by reference, so it must outlive the item.
    LabelItem(std::string name, std::vector<std::pair<HMENU, int>>& placed) : name_(std::move(name)), placed_(placed) {}
    std::string GetName() const override { return name_; }
    // Each item records its menu handle and position when it is inserted.
    void OnInserted(const RkMenuItem& item) override { placed_.emplace_back(item.GetMenu(), item.GetPosition()); }

private:
    std::string name_;
    std::vector<std::pair<HMENU, int>>& placed_;
};

TEST(RkSubMenuCommandMakerTest, EmptyVectorMakesAnEmptyMenuAndOneCall)
{
    Maker maker;
    int calls = 0;
    maker.SetOnCreated([&](RkSubMenuCommand&) { ++calls; });
    const RkSubMenuCommand command = maker.Make();
    // Even an empty element list makes one menu and calls OnCreated once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(command.GetMenu().GetItemCount(), 0);
    EXPECT_NE(command.GetMenu().GetStyle() & MNS_NOTIFYBYPOS, 0u);
}

TEST(RkSubMenuCommandMakerTest, NestedSubMenusAreMadeTopFirstAndItemsLearnTheirPlace)
{
    std::vector<std::pair<HMENU, int>> placed;
    auto inner = std::make_shared<Maker::SubMenu>("内側");
    inner->AddChild(std::make_shared<LabelItem>("深い項目", placed));
    auto middle = std::make_shared<Maker::SubMenu>(
        "中間", std::vector<std::shared_ptr<Maker::Element>>{inner, std::make_shared<Maker::Separator>()});
    Maker maker;
    maker.GetElements() = {std::make_shared<LabelItem>("エディタ", placed), std::make_shared<Maker::Separator>(),
                           middle, std::make_shared<LabelItem>("端末", placed)};
    std::vector<HMENU> created;
    std::vector<int> itemCounts;
    maker.SetOnCreated([&](RkSubMenuCommand& command) {
        created.push_back(command.GetMenu().GetHandle());
        itemCounts.push_back(command.GetMenu().GetItemCount());
    });
    const RkSubMenuCommand command = maker.Make();

    ASSERT_EQ(created.size(), 3u);
    // OnCreated sees zero items for each menu, so it runs before a menu is filled.
    EXPECT_EQ(itemCounts, (std::vector<int>{0, 0, 0}));
    const RkMenu& top = command.GetMenu();
    EXPECT_EQ(created[0], top.GetHandle());
    EXPECT_EQ(top.GetItemCount(), 4);
    EXPECT_EQ(top.GetItem(0).GetText(), "エディタ");
    EXPECT_EQ(top.GetItem(0).GetCommandId(), 0u);
    EXPECT_EQ(top.GetItem(2).GetText(), "中間");
    EXPECT_EQ(top.GetItem(2).GetSubMenu(), created[1]);
    const RkMenu middleMenu = RkMenu::Wrap(created[1], false);
    EXPECT_EQ(middleMenu.GetItemCount(), 2);
    EXPECT_EQ(middleMenu.GetItem(0).GetSubMenu(), created[2]);
    EXPECT_NE(middleMenu.GetStyle() & MNS_NOTIFYBYPOS, 0u);
    // The inner item is recorded before 端末, so a sub-menu is filled before later siblings of its
    // parent. The places are エディタ at top 0, 深い項目 at inner 0 and 端末 at top 3, after the separator
    // and 中間.
    EXPECT_EQ(placed, (std::vector<std::pair<HMENU, int>>{{top.GetHandle(), 0}, {created[2], 0}, {top.GetHandle(), 3}}));
}

TEST(RkSubMenuCommandMakerTest, UnknownElementKindThrows)
{
    struct Stranger : Maker::Element {};
    Maker maker;
    maker.GetElements() = {std::make_shared<Stranger>()};
    // An element that is neither item, separator nor sub-menu makes Make throw.
    EXPECT_THROW(maker.Make(), RkInternalException);
}

TEST(RkSubMenuCommandMakerTest, PickedItemReachesTheHandlerRegisteredForItsMenu)
{
    Host host;
    std::vector<std::pair<HMENU, int>> placed;
    Maker maker;
    maker.GetElements() = {std::make_shared<LabelItem>("一", placed), std::make_shared<LabelItem>("二", placed)};
    std::vector<int> picked;
    maker.SetOnCreated([&](RkSubMenuCommand& command) {
        // The handler is registered for the menu's handle, so only picks from this menu reach it.
        host.AddMenuHandler(command.GetMenu().GetHandle(), [&](RkMenuItem item) {
            picked.push_back(item.GetPosition());
            return WMResult{WMResult::Handled, 0};
        });
    });
    const RkSubMenuCommand command = maker.Make();
    RkGui::Window(host).Focus();
    // TrackPopupAtClient does not return until the menu closes, so the keys are pressed from a
    // timer. The timer kills itself to fire only once, and the second KillTimer covers a menu
    // closed before it fired.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        RkGui::PressKey(RkShortcutKey(VK_DOWN));
        RkGui::PressKey(RkShortcutKey(VK_DOWN));
        RkGui::PressKey(RkShortcutKey(VK_RETURN));
    });
    command.GetMenu().TrackPopupAtClient(host, 20, 20);
    ::KillTimer(nullptr, timer);
    // The test expects the handler to have seen position 1 after two Down presses and Return, and
    // it waits up to 3000 ms for that.
    RkGui::PumpUntil([&] { return !picked.empty(); }, 3000);
    EXPECT_EQ(picked, std::vector<int>{1});
}

struct SplitHost {
    Host host;
    // The bar is 6 wide, with a minimum of 100 for the first pane and 80 for the second, as the
    // clamp test shows.
    RkVirticalSplitterPanel splitter{6, 100, 80};
    RkPanel left{false};
    RkPanel right{false};

    explicit SplitHost(int width)
    {
        splitter.Create(RkWindow::CreateParameter(&host));
        splitter.MoveWindow(0, 0, width, 300);
        left.Create(RkWindow::CreateParameter(&splitter));
        right.Create(RkWindow::CreateParameter(&splitter));
        splitter.SetFirstPane(&left);
        splitter.SetSecondPane(&right);
        // The start position is clamped before use. WM_SIZE is then sent so the panes are laid out
        // around it.
        splitter.SetPosition(splitter.ClampPosition(200));
        splitter.SendMessage(WM_SIZE, 0, 0);
        for (RkWindow* w : std::initializer_list<RkWindow*>{&splitter, &left, &right}) {
            w->Show();
        }
    }
};

TEST(RkSplitterPanelTest, ClampingRespectsBothMinimaAndTheSecondWins)
{
    SplitHost wide(500);
    // In the 500 width the range is 100 to 500 - 80 - 6 = 414, so 50 rises to 100, 250 stays, and
    // 480 falls to 414.
    EXPECT_EQ(wide.splitter.ClampPosition(50), 100);
    EXPECT_EQ(wide.splitter.ClampPosition(250), 250);
    EXPECT_EQ(wide.splitter.ClampPosition(480), 500 - 80 - 6);

    SplitHost narrow(150);  // narrower than 100 + 80 + 6
    // At width 150 the upper bound 64 lies below the lower bound 100. The second minimum wins, so
    // both 120 and 0 give 64.
    EXPECT_EQ(narrow.splitter.ClampPosition(120), 150 - 80 - 6);
    EXPECT_EQ(narrow.splitter.ClampPosition(0), 64);
    SplitHost tiny(50);
    // At width 50 the result is 50 - 86 = -36, so a clamped position can be negative.
    EXPECT_EQ(tiny.splitter.ClampPosition(0), -36);
}

TEST(RkSplitterPanelTest, PanesSitEitherSideOfTheBar)
{
    SplitHost f(500);
    EXPECT_EQ(f.left.GetWidth(), 200);
    EXPECT_EQ(f.left.GetHeight(), 300);
    // The right pane starts after the bar at 200 + 6 = 206 and fills the rest.
    EXPECT_EQ(f.right.GetPositionInParent().x, 206);
    EXPECT_EQ(f.right.GetWidth(), 500 - 206);

    RkHorizontalSplitterPanel horizontal(4, 10, 10);
    horizontal.Create(RkWindow::CreateParameter(&f.host));
    horizontal.MoveWindow(0, 0, 300, 200);
    RkPanel top(false);
    top.Create(RkWindow::CreateParameter(&horizontal));
    horizontal.SetFirstPane(&top);
    horizontal.SetPosition(50);
    horizontal.SendMessage(WM_SIZE, 0, 0);
    EXPECT_EQ(top.GetWidth(), 300);
    // The horizontal splitter puts its first pane above the bar, full width and 50 high.
    EXPECT_EQ(top.GetHeight(), 50);
}

TEST(RkSplitterPanelTest, DragMovesThePanesOnlyOnRelease)
{
    SplitHost f(500);
    RkGui::Window splitter(f.splitter);

    // Outside the bar: no drag.
    splitter.MouseDown(150, 100);
    EXPECT_FALSE(f.splitter.IsCapturing());
    splitter.MouseUp(150, 100);
    EXPECT_EQ(f.splitter.GetPosition(), 200);

    splitter.MouseDown(203, 100);
    EXPECT_TRUE(f.splitter.IsCapturing());
    splitter.MouseMove(260, 100, true);
    splitter.MouseMove(303, 100, true);
    // Moves keep the 3 pixel offset from the press at 203, so 303 gives 300. The panes still keep
    // the old layout.
    EXPECT_EQ(f.splitter.GetPosition(), 300);
    EXPECT_EQ(f.left.GetWidth(), 200);
    EXPECT_EQ(f.right.GetPositionInParent().x, 206);

    splitter.MouseUp(323, 100);
    EXPECT_FALSE(f.splitter.IsCapturing());
    // On release, 323 - 3 = 320 becomes the position and the panes are laid out, with the right
    // pane at 326.
    EXPECT_EQ(f.splitter.GetPosition(), 320);
    EXPECT_EQ(f.left.GetWidth(), 320);
    EXPECT_EQ(f.right.GetPositionInParent().x, 326);
    EXPECT_EQ(f.right.GetWidth(), 500 - 326);

    // Dragged past the second minimum: clamped.
    splitter.MouseDown(322, 10);
    splitter.MouseUp(499, 10);
    // A press at 322 is 2 into the bar at 320, so release at 499 asks for 497, which is clamped to
    // 414.
    EXPECT_EQ(f.splitter.GetPosition(), 500 - 80 - 6);
    EXPECT_EQ(f.left.GetWidth(), 414);
}

TEST(RkSplitterPanelTest, LosingTheCaptureKeepsThePositionWithoutLayout)
{
    SplitHost f(500);
    RkGui::Window splitter(f.splitter);
    splitter.MouseDown(203, 100);
    splitter.MouseMove(253, 100, true);
    ::ReleaseCapture();  // another window takes the mouse
    RkGui::Pump();
    // When the capture is lost, the position from the last move (253 - 3 = 250) stays, but the
    // panes keep their old widths.
    EXPECT_EQ(f.splitter.GetPosition(), 250);
    EXPECT_EQ(f.left.GetWidth(), 200);
}

}  // namespace
