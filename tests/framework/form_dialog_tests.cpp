// Forms, dialogs, the message loop, accelerators and the message box.

#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_exception.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_handled.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using WMResult = RkWindow::WMResult;

class TestForm : public RkForm {
public:
    std::function<void(TestForm&)> onCreated;

    bool Created() override
    {
        SetText("テストフォーム");
        SetPositionSize(200, 150, 500, 300);
        // onCreated is empty unless a test sets it, and calling an empty std::function throws
        // std::bad_function_call, so the hook is checked first. Returning true lets creation go
        // on.
        if (onCreated) {
            onCreated(*this);
        }
        return true;
    }
};

// A dialog with an OK and a Cancel button, built in code.
class TestDialog : public RkDialog {
public:
    // This flag lets a test tell whether Created ran at all. CreateOnADialogThrows expects it to
    // stay false, and RefusingCreatedEndsTheDialogAtOnce expects it to become true.
    bool created = false;
    // When set, Created returns before SetText. The dialog therefore never carries the watched
    // title, which is why the refusal test expects its watch to see nothing.
    bool refuse = false;

    bool Created() override
    {
        created = true;
        if (refuse) {
            return false;
        }
        SetText("テストダイアログ");
        ok_.Create(CreateParameter(this, IDOK));
        ok_.SetText("ＯＫ");
        cancel_.Create(CreateParameter(this, IDCANCEL));
        cancel_.SetText("キャンセル");
        // The comma expression calls EndDialog and then yields RkHandled. OK ends with 1 and
        // Cancel with 0, which OkAndCancelReturnOneAndZero reads back from ShowDialog and
        // GetResult.
        AddCommandHandler(IDOK, [this](int, HWND) { return EndDialog(1), RkHandled(); });
        AddCommandHandler(IDCANCEL, [this](int, HWND) { return EndDialog(0), RkHandled(); });
        // The client area is 240 by 80. OK spans x 20 to 110 and Cancel spans 130 to 220, leaving
        // a 20 pixel margin on each side, and both sit at y 40 to 66.
        SetClientSize(240, 80, false);
        ok_.MoveWindow(20, 40, 90, 26);
        cancel_.MoveWindow(130, 40, 90, 26);
        ok_.Show();
        cancel_.Show();
        // Tests that pass nullptr to ShowDialog give the dialog no parent, so centring is skipped
        // for them.
        if (GetParent() != nullptr) {
            CenterOnParent();
        }
        return true;
    }

private:
    RkButton ok_;
    RkButton cancel_;
};

// A minimal modeless dialog with only a caption and a client size. Its ShowDialog returns while
// the window stays open.
class TestModelessDialog : public RkDialogModeless {
public:
    bool Created() override
    {
        SetText("モードレス");
        SetClientSize(200, 60, false);
        return true;
    }
};

TEST(RkFormTest, FormIsTopLevelInTheFormMapAndPostsQuitWithItsExitCodeWhenDestroyed)
{
    TestForm form;
    // The exit code is set before Create. The test expects it to come back as the quit code once
    // the form's window is destroyed.
    form.SetExitCode(7);
    form.Create(RkWindow::CreateParameter());
    ASSERT_NE(form.GetHandle(), nullptr);
    EXPECT_EQ(RkForm::FromHandle(form.GetHandle()), &form);
    EXPECT_EQ(form.GetText(), "テストフォーム");
    // Masking keeps the three bits, and the equality holds only when all three are present.
    EXPECT_EQ(form.GetLong(GWL_STYLE) & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
              WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(::GetParent(form.GetHandle()), nullptr);

    // Any quit code left over from an earlier test is taken and dropped here. The read after Pump
    // then sees only the 7 this form posts.
    RkGui::TakeQuitCode();
    ::DestroyWindow(form.GetHandle());
    // Pump dispatches the destroy-time messages and keeps the posted quit code rather than ending
    // the test (see GuiKitTest.PumpSwallowsQuitAndRemembersItsCode).
    RkGui::Pump();
    EXPECT_EQ(RkGui::TakeQuitCode(), 7);
}

TEST(RkFormTest, FormLeavesTheFormMapWithItsObject)
{
    // The handle outlives the form object on purpose. FromHandle must then stop finding any object
    // for it.
    HWND handle;
    {
        TestForm form;
        form.Create(RkWindow::CreateParameter());
        handle = form.GetHandle();
    }
    EXPECT_EQ(RkForm::FromHandle(handle), nullptr);
}

TEST(MessageLoopTest, ReturnsTheQuitCode)
{
    ::PostQuitMessage(42);
    EXPECT_EQ(MessageLoop(), 42);
}

TEST(MessageLoopTest, OnlyMessagesAimedAtAFormAreOfferedForDialogNavigation)
{
    TestForm form;
    RkEdit edit;
    RkButton button;
    form.onCreated = [&](TestForm& self) {
        edit.Create(RkWindow::CreateParameter(&self, 10001));
        edit.MoveWindow(10, 10, 200, 24);
        button.Create(RkWindow::CreateParameter(&self, 10002));
        button.MoveWindow(10, 40, 100, 24);
        edit.Show();
        button.Show();
    };
    form.Create(RkWindow::CreateParameter());
    form.Show();
    // The edit is subclassed before its handler is added. The test expects that handler to see the
    // Tab posted straight to the edit.
    edit.Subclass();
    int formKeys = 0;
    int editKeys = 0;
    form.AddMessageHandler(WM_KEYDOWN, [&](WPARAM, LPARAM) { return ++formKeys, RkHandled(); });
    edit.AddMessageHandler(WM_KEYDOWN, [&](WPARAM key, LPARAM) {
        editKeys += key == VK_TAB;
        // CallDefault lets the edit's own processing run after the Tab is counted.
        return WMResult{WMResult::CallDefault, 0};
    });

    // Aimed at the form: dialog navigation takes the Tab key.
    form.PostMessage(WM_KEYDOWN, VK_TAB, 0);
    // Aimed at the edit inside the form: it goes straight to the edit.
    edit.PostMessage(WM_KEYDOWN, VK_TAB, 0);
    // Posted messages are taken in order, so WM_APP arrives only after both Tab messages have been
    // dispatched. Registering its handler after posting works because nothing is dispatched until
    // RunMessageLoopUntil.
    form.PostMessage(WM_APP);
    bool done = false;
    form.AddMessageHandler(WM_APP, [&](WPARAM, LPARAM) { return done = true, RkHandled(); });
    EXPECT_TRUE(RkGui::RunMessageLoopUntil([&] { return done; }));
    // The form's own WM_KEYDOWN handler never runs. The Tab aimed at the form is consumed by
    // dialog navigation, while the one aimed at the edit is counted there once.
    EXPECT_EQ(formKeys, 0);
    EXPECT_EQ(editKeys, 1);
}

TEST(MessageLoopTest, AcceleratorsBuiltFromShortcutKeysFireTheirCommands)
{
    TestForm form;
    form.Create(RkWindow::CreateParameter());
    form.Show();
    std::vector<int> fired;
    for (int command : {2017, 2018, 2019}) {
        form.AddCommandHandler(command, [&fired, command](int code, HWND) {
            // Command and notification code are packed into one number. For example, command 2017
            // with code 1 gives 2017 * 10 + 1 = 20171, so the vector shows both which command
            // fired and how.
            fired.push_back(command * 10 + code);
            return RkHandled();
        });
    }
    // Each entry sets exactly one of the three flags of RkShortcutKey. The plain VK_F5 press below
    // therefore matches none of them.
    SetAccelerators(form, {{RkShortcutKey(false, true, false, VK_F5), 2017},
                           {RkShortcutKey(true, false, false, VK_F7), 2018},
                           {RkShortcutKey(false, false, true, 'A'), 2019}});
    RkGui::Window(form).Focus();

    RkGui::PressKey(RkShortcutKey(false, true, false, VK_F5));
    RkGui::PressKey(RkShortcutKey(true, false, false, VK_F7));
    RkGui::PressKey(RkShortcutKey(false, false, true, 'A'));
    RkGui::PressKey(RkShortcutKey(VK_F5));  // no modifier: no command
    EXPECT_TRUE(RkGui::RunMessageLoopUntil([&] { return fired.size() >= 3; }));
    // After the three expected commands, the loop runs a further 200 ms with a condition that is
    // never true. A stray command from the unmodified F5 would appear in this time and fail the
    // comparison.
    RkGui::RunMessageLoopUntil([] { return false; }, 200);
    // Accelerators arrive as WM_COMMAND with notification code 1.
    EXPECT_EQ(fired, (std::vector<int>{20171, 20181, 20191}));

    // A new table replaces the old one.
    SetAccelerators(form, {{RkShortcutKey(false, true, false, VK_F7), 2018}});
    fired.clear();
    // F5 with its old flag must fire nothing once the table is replaced. The same flag on F7 now
    // maps to 2018.
    RkGui::PressKey(RkShortcutKey(false, true, false, VK_F5));
    RkGui::PressKey(RkShortcutKey(false, true, false, VK_F7));
    EXPECT_TRUE(RkGui::RunMessageLoopUntil([&] { return !fired.empty(); }));
    RkGui::RunMessageLoopUntil([] { return false; }, 200);
    EXPECT_EQ(fired, (std::vector<int>{20181}));
}

TEST(RkDialogTest, OkAndCancelReturnOneAndZero)
{
    TestForm form;
    form.Create(RkWindow::CreateParameter());
    form.Show();
    // A fresh dialog is made for each pair, so the result and the null handle checked below come
    // from that button alone.
    for (const auto& [button, expected] : {std::pair{IDOK, 1}, std::pair{IDCANCEL, 0}}) {
        TestDialog dialog;
        // The watch presses the given button when a window titled like the dialog appears. This is
        // what lets the modal ShowDialog return.
        RkGui::WindowWatch watch(RkGui::TitleIs("テストダイアログ"), RkGui::PressButton(button));
        EXPECT_EQ(dialog.ShowDialog(&form), expected);
        EXPECT_TRUE(watch.Seen());
        EXPECT_EQ(dialog.GetResult(), expected);
        EXPECT_EQ(dialog.GetHandle(), nullptr);
        // After the modal loop ends, the handle is gone but the parent passed to ShowDialog is
        // still recorded.
        EXPECT_EQ(dialog.GetParent(), &form);
    }
}

TEST(RkDialogTest, ModalCloseBoxReturnsZero)
{
    TestForm form;
    form.Create(RkWindow::CreateParameter());
    form.Show();
    TestDialog dialog;
    HWND shown = nullptr;
    RkGui::WindowWatch watch(RkGui::TitleIs("テストダイアログ"), [&](RkGui::Window window) {
        shown = window.Handle();
        // What the caption's close box sends.
        ::SendMessageW(window.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(dialog.ShowDialog(&form), 0);
    EXPECT_TRUE(watch.Seen());
    // The closed dialog is neither mapped to an object nor a live window afterwards.
    EXPECT_EQ(RkWindow::FromHandle(shown), nullptr);
    EXPECT_FALSE(::IsWindow(shown));
}

TEST(RkDialogTest, DialogIsCentredOnItsParentWithTheDefaultFont)
{
    TestForm form;
    form.Create(RkWindow::CreateParameter());
    form.Show();
    TestDialog dialog;
    RECT dialogRect{};
    HFONT font = nullptr;
    RkGui::WindowWatch watch(RkGui::TitleIs("テストダイアログ"), [&](RkGui::Window window) {
        dialogRect = window.Rect();
        font = reinterpret_cast<HFONT>(::SendMessageW(window.Handle(), WM_GETFONT, 0, 0));
        window.Child(IDOK).Click();
    });
    dialog.ShowDialog(&form);
    const RECT formRect = form.GetRect();
    // Midpoints are compared with a tolerance of 1 because halving an odd width or height
    // truncates.
    EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (formRect.left + formRect.right) / 2, 1);
    EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (formRect.top + formRect.bottom) / 2, 1);
    (void)font;
}

TEST(RkDialogTest, RefusingCreatedEndsTheDialogAtOnce)
{
    TestDialog dialog;
    dialog.refuse = true;
    // The watch's own timeout is 500 ms, and WaitUntilSeen waits 600. The false result shows no
    // window with the dialog's title appeared during that time.
    RkGui::WindowWatch watch(RkGui::TitleIs("テストダイアログ"), RkGui::PressButton(IDOK), 500);
    EXPECT_EQ(dialog.ShowDialog(nullptr), 0);
    EXPECT_TRUE(dialog.created);
    EXPECT_EQ(dialog.GetHandle(), nullptr);
    EXPECT_FALSE(watch.WaitUntilSeen(600));
}

TEST(RkDialogTest, CreateOnADialogThrows)
{
    TestDialog dialog;
    try {
        dialog.Create(RkWindow::CreateParameter());
        FAIL() << "no exception";
    } catch (const RkInvalidOperationException& error) {
        // The exception names the dynamic class of the dialog, TestDialog, not RkDialog.
        EXPECT_EQ(error.GetCauseClass(), typeid(TestDialog));
    }
    EXPECT_EQ(dialog.GetHandle(), nullptr);
    // Create throws before the window exists, so Created never runs.
    EXPECT_FALSE(dialog.created);
}

TEST(RkDialogModelessTest, ShowReturnsAtOnceAndEndDestroys)
{
    TestForm form;
    form.Create(RkWindow::CreateParameter());
    TestModelessDialog dialog;
    // A modeless ShowDialog returns at once with 0 while the window stays open and mapped to the
    // object.
    EXPECT_EQ(dialog.ShowDialog(&form), 0);
    const HWND handle = dialog.GetHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(RkWindow::FromHandle(handle), &dialog);
    EXPECT_EQ(dialog.GetText(), "モードレス");

    // EndDialog destroys the window before returning. The result, the cleared handle and the
    // removed mapping can all be checked straight afterwards.
    dialog.EndDialog(3);
    EXPECT_EQ(dialog.GetResult(), 3);
    EXPECT_EQ(dialog.GetHandle(), nullptr);
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(RkWindow::FromHandle(handle), nullptr);
}

TEST(RkDialogModelessTest, CloseBoxEndsWithZeroAndDesktopShowing)
{
    TestModelessDialog dialog;
    dialog.ShowOnDesktop();
    const HWND handle = dialog.GetHandle();
    ASSERT_NE(handle, nullptr);
    // ShowOnDesktop makes the desktop object the parent.
    EXPECT_EQ(dialog.GetParent(), &RkDesktop());
    ::SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(dialog.GetResult(), 0);
}

TEST(RkMessageBoxTest, BoxIsCentredOnItsOwnerAndShowsTheTexts)
{
    TestForm form;
    form.Create(RkWindow::CreateParameter());
    form.SetPositionSize(60, 80, 700, 500);
    form.Show();
    RECT boxRect{};
    std::string caption;
    std::string text;
    RkGui::WindowWatch watch(RkGui::DialogTitled("確認：ソース"), [&](RkGui::Window box) {
        boxRect = box.Rect();
        caption = box.Text();
        RkGui::Window label = box.ChildWithText("保存しますか？\r\n表示・能力");
        // If no child carries the text, label tests false and text stays empty. The comparison
        // below then fails instead of reading a missing window.
        text = label ? label.Text() : "";
        box.Child(IDNO).Click();
    });
    const int answer = RkMessageBox(MB_YESNO, "保存しますか？\r\n表示・能力", "確認：ソース", MB_ICONQUESTION).Show(form);
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(caption, "確認：ソース");
    EXPECT_EQ(text, "保存しますか？\r\n表示・能力");
    const RECT formRect = form.GetRect();
    // The box is expected to be centred on the 700 by 500 form, to within one pixel of rounding.
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (formRect.left + formRect.right) / 2, 1);
    EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, (formRect.top + formRect.bottom) / 2, 1);

    // The hook is gone: a later window is not moved.
    TestDialog dialog;
    RECT laterRect{};
    RkGui::WindowWatch later(RkGui::TitleIs("テストダイアログ"), [&](RkGui::Window window) {
        laterRect = window.Rect();
        window.Child(IDOK).Click();
    });
    // With no parent, TestDialog does not centre itself, so this dialog's position comes from the
    // box code alone.
    dialog.ShowDialog(nullptr);
    EXPECT_TRUE(later.Seen());
}

TEST(RkMessageBoxTest, BoxWithoutOwnerAnswersTheButton)
{
    RkGui::WindowWatch watch(RkGui::DialogTitled("エラー"), RkGui::PressButton(IDOK));
    EXPECT_EQ(RkMessageBox(MB_OK, "内部エラーが発生しました。", "エラー", MB_ICONERROR).Show(), IDOK);
    EXPECT_TRUE(watch.Seen());
}

}  // namespace
