// What a handler throws reaches the code that ran the platform call: the
// caller of the message loop, of ShowDialog, of the sheet, of a message box,
// of Create or of SendMessage, with the same exception, and the windows it
// leaves behind are in order.

#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_handled.h"
#include "rk_property_sheet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using WMResult = RkWindow::WMResult;
constexpr UINT kProbe = WM_APP + 7;
constexpr int kCommand = 2017;

// What the tests throw: the number tells one throw from another.
struct HandlerFailure : std::runtime_error {
    explicit HandlerFailure(int number) : std::runtime_error("handler failure"), number(number) {}
    int number;
};

// Runs the body and answers the number of the HandlerFailure it threw, or 0.
int FailureNumberOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const HandlerFailure& failure) {
        return failure.number;
    }
    return 0;
}

class TestForm : public RkForm {
public:
    bool Created() override
    {
        SetText("例外テスト");
        SetPositionSize(150, 120, 480, 320);
        return true;
    }
};

struct ShownForm : TestForm {
    ShownForm()
    {
        Create(CreateParameter());
        Show();
    }
};

// A dialog whose Created or OK button may throw.
class ThrowingDialog : public RkDialog {
public:
    static constexpr const char* kTitle = "例外ダイアログ";
    bool throwInCreated = false;
    HWND shown = nullptr;

    bool Created() override
    {
        shown = GetHandle();
        if (throwInCreated) {
            throw HandlerFailure(10);
        }
        SetText(kTitle);
        ok_.Create(CreateParameter(this, IDOK));
        ok_.SetText("ＯＫ");
        AddCommandHandler(IDOK, [](int, HWND) -> WMResult { throw HandlerFailure(11); });
        SetClientSize(200, 70, false);
        ok_.MoveWindow(50, 20, 100, 26);
        ok_.Show();
        return true;
    }

private:
    RkButton ok_;
};

class ThrowingModelessDialog : public RkDialogModeless {
public:
    bool throwInCreated = false;
    HWND shown = nullptr;

    bool Created() override
    {
        shown = GetHandle();
        if (throwInCreated) {
            throw HandlerFailure(20);
        }
        SetText("モードレス例外");
        AddCommandHandler(kCommand, [](int, HWND) -> WMResult { throw HandlerFailure(21); });
        return true;
    }
};

TEST(CallbackExceptionTest, WindowHandlerThrowsToTheCallerOfTheMessageLoopOrOfSendMessage)
{
    ShownForm form;
    RkEdit edit;
    edit.Create(RkWindow::CreateParameter(&form, 10001));
    edit.Subclass();
    for (RkWindow* window : {static_cast<RkWindow*>(&form), static_cast<RkWindow*>(&edit)}) {
        int handled = 0;
        window->AddMessageHandler(kProbe, [&](WPARAM number, LPARAM) -> WMResult {
            ++handled;
            throw HandlerFailure(static_cast<int>(number));
        });
        window->PostMessage(kProbe, 1);
        window->PostMessage(kProbe, 2);
        EXPECT_EQ(FailureNumberOf([] { MessageLoop(); }), 1) << window->GetClassName();
        // The loop can be run again: the second message is still waiting.
        EXPECT_EQ(FailureNumberOf([] { MessageLoop(); }), 2) << window->GetClassName();
        EXPECT_EQ(FailureNumberOf([&] { window->SendMessage(kProbe, 3); }), 3) << window->GetClassName();
        EXPECT_EQ(handled, 3);
        // Nothing is left over for the next loop.
        ::PostQuitMessage(4);
        EXPECT_EQ(MessageLoop(), 4);
    }
}

TEST(CallbackExceptionTest, HandlerThrowingWhileTheWindowIsCreatedLeavesNoWindow)
{
    for (const UINT message : {static_cast<UINT>(WM_NCCREATE), static_cast<UINT>(WM_CREATE),
                               static_cast<UINT>(WM_SIZE)}) {
        ShownForm form;
        RkPanel panel(false);
        HWND created = nullptr;
        panel.AddMessageHandler(message, [&](WPARAM, LPARAM) -> WMResult {
            created = panel.GetHandle();
            throw HandlerFailure(static_cast<int>(message));
        });
        EXPECT_EQ(FailureNumberOf([&] { panel.Create(RkWindow::CreateParameter(&form, 3000)); }),
                  static_cast<int>(message));
        ASSERT_NE(created, nullptr) << message;
        EXPECT_FALSE(::IsWindow(created)) << message;
        EXPECT_EQ(RkWindow::FromHandle(created), nullptr) << message;
        EXPECT_EQ(panel.GetHandle(), nullptr) << message;
    }
}

TEST(CallbackExceptionTest, ModalDialogHandlerThrowsToTheCallerOfShowDialog)
{
    ShownForm form;
    for (const bool inCreated : {true, false}) {
        ThrowingDialog dialog;
        dialog.throwInCreated = inCreated;
        RkGui::WindowWatch watch(RkGui::TitleIs(ThrowingDialog::kTitle), RkGui::PressButton(IDOK));
        EXPECT_EQ(FailureNumberOf([&] { dialog.ShowDialog(&form); }), inCreated ? 10 : 11);
        EXPECT_EQ(watch.Seen(), !inCreated);
        ASSERT_NE(dialog.shown, nullptr);
        EXPECT_FALSE(::IsWindow(dialog.shown));
        EXPECT_EQ(RkWindow::FromHandle(dialog.shown), nullptr);
        EXPECT_EQ(dialog.GetHandle(), nullptr);
        // The owner is usable again.
        EXPECT_TRUE(form.IsEnabled());
    }
}

TEST(CallbackExceptionTest, DialogOpenedByACommandThrowsOnThroughTheCommandToTheMessageLoop)
{
    ShownForm form;
    ThrowingDialog dialog;
    bool returned = false;
    form.AddCommandHandler(kCommand, [&](int, HWND) {
        dialog.ShowDialog(&form);
        returned = true;
        return RkHandled();
    });
    RkGui::WindowWatch watch(RkGui::TitleIs(ThrowingDialog::kTitle), RkGui::PressButton(IDOK));
    form.PostMessage(WM_COMMAND, kCommand);
    EXPECT_EQ(FailureNumberOf([] { MessageLoop(); }), 11);
    EXPECT_TRUE(watch.Seen());
    EXPECT_FALSE(returned);
    EXPECT_FALSE(::IsWindow(dialog.shown));
}

TEST(CallbackExceptionTest, ModelessDialogThrowsToTheCallerOfShowDialogOrOfTheMessageLoop)
{
    ShownForm form;
    {
        ThrowingModelessDialog refusing;
        refusing.throwInCreated = true;
        EXPECT_EQ(FailureNumberOf([&] { refusing.ShowDialog(&form); }), 20);
        ASSERT_NE(refusing.shown, nullptr);
        EXPECT_FALSE(::IsWindow(refusing.shown));
        EXPECT_EQ(RkWindow::FromHandle(refusing.shown), nullptr);
        EXPECT_EQ(refusing.GetHandle(), nullptr);
    }
    ThrowingModelessDialog dialog;
    dialog.ShowDialog(&form);
    ASSERT_NE(dialog.GetHandle(), nullptr);
    // Messages aimed at the dialog go through dialog navigation first.
    dialog.PostMessage(WM_COMMAND, kCommand);
    EXPECT_EQ(FailureNumberOf([] { MessageLoop(); }), 21);
    // Like any window, the dialog stays until it is ended.
    EXPECT_TRUE(::IsWindow(dialog.GetHandle()));
    dialog.EndDialog(0);
}

class ThrowingPage : public RkPropertySheet::Page {
public:
    ThrowingPage() : Page("一般") { SetSize(200, 100); }
    bool throwInCreated = false;

    bool Created() override
    {
        if (throwInCreated) {
            throw HandlerFailure(30);
        }
        return true;
    }
};

class ThrowingSheet : public RkPropertySheet {
public:
    static constexpr const char* kTitle = "例外シート";
    ThrowingSheet() : RkPropertySheet(false) {}
    bool throwInCreated = false;

    bool Created() override
    {
        if (throwInCreated) {
            throw HandlerFailure(31);
        }
        SetText(kTitle);
        return true;
    }
};

TEST(CallbackExceptionTest, PropertySheetCallbacksThrowToTheCallerOfTheSheet)
{
    struct Case {
        const char* where;
        std::function<void(ThrowingSheet&, ThrowingPage&)> arrange;
        int expected;
    };
    const Case cases[] = {
        {"page Created", [](ThrowingSheet&, ThrowingPage& page) { page.throwInCreated = true; }, 30},
        {"sheet Created", [](ThrowingSheet& sheet, ThrowingPage&) { sheet.throwInCreated = true; }, 31},
        {"on apply", [](ThrowingSheet&, ThrowingPage& page) { page.SetOnApply([]() -> bool { throw HandlerFailure(32); }); },
         32},
        // The sheet asks first, the platform again when it makes the page.
        {"on create asked by the platform",
         [](ThrowingSheet&, ThrowingPage& page) {
             page.SetOnCreate([asked = 0]() mutable -> bool {
                 if (++asked == 2) {
                     throw HandlerFailure(33);
                 }
                 return true;
             });
         },
         33},
    };
    ShownForm form;
    for (const Case& c : cases) {
        ThrowingSheet sheet;
        ThrowingPage page;
        sheet.AddPage(&page);
        c.arrange(sheet, page);
        std::atomic<bool> closed{false};
        // Presses OK when the sheet shows; for the cases that end it earlier,
        // a safety net that keeps a failing test from hanging.
        RkGui::WindowWatch watch(RkGui::TitleIs(ThrowingSheet::kTitle), [&](RkGui::Window window) {
            window.Child(IDOK).Click();
            for (int waited = 0; waited < 5000 && window.Exists(); waited += 10) {
                ::Sleep(10);
            }
            closed = !window.Exists();
        });
        EXPECT_EQ(FailureNumberOf([&] { sheet.ShowModal(&form); }), c.expected) << c.where;
        EXPECT_EQ(sheet.GetHandle(), nullptr) << c.where;
        EXPECT_EQ(page.GetHandle(), nullptr) << c.where;
        EXPECT_FALSE(RkGui::TopLevel(ThrowingSheet::kTitle).Exists()) << c.where;
        if (c.expected == 32) {
            EXPECT_TRUE(watch.WaitUntilSeen()) << c.where;
            EXPECT_TRUE(closed) << c.where;
        }
    }
}

TEST(CallbackExceptionTest, HandlerThrowingWhileACentredBoxRunsEndsTheBoxAndReachesTheCaller)
{
    ShownForm form;
    // The box disables its owner once it exists and is centred.
    form.AddMessageHandler(WM_ENABLE, [](WPARAM enabled, LPARAM) -> WMResult {
        if (!enabled) {
            throw HandlerFailure(40);
        }
        return {WMResult::CallDefault, 0};
    });
    // Clicks only when the box does not go away by itself, so that a
    // failing test does not hang.
    std::atomic<bool> wentAwayByItself{false};
    RkGui::WindowWatch watch(RkGui::DialogTitled("例外ボックス"), [&](RkGui::Window box) {
        for (int waited = 0; waited < 5000 && box.Exists(); waited += 10) {
            ::Sleep(10);
        }
        wentAwayByItself = !box.Exists();
        if (box.Exists()) {
            box.Child(IDOK).Click();
        }
    });
    EXPECT_EQ(FailureNumberOf([&] { RkMessageBox(MB_OK, "本文", "例外ボックス", MB_ICONERROR).Show(form); }), 40);
    EXPECT_FALSE(RkGui::TopLevel("例外ボックス").Exists());
    EXPECT_TRUE(form.IsEnabled());
    // Ended by the exception, not by a user.
    if (watch.Seen()) {
        EXPECT_TRUE(watch.WaitUntilSeen());
        EXPECT_TRUE(wentAwayByItself);
    }
}

}  // namespace
