#include "output_channel.h"

#include "exception.h"
#include "rk_scope_exit.h"
#include "rk_thread.h"
#include "rk_ui_thread.h"

namespace NemvoDeveloper {

// The worker hands whatever touches windows over to this thread.
OutputChannel::OutputChannel(OutputView& view, ErrorHandler showError) : view_(view), showError_(std::move(showError))
{
    runner_.SetOnOutput([this](const std::string& text) { view_.AppendText(text); });
    runner_.SetOnCreateError([this](const ProcessCreateException& error) {
        RkRunOnUiThread([&] { showError_(error.GetMessageText()); });
    });
    runner_.SetOnError([this](const std::string& text) { RkRunOnUiThread([&] { showError_(text); }); });
    runner_.SetOnBegin([this] {
        RkRunOnUiThread([this] {
            if (onBusy_) {
                onBusy_(true);
            }
        });
    });
    runner_.SetOnFinally([this] {
        RkRunOnUiThread([this] {
            view_.ShowPendingText();
            if (onBusy_) {
                onBusy_(false);
            }
            // Last: a box that onBusy shows may let a command in, and a
            // start must not wait for a worker that waits for this thread.
            finished_ = true;
        });
    });
}

OutputChannel::State OutputChannel::GetState()
{
    if (state_ == State::kRunning && (finished_ || !runner_.IsRunning())) {
        state_ = State::kIdle;
    }
    return state_;
}

bool OutputChannel::Start(const RunPreparer& prepare)
{
    if (GetState() != State::kIdle) {
        return false;
    }
    state_ = State::kStarting;
    const RkScopeExit settle([this] {
        if (state_ == State::kStarting) {
            state_ = State::kIdle;
        }
    });
    std::optional<ProcessRunner::Run> run = prepare();
    if (!run) {
        return false;
    }
    finished_ = false;
    runner_.Start(std::move(*run));
    state_ = State::kRunning;
    return true;
}

HANDLE OutputChannel::LetGo()
{
    // Asked first: an abandoned worker may end at once.
    const bool running = GetState() == State::kRunning;
    runner_.Abandon();
    return running ? runner_.GetWorker()->GetHandle() : nullptr;
}

}  // namespace NemvoDeveloper
