/*
 * The constructor wires three pipes to a child, starts it, hands it the whole input and then
 * starts one reader thread per output pipe. The readers append to outputText_ and errorText_ under
 * lock_, and Output and Error copy those strings under the same lock. Each reader decrements
 * openStreams_ when its pipe ends. WaitForExit waits for both that count and the process. The
 * destructor terminates a child that is still running and joins both readers.
 */
#include "rk_program_run.h"

namespace RkTest {

namespace {

constexpr int kPollMilliseconds = 10;

// Polls until the condition holds or the time is up.
template <typename Condition>
bool PollUntil(Condition condition, int timeoutMilliseconds)
{
    // The deadline is checked only after the condition fails, so the condition is tried at least
    // once even with a zero timeout. A wait can overrun the timeout by up to one 10 ms poll.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
    }
    return true;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& program, Options options)
{
    RkPipe input(true, 0);
    // The parent's ends are made non-inheritable so the child holds only its own ends. If the
    // child held input's write end, its standard input would never reach end of file.
    output_.GetReadHandle().ChangeInheritance(false);
    error_.GetReadHandle().ChangeInheritance(false);
    input.GetWriteHandle().ChangeInheritance(false);
    RkProcess::CreateInfo info(program);
    info.arguments = options.arguments;
    info.currentDirectory = options.folder;
    info.searchPath = false;
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.newConsole = options.newConsole;
    info.stdInput = input.GetReadHandle();
    info.stdOutput = output_.GetWriteHandle();
    info.stdError = error_.GetWriteHandle();
    {
        // Closing the parent's copies of the child's write ends is what lets the readers see end
        // of file once the child exits.
        const auto inheritance = RkLockHandleInheritance();
        process_.Create(info);
        output_.GetWriteHandle().Close();
        error_.GetWriteHandle().Close();
        input.GetReadHandle().Close();
    }
    input.GetWriteHandle().Write(options.input);
    // Closing the write end after the whole input has been written gives the child end of file on
    // its standard input.
    input.GetWriteHandle().Close();
    // Both threads use this object's members, so the destructor must join them before the members
    // go.
    outputReader_ = std::thread([this] { Read(output_.GetReadHandle(), outputText_); });
    errorReader_ = std::thread([this] { Read(error_.GetReadHandle(), errorText_); });
}

ProgramRun::~ProgramRun()
{
    // Terminating a running child closes its pipe ends, which is what lets the joins below return.
    if (!process_.HasExited()) {
        process_.Terminate(1);
    }
    outputReader_.join();
    errorReader_.join();
}

void ProgramRun::Read(RkHandle& end, std::string& into)
{
    char buffer[4096];
    size_t read = 0;
    // Both a failed read and a zero-byte read end the stream. The lock covers only the append, so
    // Output can copy between chunks.
    while (end.Read(buffer, sizeof buffer, read) && read > 0) {
        const std::lock_guard lock(lock_);
        into.append(buffer, read);
    }
    const std::lock_guard lock(lock_);
    --openStreams_;
}

std::string ProgramRun::Output()
{
    const std::lock_guard lock(lock_);
    return outputText_;
}

std::string ProgramRun::Error()
{
    const std::lock_guard lock(lock_);
    return errorText_;
}

bool ProgramRun::StreamsEnded()
{
    const std::lock_guard lock(lock_);
    return openStreams_ == 0;
}

bool ProgramRun::WaitForOutput(std::string_view text, int timeoutMilliseconds)
{
    return PollUntil([&] { return Output().find(text) != std::string::npos; }, timeoutMilliseconds);
}

std::optional<std::uint32_t> ProgramRun::WaitForExit(int timeoutMilliseconds)
{
    // The process exiting is not enough, because the readers may still be draining the pipes.
    // Waiting for both streams to end means Output and Error are complete once a code is returned.
    if (!PollUntil([this] { return process_.HasExited() && StreamsEnded(); }, timeoutMilliseconds)) {
        return std::nullopt;
    }
    return process_.GetExitCode();
}

}  // namespace RkTest
