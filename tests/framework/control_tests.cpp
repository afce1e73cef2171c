// Control wrappers with real common controls.

#include "rk_control.h"
#include "rk_exception.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_list_view.h"
#include "rk_tab.h"
#include "rk_tool_bar.h"
#include "rk_tree_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WMResult = RkWindow::WMResult;

// Creates, positions and shows a top-level form as soon as it is constructed, so each test that
// declares a Host has a live, visible parent window for its controls.
struct Host : RkForm {
    Host()
    {
        Create(CreateParameter());
        SetPositionSize(100, 100, 600, 450);
        Show();
    }
};

// Creates the control as a child of parent under the given id, then moves and shows it; the id is
// what RkGui child lookups and the form's notify handlers key on.
template <class Control>
void Place(Control& control, RkWindow& parent, int id, int x, int y, int width, int height)
{
    control.Create(RkWindow::CreateParameter(&parent, id));
    control.MoveWindow(x, y, width, height);
    control.Show();
}

TEST(ControlStyleTest, VariantsAddTheirBitsToTheBaseStyle)
{
    // Each case pairs the style a freshly constructed, never created wrapper reports with the bits
    // it must report, so this test needs no window.
    struct Case {
        DWORD style;
        DWORD expected;
    };
    const Case cases[] = {
        {RkMultiLineButton().GetStyle(), 0x00012000}, {RkCheckBox().GetStyle(), 0x00010003},
        {RkReadOnlyEdit().GetStyle(), 0x00010880},    {RkNumberEdit().GetStyle(), 0x00012080},
        {RkOutputEdit().GetStyle(), 0x00310884},      {RkDropDownList().GetStyle(), 0x00010003},
        {RkScrollingDropDownList().GetStyle(), 0x00210003}, {RkEditableComboBox().GetStyle(), 0x00210802},
        {RkScrollingListBox().GetStyle(), 0x00210001}, {RkSortedListBox().GetStyle(), 0x00210003},
        {RkTwoScrollListBox().GetStyle(), 0x00310001}, {RkReportListView().GetStyle(), 0x0001804D},
        {RkProjectTreeView().GetStyle(), 0x0001002D}, {RkFlatToolBar().GetStyle(), 0x00011900},
        {RkStatusBar().GetStyle(), 0x10000103},       {RkTab().GetStyle(), 0x00010000},
    };
    for (const Case& c : cases) {
        // The expected value is streamed in hex so that a failure message shows the bits in the
        // same form as the table.
        EXPECT_EQ(c.style, c.expected) << std::hex << c.expected;
    }
    // Extended styles and class names are not in the table, so they are checked one by one.
    EXPECT_EQ(RkTab().GetExtendedStyle(), 0x02000000u);
    EXPECT_EQ(RkEdit().GetExtendedStyle(), 0x200u);
    EXPECT_STREQ(RkTab().GetClassName(), "SysTabControl32");
    EXPECT_STREQ(RkStatusBar().GetClassName(), "msctls_statusbar32");
}

// A simulated click turns the box on, and SetChecked(false) is read back through RkGui, so the
// wrapper and the real control agree in both directions.
TEST(RkButtonWithCheckTest, CheckStateFollowsClicks)
{
    Host host;
    RkCheckBox box;
    Place(box, host, 10001, 10, 10, 150, 24);
    box.SetText("警告をエラーにする");
    EXPECT_FALSE(box.IsChecked());
    RkGui::Window(box).Click();
    EXPECT_TRUE(box.IsChecked());
    box.SetChecked(false);
    EXPECT_FALSE(RkGui::Window(box).IsChecked());
}

TEST(RkComboBoxTest, ItemOperations)
{
    Host host;
    RkDropDownList combo;
    Place(combo, host, 10001, 10, 10, 200, 200);
    // AddText returns the index the new item got: デバッグ lands at 0, then リリース at 1.
    EXPECT_EQ(combo.AddText("デバッグ"), 0);
    EXPECT_EQ(combo.AddText("リリース"), 1);
    // Inserting at 0 shifts the others, giving 表示, デバッグ, リリース, so リリース is now at 2.
    EXPECT_EQ(combo.InsertText(0, "表示"), 0);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetText(2), "リリース");
    // An index past the last item yields an empty text rather than an error.
    EXPECT_EQ(combo.GetText(7), "");
    // FindText matches a prefix: "リリ" finds リリース at index 2.
    EXPECT_EQ(combo.FindText("リリ"), 2);
    EXPECT_EQ(combo.GetSelectedIndex(), CB_ERR);
    combo.SelectExactText("デバッグ");
    EXPECT_EQ(combo.GetSelectedText(), "デバッグ");
    // "デバ" is only a prefix, so the exact match fails with CB_ERR and, as the next check shows,
    // also drops the earlier selection of デバッグ.
    EXPECT_EQ(combo.SelectExactText("デバ"), CB_ERR);
    EXPECT_EQ(combo.GetSelectedIndex(), CB_ERR);
    // Deleting 表示 moves デバッグ up to index 0.
    combo.Delete(0);
    EXPECT_EQ(combo.GetText(0), "デバッグ");
    combo.Clear();
    EXPECT_EQ(combo.GetCount(), 0);
}

enum class Kind { Application = 1, Library = 2, Dll = 3 };

TEST(RkComboBoxTableTest, SelectsByValueThroughTheCaption)
{
    Host host;
    // The table pairs each caption with a value of Kind, and Select and GetSelected translate
    // between a value and its item's index.
    RkComboBoxTable<Kind> table;
    Place(table, host, 10001, 10, 10, 200, 200);
    table.Add("アプリケーション", Kind::Application);
    table.Add("スタティックライブラリ", Kind::Library);
    table.Add("ダイナミックリンクライブラリ", Kind::Dll);
    // Library was added second, so its item sits at index 1.
    table.Select(Kind::Library);
    EXPECT_EQ(table.GetSelectedIndex(), 1);
    EXPECT_EQ(table.GetSelected(), Kind::Library);

    // The user picks another item.
    RkGui::Window(table).Pick(2);
    // GetSelected maps the index the user picked back to its value, so the table follows picks
    // made in the control, not only its own Select calls.
    EXPECT_EQ(table.GetSelected(), Kind::Dll);
}

TEST(RkComboBoxTableTest, ValueNeverAddedLeavesNoSelection)
{
    Host host;
    RkComboBoxTable<Kind> table;
    Place(table, host, 10001, 10, 10, 200, 200);
    table.Add("アプリケーション", Kind::Application);
    table.Add("スタティックライブラリ", Kind::Library);
    table.Select(Kind::Library);
    // Dll was never added, so this Select clears the earlier Library selection instead of leaving
    // it in place.
    table.Select(Kind::Dll);
    EXPECT_EQ(table.GetSelectedIndex(), CB_ERR);
    // With no selection GetSelected yields a value-initialized Kind, which matches none of the
    // enumerators since they start at 1.
    EXPECT_EQ(table.GetSelected(), Kind{});

    // Pointers work the same way.
    RkComboBoxTable<const std::string*> pointers;
    Place(pointers, host, 10002, 10, 40, 200, 200);
    const std::string debug = "Debug";
    pointers.Add("Debug", &debug);
    pointers.Select(&debug);
    // The pointer is compared as a value, so the same address comes back.
    EXPECT_EQ(pointers.GetSelected(), &debug);
}

TEST(RkComboBoxTableTest, CaptionsThatDifferOnlyInCaseAreTwoItems)
{
    Host host;
    RkComboBoxTable<const std::string*> table;
    Place(table, host, 10001, 10, 10, 200, 200);
    // Six captions that differ only in letter case or in full-width letters, each paired with the
    // address of its own string.
    const std::string structures[] = {"Release", "Debug", "release", "RELEASE", "ｒｅｌｅａｓｅ", "ＲＥＬＥＡＳＥ"};
    for (const std::string& structure : structures) {
        table.Add(structure, &structure);
    }
    // Selecting each pointer must land on its own index; if any two captions were treated as
    // equal, one of them would select the other's item.
    for (int index = 0; index < static_cast<int>(std::size(structures)); ++index) {
        table.Select(&structures[index]);
        EXPECT_EQ(table.GetSelectedIndex(), index) << structures[index];
        EXPECT_EQ(table.GetSelected(), &structures[index]) << structures[index];
    }
    // A caption that only differs in case from the items selects none.
    EXPECT_EQ(table.SelectExactText("rElease"), CB_ERR);
    // The failed match leaves no item selected rather than the last one selected by the loop.
    EXPECT_EQ(table.GetSelectedIndex(), CB_ERR);
}

TEST(RkListBoxTest, SelectedTextIsEmptyWithoutSelection)
{
    Host host;
    RkScrollingListBox list;
    Place(list, host, 10001, 10, 10, 200, 200);
    list.AddText("src\\main.cpp");
    list.AddText("ソース\\表示.cpp");
    // After the insert the order is 先頭, src\main.cpp, ソース\表示.cpp.
    list.InsertText(0, "先頭");
    EXPECT_EQ(list.GetCount(), 3);
    // With nothing selected the selected text is empty rather than an error.
    EXPECT_EQ(list.GetSelectedText(), "");
    list.Select(2);
    EXPECT_EQ(list.GetSelectedText(), "ソース\\表示.cpp");
    // FindText matches by prefix, finding src\main.cpp at index 1.
    EXPECT_EQ(list.FindText("src"), 1);
    list.ClearSelection();
    EXPECT_EQ(list.GetSelectedIndex(), LB_ERR);
    EXPECT_EQ(list.GetSelectedText(), "");
    // Deleting 先頭 moves src\main.cpp up to index 0.
    list.Delete(0);
    EXPECT_EQ(list.GetText(0), "src\\main.cpp");
}

TEST(RkListViewTest, ColumnsItemsAndTexts)
{
    Host host;
    RkReportListView view;
    Place(view, host, 10001, 10, 10, 400, 300);
    // The arguments are index, caption and width in pixels.
    view.InsertColumn(0, "名前", 120);
    view.InsertColumn(1, "パス", 200);
    EXPECT_EQ(view.GetColumnCount(), 2);
    // GetColumn returns an object whose setters act on the live column, as the reads after SetText
    // and SetWidth show.
    EXPECT_EQ(view.GetColumn(1).GetText(), "パス");
    view.GetColumn(1).SetText("コマンド");
    EXPECT_EQ(view.GetColumn(1).GetText(), "コマンド");
    view.GetColumn(0).SetWidth(150);
    EXPECT_EQ(view.GetColumn(0).GetWidth(), 150);

    // InsertItem without an index appends; the later insert at 0 gives the order 先頭, エディタ, 端末.
    RkListViewItem first = view.InsertItem("エディタ");
    first.SetText(1, "C:\\ツール\\表示.exe");
    RkListViewItem second = view.InsertItem("端末");
    RkListViewItem top = view.InsertItem(0, "先頭");
    EXPECT_EQ(top.GetIndex(), 0);
    EXPECT_EQ(view.GetItemCount(), 3);
    // エディタ moved to index 1 and kept the second column's text set through first.
    EXPECT_EQ(view.GetItem(1).GetText(1), "C:\\ツール\\表示.exe");
    EXPECT_EQ(view.GetItem(2).GetText(), "端末");
    (void)second;

    // With nothing selected, GetNextSelected returns an item for which IsNone holds.
    EXPECT_TRUE(view.GetNextSelected().IsNone());
    view.GetItem(1).SetSelected(true);
    EXPECT_EQ(view.GetNextSelected().GetIndex(), 1);
    EXPECT_EQ(view.GetSelectedIndices(), std::vector<int>{1});
    EXPECT_EQ(view.GetSelectedCount(), 1);

    // The items 先頭, エディタ and 端末 get the values 30, 10 and 20; the comparator orders them
    // ascending, giving エディタ (10), 端末 (20), 先頭 (30).
    view.GetItem(0).SetParam(30);
    view.GetItem(1).SetParam(10);
    view.GetItem(2).SetParam(20);
    view.Sort([](LPARAM a, LPARAM b) { return static_cast<int>(a - b); });
    EXPECT_EQ(view.GetItem(0).GetText(), "エディタ");
    EXPECT_EQ(view.GetItem(2).GetText(), "先頭");

    // Deleting every column leaves the items in place: three remain, and deleting one leaves two.
    view.DeleteAllColumns();
    EXPECT_EQ(view.GetColumnCount(), 0);
    view.GetItem(0).Delete();
    EXPECT_EQ(view.GetItemCount(), 2);
    view.DeleteAllItems();
    EXPECT_EQ(view.GetItemCount(), 0);
}

TEST(RkListViewTest, StateImageZeroCountsAsChecked)
{
    Host host;
    RkReportListView view;
    Place(view, host, 10001, 10, 10, 400, 300);
    view.InsertColumn(0, "名前", 120);
    view.InsertItem("一");
    // Check boxes never switched on: state image 0.
    EXPECT_TRUE(view.GetItem(0).IsChecked());

    // Once check boxes are on, the states set explicitly are read back, and GetCheckedIndices
    // lists only 二 at index 1.
    view.SetCheckBoxes(true);
    view.InsertItem("二");
    view.GetItem(0).SetChecked(false);
    view.GetItem(1).SetChecked(true);
    EXPECT_FALSE(view.GetItem(0).IsChecked());
    EXPECT_TRUE(view.GetItem(1).IsChecked());
    EXPECT_EQ(view.GetCheckedIndices(), std::vector<int>{1});
}

// name -> children, as a small fixture tree.
std::vector<std::string> ChildTexts(const RkTreeItem& parent)
{
    // Walks from the first child through its next siblings until a null item, so the texts come in
    // display order and a leaf gives an empty vector.
    std::vector<std::string> texts;
    for (RkTreeItem child = parent.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
        texts.push_back(child.GetText());
    }
    return texts;
}

// Builds two top-level folders: ソース (images 1 and 2, value 100) with three children, and ヘッダ
// (value 200); the second child, 表示.cpp, holds 深い.h (images 4 and 5, value 7).
struct TreeFixture {
    Host host;
    RkProjectTreeView tree;
    RkTreeItem sources;
    RkTreeItem headers;
    RkTreeItem inner;

    TreeFixture()
    {
        Place(tree, host, 3000, 10, 10, 300, 400);
        // The arguments after the text are image, selected image and stored value, as the move
        // test reads them back as 1, 2 and 100.
        sources = tree.Insert(tree.GetRoot(), TVI_LAST, "ソース", 1, 2, 100);
        for (const char* name : {"a.cpp", "表示.cpp", "c.cpp"}) {
            sources.InsertChild(name, 3, 3, 0);
        }
        // The second child of sources is 表示.cpp, so inner is a grandchild of sources.
        inner = sources.GetFirstChild().GetNextSibling().InsertChild("深い.h", 4, 5, 7);
        headers = tree.Insert(tree.GetRoot(), TVI_LAST, "ヘッダ", 1, 2, 200);
        // Expanding sources shows its children, which the rectangle and hit-test checks rely on.
        sources.Expand();
    }
};

TEST(RkTreeViewTest, ItemsNavigateAndKeepTheirValues)
{
    TreeFixture f;
    EXPECT_EQ(ChildTexts(f.tree.GetRoot()), (std::vector<std::string>{"ソース", "ヘッダ"}));
    EXPECT_EQ(ChildTexts(f.sources), (std::vector<std::string>{"a.cpp", "表示.cpp", "c.cpp"}));
    EXPECT_EQ(f.inner.GetParent().GetText(), "表示.cpp");
    // A top-level item reports a null parent even though it was inserted under GetRoot.
    EXPECT_TRUE(f.sources.GetParent().IsNull());
    EXPECT_EQ(f.headers.GetPreviousSibling(), f.sources);
    EXPECT_TRUE(f.sources.IsExpanded());
    // RkTreeItemWith<INT_PTR> reads and writes the value stored at insert time, 200 for headers.
    EXPECT_EQ(RkTreeItemWith<INT_PTR>(f.headers).GetValue(), 200);
    RkTreeItemWith<INT_PTR>(f.headers).SetValue(201);
    EXPECT_EQ(RkTreeItemWith<INT_PTR>(f.headers).GetValue(), 201);
    f.headers.SetText("ヘッダー");
    EXPECT_EQ(f.headers.GetText(), "ヘッダー");
    f.headers.Select();
    EXPECT_EQ(f.tree.GetSelected(), f.headers);
}

TEST(RkTreeViewTest, ItemRectanglesLieWhereHitTestingFindsTheirItems)
{
    TreeFixture f;
    const RECT first = f.sources.GetRect(false);
    const RECT second = f.sources.GetFirstChild().GetRect(false);
    // Adjacent rows lie exactly one item height apart.
    EXPECT_EQ(second.top - first.top, f.tree.GetItemHeight());
    // The text of a child is indented below its parent's.
    EXPECT_GT(f.sources.GetFirstChild().GetRect(true).left, f.sources.GetRect(true).left);
    const RECT text = f.sources.GetFirstChild().GetRect(true);
    // Hit testing the center of the child's text rectangle must find that same child.
    EXPECT_EQ(f.tree.HitTest((text.left + text.right) / 2, (text.top + text.bottom) / 2),
              f.sources.GetFirstChild());
}

TEST(RkTreeViewTest, MovingAFolderKeepsItsChildrenInOrderAndRemovesTheOldItem)
{
    TreeFixture f;
    // The old handle is kept to show that the move creates a new item.
    const HTREEITEM old = f.sources.GetHandle();
    // MoveTo returns the item at its new place; sources still holds the old handle, so the test
    // goes on with moved.
    const RkTreeItem moved = f.sources.MoveTo(f.headers);
    EXPECT_EQ(ChildTexts(f.tree.GetRoot()), std::vector<std::string>{"ヘッダ"});
    EXPECT_EQ(ChildTexts(f.headers), std::vector<std::string>{"ソース"});
    EXPECT_EQ(ChildTexts(moved), (std::vector<std::string>{"a.cpp", "表示.cpp", "c.cpp"}));
    EXPECT_EQ(ChildTexts(moved.GetFirstChild().GetNextSibling()), std::vector<std::string>{"深い.h"});
    EXPECT_EQ(RkTreeItemWith<INT_PTR>(moved).GetValue(), 100);
    EXPECT_EQ(RkTreeItemWith<INT_PTR>(moved.GetFirstChild().GetNextSibling().GetFirstChild()).GetValue(), 7);
    // The handle differs, yet the children, their order, the stored values and the images all came
    // along.
    EXPECT_NE(moved.GetHandle(), old);
    TVITEMW item{};
    item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = moved.GetHandle();
    f.tree.SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iImage, 1);
    EXPECT_EQ(item.iSelectedImage, 2);

    // Back to the root, first.
    const RkTreeItem back = moved.MoveTo(RkTreeItem(), TVI_FIRST);
    EXPECT_EQ(ChildTexts(f.tree.GetRoot()), (std::vector<std::string>{"ソース", "ヘッダ"}));
    EXPECT_EQ(ChildTexts(back).size(), 3u);
}

TEST(RkTreeViewTest, MovingIntoItsOwnSubtreeThrowsAndChangesNothing)
{
    TreeFixture f;
    // The targets are sources itself, its grandchild inner and its child 表示.cpp; each must throw.
    for (const RkTreeItem& target : {f.sources, f.inner, f.inner.GetParent()}) {
        try {
            f.sources.MoveTo(target);
            FAIL() << "no exception";
        } catch (const RkInvalidOperationException& error) {
            // The exception names RkTreeItem as the class that raised it.
            EXPECT_EQ(error.GetCauseClass(), typeid(RkTreeItem));
        }
    }
    // After the three failed moves the tree is unchanged.
    EXPECT_EQ(ChildTexts(f.tree.GetRoot()), (std::vector<std::string>{"ソース", "ヘッダ"}));
    EXPECT_EQ(ChildTexts(f.sources), (std::vector<std::string>{"a.cpp", "表示.cpp", "c.cpp"}));
    EXPECT_EQ(f.inner.GetText(), "深い.h");
}

TEST(RkToolBarTest, ButtonsAndTheirStates)
{
    Host host;
    RkFlatToolBar bar;
    // The tool bar is created without Place, since AutoSize below sets its size.
    bar.Create(RkWindow::CreateParameter(&host, 3001));
    bar.AddStandardBitmap(IDB_STD_SMALL_COLOR);
    bar.AddButton(2001, STD_FILENEW);
    bar.AddSeparator(8);
    // BTNS_CHECK makes the button stay down when checked; the returned handle addresses it by its
    // command id.
    RkToolBarButton build = bar.AddButton(2017, STD_PROPERTIES, "ビルド", BTNS_CHECK);
    bar.AutoSize();
    bar.Show();
    // The separator counts as one of the three buttons.
    EXPECT_EQ(bar.GetButtonCount(), 3);
    EXPECT_TRUE(build.IsEnabled());
    build.Disable();
    EXPECT_FALSE(build.IsEnabled());
    build.Enable();
    build.Check();
    EXPECT_TRUE(build.IsChecked());
    build.Uncheck();
    EXPECT_FALSE(build.IsChecked());
    build.ChangeBitmap(STD_FIND);
    EXPECT_EQ(build.GetBitmap(), STD_FIND);
    const RECT rect = build.GetRect();
    EXPECT_GT(rect.right, rect.left);
    build.SetCommand(2018);
    // After SetCommand the button is reached under its new id, 2018.
    EXPECT_TRUE(bar.GetButton(2018).IsEnabled());
    bar.GetButton(2018).Delete();
    EXPECT_EQ(bar.GetButtonCount(), 2);
    try {
        // No button has id 4242, so the check fails and the exception names the message and the
        // source file it came from.
        bar.GetButton(4242).Check();
        FAIL() << "no exception";
    } catch (const RkWindowsSystemCallException& error) {
        EXPECT_STREQ(error.GetCallName(), "TB_CHECKBUTTON");
        EXPECT_STREQ(error.GetFileName(), "rk_tool_bar");
    }
}

TEST(RkStatusBarTest, PartsAndTexts)
{
    Host host;
    RkStatusBar bar;
    bar.Create(RkWindow::CreateParameter(&host, 3003));
    // The first part ends 200 pixels from the left; -1 makes the second part reach the right edge.
    bar.SetParts({200, -1});
    bar.SetText(1, 0, "行 12、列 3");
    EXPECT_EQ(bar.GetPartText(1), "行 12、列 3");
}

struct TabFixture {
    Host host;
    RkTab tab;
    // Raw pointers to the pages, whose ownership passes to the tab through AddPanel.
    std::vector<RkPanel*> pages;

    explicit TabFixture(int selected)
    {
        tab.Create(RkWindow::CreateParameter(&host, 3002));
        tab.MoveWindow(10, 10, 400, 300);
        tab.Show();
        for (const char* title : {"コンパイル結果", "実行ファイル出力", "外部プログラム出力"}) {
            tab.InsertPage(tab.GetPageCount(), title);
            if (tab.GetPageCount() == 0 && selected == 0) {
                tab.Select(0);
            }
            auto panel = std::make_unique<RkPanel>(false);
            pages.push_back(panel.get());
            // The panel's index is that of the page inserted just above.
            tab.AddPanel(static_cast<int>(pages.size()) - 1, std::move(panel));
        }
    }
};

TEST(RkTabTest, AddingAtTheSelectedIndexShowsThePanel)
{
    Host host;
    RkTab tab;
    tab.Create(RkWindow::CreateParameter(&host, 3002));
    tab.MoveWindow(10, 10, 400, 300);
    tab.Show();
    tab.InsertPage(0, "コンパイル結果");
    tab.InsertPage(1, "実行ファイル出力");
    // The first inserted page is selected without a Select call.
    ASSERT_EQ(tab.GetSelectedIndex(), 0);
    auto first = std::make_unique<RkPanel>(false);
    auto second = std::make_unique<RkPanel>(false);
    RkPanel* shown = first.get();
    RkPanel* hidden = second.get();
    // Adding at the selected index shows the panel; adding at any other index leaves it hidden,
    // and either way the panel becomes a child of the tab.
    tab.AddPanel(0, std::move(first));
    tab.AddPanel(1, std::move(second));
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_EQ(::GetParent(shown->GetHandle()), tab.GetHandle());
    EXPECT_EQ(&tab.GetPanel(1), hidden);

    tab.Select(1);
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_TRUE(hidden->IsVisible());
    // Index 5 does not exist among the two pages, so the selection stays at 1.
    tab.Select(5);
    EXPECT_EQ(tab.GetSelectedIndex(), 1);
}

TEST(RkTabTest, ResizingResizesEveryPage)
{
    TabFixture f(0);
    f.tab.MoveWindow(0, 0, 500, 260);
    RECT area{0, 0, 500, 260};
    // TCM_ADJUSTRECT with FALSE turns the tab's window rectangle into its display area, which
    // every page must fill after the resize.
    f.tab.SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (RkPanel* page : f.pages) {
        EXPECT_EQ(page->GetWidth(), area.right - area.left);
        EXPECT_EQ(page->GetHeight(), area.bottom - area.top);
        EXPECT_EQ(page->GetPositionInParent().x, area.left);
        EXPECT_EQ(page->GetPositionInParent().y, area.top);
    }
}

TEST(RkTabTest, ConnectedFormSwitchesPagesWhenTheUserPicksATab)
{
    TabFixture f(0);
    int otherNotifications = 0;
    // This handler counts notifications for the tab's id that reach the form's own handlers.
    f.host.AddNotifyHandler(3002, [&](NMHDR*) { return ++otherNotifications, WMResult{WMResult::Handled, 0}; });
    // ConnectTo lets the form pass the tab's selection changes to the tab, so the pick below
    // switches panels without reaching the counting handler.
    f.tab.ConnectTo(f.host);
    RkGui::Window(f.tab).Pick("外部プログラム出力");
    EXPECT_EQ(f.tab.GetSelectedIndex(), 2);
    EXPECT_FALSE(f.pages[0]->IsVisible());
    EXPECT_TRUE(f.pages[2]->IsVisible());
    EXPECT_EQ(otherNotifications, 0);

    // Other notifications of the tab still reach the form's own handlers.
    NMHDR header{f.tab.GetHandle(), 3002, static_cast<UINT>(NM_CLICK)};
    // A click notification from the tab, sent by hand, still arrives at the form's handler.
    f.host.SendMessage(WM_NOTIFY, 3002, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(otherNotifications, 1);

    f.tab.RemovePage(0);
    EXPECT_EQ(f.tab.GetPageCount(), 2);
    // RemovePage keeps the wrapper's page count and the control's own count in step.
    EXPECT_EQ(f.tab.SendMessage(TCM_GETITEMCOUNT), 2);
    f.tab.RemoveAllPages();
    EXPECT_EQ(f.tab.GetPageCount(), 0);
}

}  // namespace
