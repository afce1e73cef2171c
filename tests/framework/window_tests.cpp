// The window object and message dispatch, with real windows.

#include "rk_control.h"
#include "rk_exception.h"
#include "rk_font.h"
#include "rk_gui_kit.h"
#include "rk_handled.h"
#include "rk_menu.h"
#include "rk_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WMResult = RkWindow::WMResult;
// A private message that no window handles itself, so default processing answers it with 0.
constexpr UINT kProbe = WM_APP + 1;

WMResult CallDefault()
{
    return {WMResult::CallDefault, 0};
}

WMResult PassToParent()
{
    return {WMResult::PassToParent, 0};
}

// A top-level panel to put things in.
struct TopPanel : RkPanel {
    // forward decides whether the panel passes commands and notifications it does not handle on to
    // its parent (see UnhandledCommandsReachTheParentOnlyWhenForwarding).
    explicit TopPanel(bool forward = false) : RkPanel(forward) { Create(CreateParameter()); }
};

struct ChildPanel : RkPanel {
    ChildPanel(RkWindow& parent, bool forward, int id = 0) : RkPanel(forward)
    {
        Create(CreateParameter(&parent, id));
    }
};

// Top-level windows without frame: the platform puts no limits on their size.
struct PopupPanel : RkPanel {
    PopupPanel() : RkPanel(false) { Create(CreateParameter()); }
    DWORD GetStyle() const override { return WS_POPUP; }
};

// A top-level window whose declared style is its real one, as forms have.
struct CaptionPanel : RkPanel {
    CaptionPanel() : RkPanel(false) { Create(CreateParameter()); }
    DWORD GetStyle() const override { return WS_CAPTION | WS_SYSMENU; }
};

// Runs the base creation steps and then refuses, so Create has to undo the window that was already
// made.
class RefusingPanel : public RkPanel {
public:
    RefusingPanel() : RkPanel(false) {}

protected:
    bool CreatedInternal() override
    {
        RkPanel::CreatedInternal();
        return false;
    }
};

TEST(RkWindowTest, CreatedWindowIsInTheMapWithTheDefaultFont)
{
    TopPanel panel;
    ASSERT_NE(panel.GetHandle(), nullptr);
    // FromHandle looks the object up from the handle, so creation must have put the pair into the
    // map.
    EXPECT_EQ(RkWindow::FromHandle(panel.GetHandle()), &panel);
    EXPECT_EQ(panel.GetInstance(), ::GetModuleHandleW(nullptr));

    ChildPanel child(panel, false, 3000);
    EXPECT_EQ(child.GetId(), 3000);
    EXPECT_EQ(::GetDlgCtrlID(child.GetHandle()), 3000);
    EXPECT_EQ(::GetParent(child.GetHandle()), panel.GetHandle());
    EXPECT_NE(child.GetLong(GWL_STYLE) & WS_CHILD, 0);

    RkButton button;
    button.Create(RkWindow::CreateParameter(&panel, 1));
    // Controls get the framework's default font during Create without being asked.
    EXPECT_EQ(reinterpret_cast<HFONT>(button.SendMessage(WM_GETFONT)), RkDefaultFont().GetHandle());
}

TEST(RkWindowTest, DestroyingTheObjectLeavesTheMapButNotThePlatformWindow)
{
    HWND handle;
    {
        TopPanel panel;
        handle = panel.GetHandle();
    }
    EXPECT_EQ(RkWindow::FromHandle(handle), nullptr);
    // The object's destructor only removes it from the map; the platform window stays until it is
    // destroyed explicitly below.
    EXPECT_TRUE(::IsWindow(handle));
    // Without its object the window gets default processing.
    EXPECT_EQ(::SendMessageW(handle, kProbe, 0, 0), 0);
    ::DestroyWindow(handle);
}

TEST(RkWindowTest, CreateParameterSettersCopy)
{
    RkPanel parent(false);
    const RkWindow::CreateParameter base(&parent, 5);
    // Each With call returns a new parameter, so base keeps id 5, child and no group.
    const auto changed = base.WithId(6).WithChild(false).WithGroup(true).WithParam(&parent);
    EXPECT_EQ(base.GetId(), 5);
    EXPECT_TRUE(base.IsChild());
    EXPECT_FALSE(base.IsGroup());
    EXPECT_EQ(changed.GetId(), 6);
    EXPECT_FALSE(changed.IsChild());
    EXPECT_TRUE(changed.IsGroup());
    EXPECT_EQ(changed.GetParam(), &parent);
    EXPECT_EQ(changed.GetParent(), &parent);
    // Without arguments, the instance is that of the running module.
    EXPECT_EQ(RkWindow::CreateParameter().GetInstance(), ::GetModuleHandleW(nullptr));
}

TEST(RkWindowTest, GroupFlagAddsTheGroupStyle)
{
    TopPanel panel;
    RkButton grouped;
    grouped.Create(RkWindow::CreateParameter(&panel, 1).WithGroup(true));
    RkButton plain;
    plain.Create(RkWindow::CreateParameter(&panel, 2));
    EXPECT_NE(grouped.GetLong(GWL_STYLE) & WS_GROUP, 0);
    EXPECT_EQ(plain.GetLong(GWL_STYLE) & WS_GROUP, 0);
    // Buttons get WS_TABSTOP even without the group flag.
    EXPECT_NE(plain.GetLong(GWL_STYLE) & WS_TABSTOP, 0);
}

TEST(RkWindowTest, RefusedCreationLeavesNoWindow)
{
    RefusingPanel panel;
    panel.Create(RkWindow::CreateParameter());
    EXPECT_EQ(panel.GetHandle(), nullptr);
}

struct NoSuchClass {
    // No window class of this name is registered, so CreateWindowEx fails.
    static constexpr const char* kName = "NoSuchWindowClass";
};

TEST(RkWindowTest, RefusedPlatformWindowThrowsWithTheCallName)
{
    BasedOnRkWindow<0, 0, NoSuchClass> window;
    try {
        window.Create(RkWindow::CreateParameter());
        FAIL() << "no exception";
    } catch (const RkWindowsSystemCallException& error) {
        EXPECT_STREQ(error.GetCallName(), "::CreateWindowEx");
        // The exception names the framework's source file where the call was made.
        EXPECT_STREQ(error.GetFileName(), "rk_window");
        EXPECT_NE(error.GetErrorCode(), 0);
    }
}

TEST(RkWindowTest, PassToParentWithoutParentGetsDefaultProcessing)
{
    TopPanel panel;
    // With no parent to pass the message to, WM_SETTEXT falls through to default processing, which
    // stores the text.
    panel.AddMessageHandler(WM_SETTEXT, [](WPARAM, LPARAM) { return PassToParent(); });
    panel.SetText("既定の処理");
    EXPECT_EQ(panel.GetText(), "既定の処理");

    // Replaces the previous handler and answers without default processing, so the text never
    // changes.
    panel.AddMessageHandler(WM_SETTEXT, [](WPARAM, LPARAM) { return RkHandled(TRUE); });
    panel.SetText("無視される");
    EXPECT_EQ(panel.GetText(), "既定の処理");
}

TEST(RkWindowTest, PassToParentClimbsUntilAnObjectAnswers)
{
    TopPanel top;
    ChildPanel middle(top, false);
    ChildPanel bottom(middle, false);
    std::vector<std::string> seen;
    bottom.AddMessageHandler(kProbe, [&](WPARAM, LPARAM) {
        seen.push_back("bottom");
        return PassToParent();
    });
    middle.AddMessageHandler(kProbe, [&](WPARAM, LPARAM) {
        seen.push_back("middle");
        return PassToParent();
    });
    top.AddMessageHandler(kProbe, [&](WPARAM wparam, LPARAM lparam) {
        seen.push_back("top");
        return RkHandled(static_cast<LRESULT>(wparam + lparam));
    });
    // The top panel computes the answer from the original parameters: 40 + 2 = 42, which comes
    // back through both children.
    EXPECT_EQ(bottom.SendMessage(kProbe, 40, 2), 42);
    EXPECT_EQ(seen, (std::vector<std::string>{"bottom", "middle", "top"}));
}

TEST(RkWindowTest, SecondHandlerWithoutChainReplacesTheFirst)
{
    TopPanel panel;
    int first = 0;
    int second = 0;
    panel.AddMessageHandler(kProbe, [&](WPARAM, LPARAM) { return ++first, RkHandled(1); });
    // Without the chain flag this replaces the first handler, so only the second runs, and its
    // CallDefault ends in default processing, which answers 0.
    panel.AddMessageHandler(kProbe, [&](WPARAM, LPARAM) { return ++second, CallDefault(); });
    EXPECT_EQ(panel.SendMessage(kProbe), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(RkWindowTest, ChainedHandlerRunsFirstAndTheOlderOnlyOnCallDefault)
{
    struct Case {
        WMResult newer;
        bool olderRuns;
        LRESULT answer;
    };
    const Case cases[] = {
        {CallDefault(), true, 11},
        {RkHandled(22), false, 22},
    };
    for (const Case& c : cases) {
        TopPanel panel;
        std::vector<std::string> order;
        panel.AddMessageHandler(kProbe, [&](WPARAM, LPARAM) { return order.push_back("older"), RkHandled(11); });
        panel.AddMessageHandler(
            kProbe, [&](WPARAM, LPARAM) { return order.push_back("newer"), c.newer; }, true);
        // CallDefault from the newer handler hands the message to the older one, which answers 11;
        // a Handled answer of 22 stops it there.
        EXPECT_EQ(panel.SendMessage(kProbe), c.answer);
        const std::vector<std::string> expected =
            c.olderRuns ? std::vector<std::string>{"newer", "older"} : std::vector<std::string>{"newer"};
        EXPECT_EQ(order, expected);
    }
}

TEST(RkWindowTest, SubclassedControlAnswersWhatNoHandlerTakes)
{
    TopPanel panel;
    RkEdit edit;
    edit.Create(RkWindow::CreateParameter(&panel, 10001));
    // Subclass takes over the edit's procedure and registers the object, so handlers run before
    // the edit's own code.
    edit.Subclass();
    EXPECT_EQ(RkWindow::FromHandle(edit.GetHandle()), &edit);
    edit.AddMessageHandler(WM_CHAR, [](WPARAM character, LPARAM) {
        // Swallows every 'x'; all other characters go on to the edit, so "axbx漢x" leaves "ab漢".
        return character == L'x' ? RkHandled() : CallDefault();
    });
    RkGui::Window(edit).Type("axbx漢x");
    EXPECT_EQ(edit.GetText(), "ab漢");
}

TEST(RkWindowTest, MessagesOfCreationReachTheObject)
{
    TopPanel parent;
    RkPanel panel(false);
    std::vector<UINT> seen;
    RkWindow* objectAtCreate = nullptr;
    panel.AddMessageHandler(WM_NCCREATE, [&](WPARAM, LPARAM) { return seen.push_back(WM_NCCREATE), CallDefault(); });
    panel.AddMessageHandler(WM_CREATE, [&](WPARAM, LPARAM) {
        seen.push_back(WM_CREATE);
        // The map already holds the object during WM_CREATE, before Create has returned.
        objectAtCreate = RkWindow::FromHandle(panel.GetHandle());
        // Answering 0 to WM_CREATE lets creation continue.
        return RkHandled(0);
    });
    panel.OnSize([&](UINT, int, int) { return seen.push_back(WM_SIZE), CallDefault(); });
    panel.Create(RkWindow::CreateParameter(&parent, 3000));
    // Nothing was pumped: all of it arrived inside Create.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE}));
    EXPECT_EQ(objectAtCreate, &panel);
}

// A procedure that a third party installs over the framework's.
LRESULT CALLBACK ThirdPartyProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ::DefWindowProcW(handle, message, wparam, lparam);
}

TEST(RkWindowTest, SubclassedControlGetsItsOwnProcedureBackWhenItsObjectGoes)
{
    for (bool subclassedAgain : {false, true}) {
        TopPanel panel;
        // A raw edit made outside the framework, as a control that the platform itself creates
        // would be.
        RkGui::Window edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 24,
                                               panel.GetHandle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        // The edit's original procedure, which has to come back once the wrapper is gone.
        const LONG_PTR own = ::GetWindowLongPtrW(edit.Handle(), GWLP_WNDPROC);
        {
            // As the tree wraps its label-edit box.
            RkExtraordinarilyWindow wrapper(edit.Handle(), &panel);
            wrapper.Subclass();
            wrapper.AddMessageHandler(WM_CHAR, [](WPARAM character, LPARAM) {
                return character == L'x' ? RkHandled() : CallDefault();
            });
            edit.Type("axb");
            EXPECT_EQ(edit.Text(), "ab");
            // Another procedure is installed over the wrapper's before the wrapper is destroyed.
            if (subclassedAgain) {
                ::SetWindowLongPtrW(edit.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThirdPartyProcedure));
            }
        }
        EXPECT_EQ(RkWindow::FromHandle(edit.Handle()), nullptr);
        if (subclassedAgain) {
            // A later procedure is not ours to replace.
            EXPECT_EQ(::GetWindowLongPtrW(edit.Handle(), GWLP_WNDPROC),
                      reinterpret_cast<LONG_PTR>(&ThirdPartyProcedure));
            continue;
        }
        // With nothing installed after it, the wrapper puts the original procedure back.
        EXPECT_EQ(::GetWindowLongPtrW(edit.Handle(), GWLP_WNDPROC), own);
        // An edit again: it takes characters and answers its own messages.
        edit.Type("xy");
        EXPECT_EQ(edit.Text(), "abxy");
        // Only a real edit answers EM_GETLIMITTEXT with a nonzero value; default processing would
        // give 0.
        EXPECT_GT(::SendMessageW(edit.Handle(), EM_GETLIMITTEXT, 0, 0), 0);
    }
}

TEST(RkWindowTest, JapaneseTextsRoundTripThroughControlsByteForByte)
{
    // Trail bytes 0x5C ("ソ", "表", "能"), half-width katakana, NEC and IBM
    // extensions, and a symbol whose Unicode form is full-width.
    const std::string texts[] = {"ソース表示能力", "ｱｲｳｴｵ", "①②Ⅲ№㈱", "髙﨑", "￢∵＼", "", "abc\\def"};
    TopPanel panel;
    RkEdit edit;
    edit.Create(RkWindow::CreateParameter(&panel, 1));
    RkButton button;
    button.Create(RkWindow::CreateParameter(&panel, 2));
    RkStatic label;
    label.Create(RkWindow::CreateParameter(&panel, 3));
    for (RkWindow* window : std::initializer_list<RkWindow*>{&panel, &edit, &button, &label}) {
        for (const std::string& text : texts) {
            window->SetText(text);
            EXPECT_EQ(window->GetText(), text) << window->GetClassName();
            // Compared with text.size(), so the length counts the bytes of the narrow string, not
            // its characters.
            EXPECT_EQ(window->GetTextLength(), text.size());
        }
    }
    edit.SetText("ソース表示");
    // Reads the text through the platform rather than through the object, so the conversion is
    // checked from outside as well.
    EXPECT_EQ(RkGui::Window(edit).Text(), "ソース表示");
}

TEST(RkPanelTest, CommandHandlersRunInOrderUntilOneAnswers)
{
    TopPanel panel;
    std::vector<std::string> order;
    panel.AddCommandHandler(10001, [&](int code, HWND control) {
        order.push_back("first " + std::to_string(code));
        EXPECT_EQ(control, reinterpret_cast<HWND>(0x1234));
        return CallDefault();
    });
    panel.AddCommandHandler(10001, [&](int, HWND) { return order.push_back("second"), RkHandled(7); });
    panel.AddCommandHandler(10001, [&](int, HWND) { return order.push_back("third"), RkHandled(8); });
    // The low word of wparam is the control id, the high word the notification code, and lparam
    // arrives as the control's handle.
    EXPECT_EQ(panel.SendMessage(WM_COMMAND, MAKEWPARAM(10001, EN_CHANGE), 0x1234), 7);
    // 768 is EN_CHANGE (0x0300); the first handler's CallDefault moves on to the second, whose
    // answer of 7 stops the third from running.
    EXPECT_EQ(order, (std::vector<std::string>{"first 768", "second"}));

    // With the handlers cleared, the command gets default processing and answers 0.
    panel.ClearCommandHandlers(10001);
    order.clear();
    EXPECT_EQ(panel.SendMessage(WM_COMMAND, MAKEWPARAM(10001, 0), 0), 0);
    EXPECT_TRUE(order.empty());
}

TEST(RkPanelTest, UnhandledCommandsReachTheParentOnlyWhenForwarding)
{
    for (bool forward : {false, true}) {
        TopPanel top;
        ChildPanel child(top, forward);
        int parentSaw = 0;
        top.AddCommandHandler(2017, [&](int, HWND) { return ++parentSaw, RkHandled(5); });
        top.AddNotifyHandler(3000, [&](NMHDR*) { return ++parentSaw, RkHandled(6); });
        NMHDR header{nullptr, 3000, 0};
        // Without forwarding, the child's default processing answers 0 and the parent never sees
        // the message.
        EXPECT_EQ(child.SendMessage(WM_COMMAND, 2017, 0), forward ? 5 : 0);
        EXPECT_EQ(child.SendMessage(WM_NOTIFY, 3000, reinterpret_cast<LPARAM>(&header)), forward ? 6 : 0);
        EXPECT_EQ(parentSaw, forward ? 2 : 0);
    }
}

TEST(RkPanelTest, NotifyHandlersGetTheHeader)
{
    TopPanel panel;
    NMHDR received{};
    panel.AddNotifyHandler(3002, [&](NMHDR*) { return CallDefault(); });
    // The first handler's CallDefault leads to this one, which receives the sender's header
    // unchanged.
    panel.AddNotifyHandler(3002, [&](NMHDR* header) { return received = *header, RkHandled(9); });
    NMHDR header{panel.GetHandle(), 3002, static_cast<UINT>(-551)};
    EXPECT_EQ(panel.SendMessage(WM_NOTIFY, 3002, reinterpret_cast<LPARAM>(&header)), 9);
    EXPECT_EQ(received.code, static_cast<UINT>(-551));
    EXPECT_EQ(received.hwndFrom, panel.GetHandle());
}

// A popup menu with notify-by-position, as the menu layer makes them.
HMENU NotifyByPositionMenu(const std::vector<UINT>& ids)
{
    HMENU menu = ::CreatePopupMenu();
    for (UINT id : ids) {
        ::AppendMenuW(menu, MF_STRING, id, L"item");
    }
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    // MNS_NOTIFYBYPOS makes a menu report a pick as WM_MENUCOMMAND, with the item's position in
    // wparam and the menu in lparam.
    info.dwStyle = MNS_NOTIFYBYPOS;
    ::SetMenuInfo(menu, &info);
    return menu;
}

TEST(RkPanelTest, MenuWithoutHandlersArrivesAsCommandOfTheItem)
{
    TopPanel panel;
    HMENU menu = NotifyByPositionMenu({2001, 2002, 2003});
    int command = 0;
    int code = -1;
    HWND control = reinterpret_cast<HWND>(1);
    panel.AddCommandHandler(2002, [&](int c, HWND h) { return command = 2002, code = c, control = h, RkHandled(3); });
    // Position 1 is item 2002; with no menu handlers the pick becomes that item's command, with
    // code 0 and no control.
    EXPECT_EQ(panel.SendMessage(WM_MENUCOMMAND, 1, reinterpret_cast<LPARAM>(menu)), 3);
    EXPECT_EQ(command, 2002);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(control, nullptr);
    ::DestroyMenu(menu);
}

TEST(RkPanelTest, MenuHandlersGetTheItemAndStopAtTheFirstAnswer)
{
    TopPanel panel;
    // All items have id 0, so the fallback to commands would land on the id-0 command handler.
    HMENU menu = NotifyByPositionMenu({0, 0, 0});
    std::vector<int> seen;
    int commands = 0;
    panel.AddCommandHandler(0, [&](int, HWND) { return ++commands, RkHandled(); });
    panel.AddMenuHandler(menu, [&](RkMenuItem item) {
        EXPECT_EQ(item.GetMenu(), menu);
        return seen.push_back(item.GetPosition()), CallDefault();
    });
    panel.AddMenuHandler(menu, [&](RkMenuItem item) { return seen.push_back(item.GetPosition() + 10), RkHandled(4); });
    panel.AddMenuHandler(menu, [&](RkMenuItem) { return seen.push_back(-1), RkHandled(); });
    // Handlers get position 2; the first passes it on, the second answers, and the third never
    // runs; the test expects the send to answer 0 even though the answering handler gave 4.
    EXPECT_EQ(panel.SendMessage(WM_MENUCOMMAND, 2, reinterpret_cast<LPARAM>(menu)), 0);
    EXPECT_EQ(seen, (std::vector<int>{2, 12}));

    // Cleared: the menu keeps its (empty) list and nothing answers;
    // removed: the items fall back to their command ids.
    panel.ClearMenuHandlers(menu);
    EXPECT_EQ(panel.SendMessage(WM_MENUCOMMAND, 0, reinterpret_cast<LPARAM>(menu)), 0);
    EXPECT_EQ(commands, 0);
    panel.RemoveMenuHandlers(menu);
    // With the handlers removed, position 0 falls back to item id 0, and the command handler
    // counts it.
    panel.SendMessage(WM_MENUCOMMAND, 0, reinterpret_cast<LPARAM>(menu));
    EXPECT_EQ(commands, 1);
    ::DestroyMenu(menu);
}

TEST(RkPanelTest, MenuPickedByTheUserReachesItsHandler)
{
    TopPanel panel;
    panel.SetPositionSize(100, 100, 300, 200);
    panel.Show();
    HMENU menu = NotifyByPositionMenu({2005, 2006});
    int picked = 0;
    panel.AddCommandHandler(2006, [&](int, HWND) { return picked = 2006, RkHandled(); });
    RkGui::Window(panel).Focus();
    // The menu's own loop runs inside TrackPopupMenuEx: pick the second item
    // with the keyboard from a timer.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        RkGui::PressKey(RkShortcutKey(VK_DOWN));
        RkGui::PressKey(RkShortcutKey(VK_DOWN));
        RkGui::PressKey(RkShortcutKey(VK_RETURN));
    });
    ::TrackPopupMenuEx(menu, TPM_LEFTBUTTON, 150, 150, panel.GetHandle(), nullptr);
    ::KillTimer(nullptr, timer);
    // The pick reaches the panel only after TrackPopupMenuEx returns, so the test pumps messages
    // until the handler has run or 3000 ms have passed.
    RkGui::PumpUntil([&] { return picked != 0; }, 3000);
    EXPECT_EQ(picked, 2006);
    ::DestroyMenu(menu);
}

TEST(RkPanelTest, TypedRegistrationsDecodeTheParameters)
{
    TopPanel panel;
    int width = 0;
    int height = 0;
    UINT type = 99;
    panel.OnSize([&](UINT t, int w, int h) { return type = t, width = w, height = h, RkHandled(); });
    // 65000 fits the unsigned low word; read as signed it would become -536, so the width check
    // shows that the size is decoded unsigned.
    panel.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(65000, 300));
    EXPECT_EQ(type, static_cast<UINT>(SIZE_MAXIMIZED));
    EXPECT_EQ(width, 65000);
    EXPECT_EQ(height, 300);

    int x = 0;
    int y = 0;
    panel.OnMouseMove([&](WPARAM, int mx, int my) { return x = mx, y = my, RkHandled(); });
    // Mouse coordinates are decoded signed, so -5 and -7 survive the 16-bit packing.
    panel.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7));
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -7);

    int closes = 0;
    panel.OnClose([&] { return ++closes, RkHandled(); });
    // The close handler answers Handled, so default processing never destroys the window.
    panel.Close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(::IsWindow(panel.GetHandle()));
}

TEST(RkPanelTest, FixedSizingKeepsOneDimensionWhileEdgesAreDragged)
{
    TopPanel panel;
    panel.SetPositionSize(200, 150, 400, 300);
    const RECT current = panel.GetRect();
    auto height = [](const RECT& r) { return r.bottom - r.top; };
    auto width = [](const RECT& r) { return r.right - r.left; };
    // Covers all eight edge codes from WMSZ_LEFT to WMSZ_BOTTOMRIGHT, corners included.
    for (int edge = WMSZ_LEFT; edge <= WMSZ_BOTTOMRIGHT; ++edge) {
        // What the platform proposes while the user drags this edge outward.
        RECT proposed = current;
        // Each drag moves only the sides that belong to the edge, by a different amount per side,
        // so a wrong side shows up as a wrong value.
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) proposed.left -= 30;
        if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) proposed.right += 40;
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) proposed.top -= 20;
        if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) proposed.bottom += 50;

        panel.OnSizing(panel.FixedHeightSizing());
        RECT rect = proposed;
        // The fixed-height rule restores the original height and keeps the sides that were
        // proposed.
        EXPECT_EQ(panel.SendMessage(WM_SIZING, edge, reinterpret_cast<LPARAM>(&rect)), 0);
        EXPECT_EQ(height(rect), height(current)) << "edge " << edge;
        EXPECT_EQ(rect.left, proposed.left) << "edge " << edge;
        EXPECT_EQ(rect.right, proposed.right) << "edge " << edge;

        panel.OnSizing(panel.FixedWidthSizing());
        rect = proposed;
        panel.SendMessage(WM_SIZING, edge, reinterpret_cast<LPARAM>(&rect));
        EXPECT_EQ(width(rect), width(current)) << "edge " << edge;
        EXPECT_EQ(rect.top, proposed.top) << "edge " << edge;
        EXPECT_EQ(rect.bottom, proposed.bottom) << "edge " << edge;
    }
}

// The other window's centre is (100 + 200, 200 + 150) = (300, 350); the panel is 100 by 51, so it
// moves to (250, 350 - 25) with its size unchanged.
TEST(RkWindowTest, CenterOnPlacesTheCentresTogether)
{
    PopupPanel other;
    other.SetPositionSize(100, 200, 400, 300);
    PopupPanel panel;
    panel.SetPositionSize(0, 0, 100, 51);
    panel.CenterOn(other);
    EXPECT_EQ(panel.GetPosition().x, 300 - 50);
    EXPECT_EQ(panel.GetPosition().y, 350 - 25);
    EXPECT_EQ(panel.GetWidth(), 100);
    EXPECT_EQ(panel.GetHeight(), 51);
}

TEST(RkWindowTest, CenterOnKeepsTheWindowInsideTheDesktopWherePossible)
{
    const RECT desktop = RkDesktop().GetRect();
    PopupPanel other;
    PopupPanel panel;
    // Centre near the left and top edges: clamped to 0.
    other.SetPositionSize(0, 0, 100, 100);
    // Centring on (50, 50) would give (-100, -50), which is clamped to 0, 0.
    panel.SetPositionSize(500, 500, 300, 200);
    panel.CenterOn(other);
    EXPECT_EQ(panel.GetPosition().x, 0);
    EXPECT_EQ(panel.GetPosition().y, 0);
    // Near the right and bottom edges: clamped to the desktop's edge.
    other.SetPositionSize(desktop.right - 100, desktop.bottom - 100, 100, 100);
    panel.CenterOn(other);
    // Centring would push the panel past the desktop's right and bottom edges, so its right and
    // bottom are clamped to them.
    EXPECT_EQ(panel.GetPosition().x, desktop.right - 300);
    EXPECT_EQ(panel.GetPosition().y, desktop.bottom - 200);
}

TEST(RkWindowTest, CenterOnWithAWindowLargerThanTheDesktop)
{
    const RECT desktop = RkDesktop().GetRect();
    // 120 pixels wider than the desktop, so the panel cannot fit whatever its position.
    const int width = desktop.right + 120;
    PopupPanel other;
    // Its centre is at width / 2 + 50, so plain centring would put the panel's left at 50; the
    // test expects the panel's right edge on the desktop's right edge instead, which leaves its
    // left at desktop.right - width, a negative value.
    other.SetPositionSize(width / 2 - 50, 100, 200, 100);  // centre right of half the width
    PopupPanel panel;
    panel.SetPositionSize(0, 0, width, 50);
    panel.CenterOn(other);
    EXPECT_EQ(panel.GetPosition().x, desktop.right - width);
    EXPECT_LT(panel.GetPosition().x, 0);
}

TEST(RkWindowTest, CenterOnParentNeedsAParent)
{
    TopPanel panel;
    // A top-level panel has no parent to centre on.
    EXPECT_THROW(panel.CenterOnParent(), RkInvalidOperationException);
}

TEST(RkWindowTest, GeometryOperations)
{
    CaptionPanel top;
    top.SetPositionSize(50, 60, 500, 400);
    EXPECT_EQ(top.GetPosition().x, 50);
    EXPECT_EQ(top.GetPosition().y, 60);
    // Only the client area is resized; the frame grows around it and the window keeps its
    // position.
    top.SetClientSize(321, 123, false);
    EXPECT_EQ(top.GetClientWidth(), 321);
    EXPECT_EQ(top.GetClientHeight(), 123);
    EXPECT_EQ(top.GetPosition().x, 50);

    ChildPanel child(top, false);
    // Takes left, top, right and bottom: 110 - 10 = 100 wide and 70 - 20 = 50 high.
    child.SetRectangle(10, 20, 110, 70);
    EXPECT_EQ(child.GetPositionInParent().x, 10);
    EXPECT_EQ(child.GetPositionInParent().y, 20);
    EXPECT_EQ(child.GetWidth(), 100);
    EXPECT_EQ(child.GetHeight(), 50);
    // Resizes without moving; the child panel has no frame, so its client width equals its size.
    child.SetSize(30, 40);
    EXPECT_EQ(child.GetPositionInParent().x, 10);
    EXPECT_EQ(child.GetClientSize().cx, 30);
    child.SetPosition(5, 6);
    EXPECT_EQ(child.GetPositionInParent().y, 6);
    EXPECT_EQ(child.GetHeight(), 40);

    const POINT screen = top.ClientToScreen(0, 0);
    const POINT back = top.ScreenToClient(screen.x, screen.y);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    // The non-client offset is the distance from the window's corner to its client origin on
    // screen.
    const POINT offset = top.GetNonClientOffset();
    EXPECT_EQ(screen.x - top.GetPosition().x, offset.x);
    EXPECT_EQ(screen.y - top.GetPosition().y, offset.y);
}

TEST(RkWindowTest, StateOperations)
{
    TopPanel panel;
    panel.SetPositionSize(10, 10, 200, 100);
    EXPECT_FALSE(panel.IsVisible());
    panel.Show();
    EXPECT_TRUE(panel.IsVisible());
    panel.SetEnabled(false);
    EXPECT_FALSE(panel.IsEnabled());
    panel.SetEnabled(true);
    EXPECT_TRUE(panel.IsEnabled());

    WINDOWPLACEMENT placement = panel.GetPlacement();
    placement.rcNormalPosition = RECT{30, 40, 330, 240};
    // Placement uses the normal position, so the window moves to (30, 40) and becomes 330 - 30 =
    // 300 wide.
    panel.SetPlacement(placement);
    EXPECT_EQ(panel.GetPosition().x, 30);
    EXPECT_EQ(panel.GetWidth(), 300);

    // Changing the style keeps the window visible.
    panel.SetStyle(WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(panel.GetLong(GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(panel.IsVisible());

    panel.SetCapture();
    EXPECT_TRUE(panel.IsCapturing());
    panel.ReleaseCapture();
    EXPECT_FALSE(panel.IsCapturing());

    int paints = 0;
    panel.AddMessageHandler(WM_PAINT, [&](WPARAM, LPARAM) { return ++paints, CallDefault(); });
    // The text changes while redrawing is suppressed; Update then forces a paint, and the test
    // expects at least one WM_PAINT.
    panel.WithoutRedraw([&] { panel.SetText("再描画なし"); });
    panel.Update();
    EXPECT_GE(paints, 1);
    EXPECT_EQ(panel.GetText(), "再描画なし");
}

TEST(RkWindowTest, LastErrorRuleReportsBadWindowLongIndexes)
{
    TopPanel panel;
    try {
        // 4096 is not a valid index for this window, so GetLong throws with the platform's error
        // code.
        panel.GetLong(4096);
        FAIL() << "no exception";
    } catch (const RkWindowsSystemCallException& error) {
        EXPECT_STREQ(error.GetCallName(), "::GetWindowLong");
        EXPECT_NE(error.GetErrorCode(), 0);
    }
    // A zero answer without an error is no failure.
    EXPECT_EQ(panel.GetLong(GWLP_USERDATA), 0);
}

TEST(RkFontTest, DefaultFontsAreShiftJisWithoutFaceName)
{
    LOGFONTW normal{};
    ASSERT_NE(::GetObjectW(RkDefaultFont().GetHandle(), sizeof(normal), &normal), 0);
    // Expected values of the default font's logical description; no face name is set, only the
    // character set.
    EXPECT_EQ(normal.lfHeight, 12);
    EXPECT_EQ(normal.lfWidth, 0);
    EXPECT_EQ(normal.lfWeight, 400);
    EXPECT_EQ(normal.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(normal.lfPitchAndFamily, 0);
    EXPECT_EQ(normal.lfFaceName[0], L'\0');

    LOGFONTW fixed{};
    ASSERT_NE(::GetObjectW(RkFixedPitchFont().GetHandle(), sizeof(fixed), &fixed), 0);
    EXPECT_EQ(fixed.lfHeight, 14);
    EXPECT_EQ(fixed.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(fixed.lfPitchAndFamily, 0x30);
}

}  // namespace
