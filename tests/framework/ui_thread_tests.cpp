// Worker threads hand what touches windows over to the user-interface
// thread (this test program's main thread) and wait for it.

#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_ui_thread.h"
#include "rk_wide_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using WMResult = RkWindow::WMResult;

// Carries a number so that a test can tell that the very exception it threw came back, across
// threads as well.
struct ActionFailure : std::runtime_error {
    explicit ActionFailure(int number) : std::runtime_error("action failure"), number(number) {}
    int number;
};

class TestForm : public RkForm {
public:
    // Caption and bounds are set inside Created, so they are already in place when Create returns.
    bool Created() override
    {
        SetText("ワーカーテスト");
        SetPositionSize(120, 100, 520, 360);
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

// Runs the body on a worker thread while this thread runs the framework's
// message loop, until the worker is done.
void OnWorkerWhileTheLoopRuns(const std::function<void()>& body)
{
    // Read by the loop's stop condition on this thread and set by the worker.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        body();
        done = true;
    });
    // The worker's RkRunOnUiThread calls wait for this thread, so the loop must keep pumping until
    // the worker finishes; if it is not done after 20000 ms the expectation fails.
    EXPECT_TRUE(RkGui::RunMessageLoopUntil([&] { return done.load(); }, 20000));
    // Joined before returning because the worker captures body and done by reference.
    worker.join();
}

TEST(RkRunOnUiThreadTest, OnTheUiThreadTheActionRunsDirectly)
{
    EXPECT_TRUE(RkIsUiThread());
    DWORD ranOn = 0;
    // On the UI thread the action runs synchronously inside the call, and any exception it throws
    // reaches the caller directly.
    RkRunOnUiThread([&] { ranOn = ::GetCurrentThreadId(); });
    EXPECT_EQ(ranOn, ::GetCurrentThreadId());
    EXPECT_THROW(RkRunOnUiThread([] { throw ActionFailure(1); }), ActionFailure);
}

TEST(RkRunOnUiThreadTest, FromAWorkerTheActionRunsOnTheUiThreadAndItsExceptionComesBack)
{
    const DWORD uiThread = ::GetCurrentThreadId();
    DWORD ranOn = 0;
    bool workerIsUiThread = true;
    int caught = 0;
    std::string afterwards;
    OnWorkerWhileTheLoopRuns([&] {
        workerIsUiThread = RkIsUiThread();
        std::string value = "前";
        // The action writes a local variable of the worker by reference; that is only valid
        // because the worker waits until the action has finished.
        RkRunOnUiThread([&] {
            ranOn = ::GetCurrentThreadId();
            value = "後";
        });
        // The worker waited: the action's effect is there.
        afterwards = value;
        // The exception thrown on the UI thread is rethrown on the worker, where it is caught with
        // its number, 7.
        try {
            RkRunOnUiThread([] { throw ActionFailure(7); });
        } catch (const ActionFailure& failure) {
            caught = failure.number;
        }
    });
    EXPECT_FALSE(workerIsUiThread);
    EXPECT_EQ(ranOn, uiThread);
    EXPECT_EQ(afterwards, "後");
    EXPECT_EQ(caught, 7);
}

TEST(RkRunOnUiThreadTest, OutputAppendedFromAWorkerWhileTheUiThreadPumps)
{
    ShownForm form;
    RkOutputEdit output;
    output.Create(RkWindow::CreateParameter(&form, 10001));
    output.MoveWindow(10, 10, 480, 290);
    output.Show();
    constexpr int kLines = 50;
    std::string expected;
    for (int line = 1; line <= kLines; ++line) {
        expected += "行 " + std::to_string(line) + " コンパイル中\r\n";
    }
    OnWorkerWhileTheLoopRuns([&] {
        for (int line = 1; line <= kLines; ++line) {
            const std::string text = "行 " + std::to_string(line) + " コンパイル中\r\n";
            // Captures text by reference for the same reason: the worker does not go on to the
            // next line until this append has run.
            RkRunOnUiThread([&] {
                // What an output view does: put the text at the end.
                const int end = static_cast<int>(output.GetTextLength());
                output.SendMessage(EM_SETSEL, static_cast<WPARAM>(end), end);
                const std::wstring wide = RkToWide(text);
                output.SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
            });
        }
    });
    EXPECT_EQ(output.GetText(), expected);
    RkGui::Window(form).Capture().SavePng(RkGui::ArtifactPath("ui_thread_output_from_worker.png"));
}

TEST(RkRunOnUiThreadTest, BoxCentredOnAFormFromAWorkerBelongsToTheUiThread)
{
    ShownForm form;
    form.SetPositionSize(80, 60, 640, 480);
    const DWORD uiThread = ::GetCurrentThreadId();
    DWORD boxThread = 0;
    RECT boxRect{};
    RkGui::WindowWatch watch(RkGui::DialogTitled("ビルドエラー"), [&](RkGui::Window box) {
        boxThread = ::GetWindowThreadProcessId(box.Handle(), nullptr);
        boxRect = box.Rect();
        box.Child(IDYES).Click();
    });
    int answer = 0;
    OnWorkerWhileTheLoopRuns([&] {
        // Called from the worker, yet the box is created by the UI thread; the watch clicks Yes,
        // and IDYES comes back to the worker.
        answer = RkMessageBox(MB_YESNO, "nmake を起動できません。", "ビルドエラー", MB_ICONERROR).Show(form);
    });
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(boxThread, uiThread);
    const RECT formRect = form.GetRect();
    // A tolerance of 1 absorbs the rounding of integer halving on odd widths and heights.
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (formRect.left + formRect.right) / 2, 1);
    EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, (formRect.top + formRect.bottom) / 2, 1);
}

// A modal prompt for one line, as a build hook asks for user input.
class InputDialog : public RkDialog {
public:
    static constexpr const char* kTitle = "ユーザー入力";
    std::string text;
    DWORD createdOn = 0;

    // Records the thread that creates the dialog, so the test can check that this was the UI
    // thread and not the worker.
    bool Created() override
    {
        createdOn = ::GetCurrentThreadId();
        SetText(kTitle);
        edit_.Create(CreateParameter(this, 10001));
        ok_.Create(CreateParameter(this, IDOK));
        ok_.SetText("ＯＫ");
        AddCommandHandler(IDOK, [this](int, HWND) {
            text = edit_.GetText();
            // ShowDialog returns 1 after the edit's text has been stored in text.
            EndDialog(1);
            return WMResult{WMResult::Handled, 0};
        });
        // The size is set before the children are placed and centring comes last, so
        // CenterOnParent works with the final size.
        SetClientSize(300, 80, false);
        edit_.MoveWindow(10, 10, 280, 24);
        ok_.MoveWindow(100, 44, 100, 26);
        edit_.Show();
        ok_.Show();
        edit_.SetFocus();
        CenterOnParent();
        return true;
    }

private:
    RkEdit edit_;
    RkButton ok_;
};

TEST(RkRunOnUiThreadTest, ModalInputDialogStartedFromAWorkerAnswersTheWorker)
{
    ShownForm form;
    RkGui::WindowWatch watch(RkGui::TitleIs(InputDialog::kTitle), [](RkGui::Window dialog) {
        dialog.Child(10001).Type("引数 表示");
        dialog.Child(IDOK).Click();
    });
    InputDialog dialog;
    int result = -1;
    std::string answer;
    OnWorkerWhileTheLoopRuns([&] {
        // The dialog's modal loop runs on the UI thread inside this action while the worker waits,
        // and the answer is read there before control goes back to the worker.
        RkRunOnUiThread([&] {
            result = dialog.ShowDialog(&form);
            answer = dialog.text;
        });
    });
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(answer, "引数 表示");
    EXPECT_EQ(dialog.createdOn, ::GetCurrentThreadId());
}

}  // namespace
