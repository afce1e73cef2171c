#pragma once
// The runs of one output tab: the runner that produces the tab's output,
// wired once to the tab's view and to the window's error boxes. A run is
// prepared on the user-interface thread and handed over whole, its jobs with
// the hooks of the run. While one is prepared or runs, another start is
// refused, never waited for: preparing may show a box, and a command that
// comes in meanwhile must not stop the window.

#include "process_runner.h"
#include "script_host.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace NemvoDeveloper {

// Where a channel's output shows.
class OutputView : public OutputSink {
public:
    // Shows at once what other threads have appended; user-interface
    // thread only.
    virtual void ShowPendingText() = 0;
};

class OutputChannel {
public:
    enum class State { kIdle, kStarting, kRunning };

    // Gets the user text of a failure: a program that cannot be started, a
    // run that broke off.
    using ErrorHandler = std::function<void(const std::string& text)>;
    using RunPreparer = std::function<std::optional<ProcessRunner::Run>()>;

    // The view gets every run's output; failures go to showError on the
    // user-interface thread.
    OutputChannel(OutputView& view, ErrorHandler showError);
    OutputChannel(const OutputChannel&) = delete;
    OutputChannel& operator=(const OutputChannel&) = delete;

    // Everything below is for the user-interface thread only.

    OutputView& GetView() { return view_; }

    // Called when a run begins (true) and when it has finished (false),
    // once the run's last output shows.
    void SetOnBusy(std::function<void(bool busy)> onBusy) { onBusy_ = std::move(onBusy); }

    // Running lasts until the run's last output shows and its end has been
    // told (the worker has nothing left to do then), which may be well after
    // its last child: whatever inherited the pipe can keep it open.
    State GetState();
    bool IsIdle() { return GetState() == State::kIdle; }

    // Prepares a run and starts it. prepare is called at once while the
    // channel is starting (it may show boxes and leave by an exception)
    // and gives the run, or none to start nothing. Unless the channel is
    // idle nothing is called. False when no run started.
    bool Start(const RunPreparer& prepare);

    // As the runner's: the run of the channel stops as stopped; the child
    // that runs now ends with the exit code and the run goes on.
    void Stop() { runner_.Stop(); }
    bool TerminateChild(std::uint32_t exitCode) { return runner_.TerminateChild(exitCode); }

    // For closing: the run calls nothing any more and lets its children go.
    // Gives what the system waits on until the run's worker has ended, or
    // nothing when no worker runs.
    HANDLE LetGo();

private:
    OutputView& view_;
    ErrorHandler showError_;
    std::function<void(bool)> onBusy_;
    State state_ = State::kIdle;
    // The run's end has been told on this thread.
    bool finished_ = false;
    ProcessRunner runner_;
};

}  // namespace NemvoDeveloper
