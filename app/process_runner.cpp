#include "process_runner.h"

#include "rk_scope_exit.h"
#include "rk_string.h"

#include <utility>

namespace NemvoDeveloper {

namespace {

constexpr size_t kChunkSize = 1024;

// Leaves an abandoned run on the worker without another callback. Not a
// standard exception, so that no failure handler takes it.
struct RunAbandoned {};

void CloseBothEnds(const std::shared_ptr<RkPipe>& pipe)
{
    if (pipe) {
        pipe->GetReadHandle().Close();
        pipe->GetWriteHandle().Close();
    }
}

}  // namespace

void ProcessRunner::SetOnCreateError(std::function<void(const ProcessCreateException&)> onCreateError)
{
    onCreateError_ = std::move(onCreateError);
}

void ProcessRunner::SetOnError(std::function<void(const std::string&)> onError)
{
    onError_ = std::move(onError);
}

void ProcessRunner::SetOnOutput(std::function<void(const std::string&)> onOutput)
{
    onOutput_ = std::move(onOutput);
}

void ProcessRunner::SetOnBegin(std::function<void()> onBegin)
{
    onBegin_ = std::move(onBegin);
}

void ProcessRunner::SetOnFinally(std::function<void()> onFinally)
{
    onFinally_ = std::move(onFinally);
}

void ProcessRunner::SetBeforeRun(std::function<bool()> beforeRun)
{
    beforeRun_ = std::move(beforeRun);
}

void ProcessRunner::SetOnEnd(std::function<void(bool)> onEnd)
{
    onEnd_ = std::move(onEnd);
}

template <typename Function, typename... Arguments>
decltype(auto) ProcessRunner::Call(const Function& function, Arguments&&... arguments)
{
    if (io_->IsInterrupted()) {
        throw RunAbandoned();
    }
    return function(std::forward<Arguments>(arguments)...);
}

void ProcessRunner::Start()
{
    // The last worker may still be on its way out after its last callback;
    // it reads the members that a new run replaces.
    Wait();
    worker_.reset();
    io_ = std::make_unique<RkInterruptibleIo>();
    {
        const std::lock_guard lock(childLock_);
        stopping_ = false;
    }
    worker_.emplace([this] { Work(); });
    try {
        worker_->Start();
    } catch (...) {
        worker_.reset();
        throw;
    }
}

void ProcessRunner::Start(Run run)
{
    Wait();
    jobs_ = std::move(run.jobs);
    beforeRun_ = std::move(run.beforeRun);
    onEnd_ = std::move(run.onEnd);
    Start();
}

void ProcessRunner::Wait()
{
    if (worker_) {
        worker_->Wait();
    }
}

bool ProcessRunner::IsRunning()
{
    return worker_ && !worker_->HasExited();
}

void ProcessRunner::Stop()
{
    const std::lock_guard lock(childLock_);
    stopping_ = true;
    if (runningChild_ == nullptr) {
        return;
    }
    try {
        runningChild_->Terminate(1);
    } catch (const RkWindowsSystemCallException&) {
        // It has just ended by itself.
    }
}

bool ProcessRunner::TerminateChild(std::uint32_t exitCode)
{
    const std::lock_guard lock(childLock_);
    if (runningChild_ == nullptr || runningChild_->HasExited()) {
        return false;
    }
    runningChild_->Terminate(exitCode);
    return true;
}

void ProcessRunner::Abandon()
{
    if (io_) {
        io_->Interrupt();
    }
}

void ProcessRunner::Work()
{
    try {
        Report([this] { RunCallbacksAndJobs(); });
        Report([this] {
            if (onFinally_) {
                Call(onFinally_);
            }
        });
    } catch (const RunAbandoned&) {
        // Whoever let the run go wants nothing more from it.
    }
}

void ProcessRunner::Report(const std::function<void()>& part)
{
    try {
        part();
    } catch (const std::exception& error) {
        try {
            if (onError_) {
                Call(onError_, DescribeError(error));
            }
        } catch (const std::exception&) {
            // Nowhere is left to report to, and nothing may end the worker.
        }
    }
}

void ProcessRunner::RunCallbacksAndJobs()
{
    try {
        if (onBegin_) {
            Call(onBegin_);
        }
        const bool stopped = !RunJobs();
        if (onEnd_) {
            Call(onEnd_, stopped);
        }
    } catch (const ProcessCreateException& exception) {
        if (onCreateError_) {
            Call(onCreateError_, exception);
        }
    }
}

// False when before run or a job hook stopped the run.
bool ProcessRunner::RunJobs()
{
    if (beforeRun_ && !Call(beforeRun_)) {
        return false;
    }
    for (Job& job : jobs_) {
        if (IsStopping() || (job.beforeJob && !Call(job.beforeJob))) {
            return false;
        }
        // Whatever leaves this job early, no pipe end may stay open, and
        // nothing may write to one that closes.
        const RkScopeExit closePipes([&job] {
            if (job.input) {
                job.input->Finish();
            }
            CloseBothEnds(job.outputPipe);
            CloseBothEnds(job.inputPipe);
        });
        const RkScopeExit forgetChild([this] { ChildEnded(); });
        if (!StartChild(job)) {
            return false;
        }
        ReadOutput(job);
        if (ChildEnded()) {
            return false;
        }
        const std::uint32_t exitCode = job.process.GetExitCode();
        const bool goOn = job.afterJob ? Call(job.afterJob, exitCode) : exitCode == 0;
        if (!goOn) {
            return false;
        }
    }
    return true;
}

bool ProcessRunner::IsStopping()
{
    const std::lock_guard lock(childLock_);
    return stopping_;
}

bool ProcessRunner::ChildEnded()
{
    const std::lock_guard lock(childLock_);
    runningChild_ = nullptr;
    return stopping_;
}

bool ProcessRunner::StartChild(Job& job)
{
    RkProcess::CreateInfo info = job.createInfo;
    info.inheritHandles = true;
    info.useStdHandles = true;
    // A job list run again starts fresh children.
    job.process = RkProcess();

    auto inheritance = RkLockHandleInheritance();
    job.outputPipe = std::make_shared<RkPipe>(true, 0);
    job.inputPipe.reset();
    job.input.reset();
    job.outputPipe->GetReadHandle().ChangeInheritance(false);
    RkHandle errorEnd = job.outputPipe->GetWriteHandle().Duplicate(true);
    info.stdOutput = job.outputPipe->GetWriteHandle();
    info.stdError = errorEnd;
    if (job.usesInput) {
        job.inputPipe = std::make_shared<RkPipe>(true, 0);
        job.inputPipe->GetWriteHandle().ChangeInheritance(false);
        info.stdInput = job.inputPipe->GetReadHandle();
    }
    {
        // A stop between here and the child's start would miss the child.
        const std::lock_guard lock(childLock_);
        if (stopping_) {
            return false;
        }
        try {
            job.process.Create(info);
        } catch (const RkWindowsSystemCallException& exception) {
            throw ProcessCreateException(info, exception.GetErrorCode());
        }
        runningChild_ = &job.process;
    }
    // Only the child may hold the write ends now, so that the read sees the
    // end once it (and whatever it started) has ended.
    job.outputPipe->GetWriteHandle().Close();
    errorEnd.Close();
    if (job.usesInput) {
        job.inputPipe->GetReadHandle().Close();
    }
    inheritance.unlock();
    if (job.usesInput) {
        job.input = std::make_shared<ChildInput>(job.inputPipe->GetWriteHandle());
        if (job.writeInput) {
            Call(job.writeInput, [input = job.input](std::string bytes) { input->Send(std::move(bytes)); });
        }
    }
    return true;
}

void ProcessRunner::ReadOutput(Job& job)
{
    // The lead byte of a character whose trail byte is still to come waits
    // at the start of the buffer; a piece passed on is never longer than a
    // read.
    std::vector<char> buffer(kChunkSize);
    size_t held = 0;
    RkHandle& output = job.outputPipe->GetReadHandle();
    for (;;) {
        size_t read = 0;
        const RkInterruptibleIo::Result result = io_->Read(output, buffer.data() + held, kChunkSize - held, read);
        if (result == RkInterruptibleIo::Result::kInterrupted) {
            throw RunAbandoned();
        }
        if (result == RkInterruptibleIo::Result::kFailed) {
            break;
        }
        const std::string_view bytes(buffer.data(), held + read);
        const size_t whole = RkWholeCharactersLength(bytes);
        PassOutput(bytes.substr(0, whole));
        held = bytes.size() - whole;
        if (held > 0) {
            buffer[0] = bytes[whole];
        }
    }
    // A lead byte that ends the output stays as it came.
    if (held > 0) {
        PassOutput(std::string_view(buffer.data(), held));
    }
    if (io_->Wait(job.process) == RkInterruptibleIo::Result::kInterrupted) {
        throw RunAbandoned();
    }
    if (job.usesInput) {
        job.input->Finish();
        if (job.inputFinished) {
            Call(job.inputFinished);
        }
        job.inputPipe->GetWriteHandle().Close();
    }
    output.Close();
}

void ProcessRunner::PassOutput(std::string_view bytes)
{
    if (onOutput_) {
        Call(onOutput_, std::string(bytes.substr(0, bytes.find('\0'))));
    }
}

}  // namespace NemvoDeveloper
