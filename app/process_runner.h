#pragma once
// A small queue of child processes run one after another on a worker thread,
// each child's standard output and error passed on as text. The runner knows
// nothing of make, scripts or windows: its owner sets the callbacks before
// each Start. Every callback and job hook runs on the worker thread; an empty
// one does nothing, answers true, and for after job answers whether the exit
// code is 0.
//
// Nothing leaves the worker: a child that cannot be started goes to on
// create error, any other failure (a pipe that cannot be made, a hook or
// callback that throws) ends the run and goes to on error with its text.
// Neither calls on end; on finally always comes last, unless the run has
// been abandoned.
//
// Output is passed on as it arrives, in pieces of at most 1024 bytes that
// end between characters: a CP932 lead byte at the end of a read waits for
// its trail byte. A piece goes up to its first zero byte.

#include "child_input.h"
#include "exception.h"
#include "rk_interruptible_io.h"
#include "rk_process.h"
#include "rk_thread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NemvoDeveloper {

class ProcessRunner {
public:
    // Sends bytes to the standard input of a job's child.
    using InputSender = std::function<void(std::string bytes)>;

    struct Job {
        Job() = default;
        explicit Job(RkProcess::CreateInfo createInfo) : createInfo(std::move(createInfo)) {}

        RkProcess::CreateInfo createInfo;
        // false stops the run before the child starts
        std::function<bool()> beforeJob;
        // gets the exit code; false stops the run
        std::function<bool(std::uint32_t exitCode)> afterJob;
        // gets, right after the start, what sends to the child's input: the
        // bytes are written in the order sent, however long the child takes
        // to read them; what is sent after the child has ended goes nowhere
        std::function<void(InputSender send)> writeInput;
        // called after the child has ended, before its input is closed
        std::function<void()> inputFinished;
        RkProcess process;
        std::shared_ptr<RkPipe> outputPipe;
        std::shared_ptr<RkPipe> inputPipe;
        // writes what the sender gets while the child runs
        std::shared_ptr<ChildInput> input;
        bool usesInput = false;
    };

    // The jobs of one run with the hooks that belong to the whole run.
    struct Run {
        std::vector<Job> jobs;
        std::function<bool()> beforeRun;
        std::function<void(bool stopped)> onEnd;
    };

    ProcessRunner() = default;
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    void SetOnCreateError(std::function<void(const ProcessCreateException&)> onCreateError);
    // Gets the user text of the failure (DescribeError).
    void SetOnError(std::function<void(const std::string& text)> onError);
    void SetOnOutput(std::function<void(const std::string& text)> onOutput);
    void SetOnBegin(std::function<void()> onBegin);
    void SetOnFinally(std::function<void()> onFinally);
    void SetBeforeRun(std::function<bool()> beforeRun);
    void SetOnEnd(std::function<void(bool stopped)> onEnd);

    // The owner fills and empties it while the runner is idle.
    std::vector<Job>& GetJobs() { return jobs_; }

    // Starts a run on a new worker thread and returns at once. Only once
    // the previous run has made its last call (on finally): its worker may
    // still be on its way out, and Start waits for it to end.
    void Start();
    // Takes the run's jobs and hooks and starts it; the callbacks stay as
    // they are. Only then, as Start.
    void Start(Run run);
    // Returns when the worker of the last run has finished (at once when
    // nothing was started).
    void Wait();
    // From Start until the worker of that run has ended, which may be well
    // after its child: whatever inherited the pipe can keep it open.
    bool IsRunning();
    // The worker of the current or last run; none before the first start.
    const RkThread* GetWorker() const { return worker_ ? &*worker_ : nullptr; }
    // From any thread: ends the child that runs now and lets neither
    // another child nor another job hook start; the run ends as stopped.
    // Nothing happens while idle.
    void Stop();
    // From any thread: ends the child that runs now with the exit code, as
    // if it had ended so by itself; the run goes on. False when no child
    // runs: none has started yet, or it has ended (the run may still read
    // what something it started holds open).
    bool TerminateChild(std::uint32_t exitCode);
    // From any thread, when the program closes: the run stops reading and
    // waiting at once, closes its ends of the pipes and ends without calling
    // any callback or hook again (one under way finishes). Its child and
    // whatever that started keep running. Nothing happens while idle.
    void Abandon();

private:
    // Calls a callback or hook, unless the run has been abandoned.
    template <typename Function, typename... Arguments>
    decltype(auto) Call(const Function& function, Arguments&&... arguments);
    void Work();
    // Runs one part of a run; a failure that leaves it goes to on error.
    void Report(const std::function<void()>& part);
    void RunCallbacksAndJobs();
    bool RunJobs();
    // False when the run is being stopped: no child was started.
    bool StartChild(Job& job);
    bool IsStopping();
    // Whether the run is being stopped; the child that has ended is no
    // longer one to stop.
    bool ChildEnded();
    void ReadOutput(Job& job);
    // Up to the first zero byte.
    void PassOutput(std::string_view bytes);

    std::function<void(const ProcessCreateException&)> onCreateError_;
    std::function<void(const std::string&)> onError_;
    std::function<void(const std::string&)> onOutput_;
    std::function<void()> onBegin_;
    std::function<void()> onFinally_;
    std::function<bool()> beforeRun_;
    std::function<void(bool)> onEnd_;
    std::vector<Job> jobs_;
    std::optional<RkFunctionThread> worker_;
    // The current or last run's: abandoning interrupts it.
    std::unique_ptr<RkInterruptibleIo> io_;
    // Guards the two below: Stop may come from another thread.
    std::mutex childLock_;
    RkProcess* runningChild_ = nullptr;
    bool stopping_ = false;
};

}  // namespace NemvoDeveloper
