#include "process_runner.h"

#include "rk_scope_exit.h"

#include <utility>

namespace NemvoDeveloper {

namespace {

constexpr size_t kChunkSize = 1024;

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

void ProcessRunner::Start()
{
    worker_.reset();
    {
        const std::lock_guard lock(childLock_);
        stopping_ = false;
    }
    worker_.emplace([this] { Run(); });
    try {
        worker_->Start();
    } catch (...) {
        worker_.reset();
        throw;
    }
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

void ProcessRunner::Run()
{
    Report([this] { RunCallbacksAndJobs(); });
    Report([this] {
        if (onFinally_) {
            onFinally_();
        }
    });
}

void ProcessRunner::Report(const std::function<void()>& part)
{
    try {
        part();
    } catch (const std::exception& error) {
        try {
            if (onError_) {
                onError_(DescribeError(error));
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
            onBegin_();
        }
        const bool stopped = !RunJobs();
        if (onEnd_) {
            onEnd_(stopped);
        }
    } catch (const ProcessCreateException& exception) {
        if (onCreateError_) {
            onCreateError_(exception);
        }
    }
}

// False when before run or a job hook stopped the run.
bool ProcessRunner::RunJobs()
{
    if (beforeRun_ && !beforeRun_()) {
        return false;
    }
    for (Job& job : jobs_) {
        if (IsStopping() || (job.beforeJob && !job.beforeJob())) {
            return false;
        }
        // Whatever leaves this job early, no pipe end may stay open.
        const RkScopeExit closePipes([&job] {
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
        const bool goOn = job.afterJob ? job.afterJob(exitCode) : exitCode == 0;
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
    if (job.usesInput && job.writeInput) {
        job.writeInput(job.inputPipe->GetWriteHandle());
    }
    return true;
}

void ProcessRunner::ReadOutput(Job& job)
{
    std::vector<char> buffer(kChunkSize + 1);
    RkHandle& output = job.outputPipe->GetReadHandle();
    size_t read = 0;
    while (output.Read(buffer.data(), kChunkSize, read)) {
        buffer[read] = '\0';
        if (onOutput_) {
            onOutput_(std::string(buffer.data()));
        }
    }
    job.process.Wait();
    if (job.usesInput) {
        if (job.inputFinished) {
            job.inputFinished();
        }
        job.inputPipe->GetWriteHandle().Close();
    }
    output.Close();
}

}  // namespace NemvoDeveloper
