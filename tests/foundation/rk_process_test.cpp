/*
 * Runs a test child and checks how RkProcess starts it, reports its ids and exit code, refuses
 * calls made out of order, and moves. It also checks how RkHandle and RkPipe own, duplicate,
 * inherit and close pipe ends. Most tests go through RunToEnd, which sends the child's output and
 * error into one pipe, closes the parent's copies of the write end, reads until end of file and
 * only then waits for the exit code. Argument words such as out=, err=, exit=, sleep= and spawn
 * choose what the child does.
 */
#include "rk_process.h"

#include "rk_child_process_support.h"
#include "rk_exception.h"
#include "rk_os.h"
#include "rk_test_support.h"
#include "rk_thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <typeinfo>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// The output and error text, joined in the order it arrived, and the code the child ended with.
struct ChildResult {
    std::string output;
    std::uint32_t exitCode;
};

RkProcess::CreateInfo ChildInfo(const std::string& arguments)
{
    RkProcess::CreateInfo info(RkTest::TestChildPath());
    info.arguments = arguments;
    return info;
}

// Loops until Read reports false, which here means end of file once every writer is gone. A read
// error ends the loop the same way, so the text may then be short.
std::string ReadToEnd(RkHandle& handle)
{
    std::string text;
    char buffer[4096];
    size_t read = 0;
    while (handle.Read(buffer, sizeof buffer, read)) {
        text.append(buffer, read);
    }
    return text;
}

// Starts the child with its output and error in one pipe, the way the
// callers of the library do, and collects everything until the end.
ChildResult RunToEnd(RkProcess::CreateInfo info)
{
    // The pipe is made inheritable, and then its read end alone is switched off, so the child
    // receives only write ends.
    RkPipe output(true, 0);
    output.GetReadHandle().ChangeInheritance(false);
    // Error gets its own inheritable duplicate of the same write end, so output and error land in
    // one pipe in the order they were written.
    RkHandle errorEnd = output.GetWriteHandle().Duplicate(true);
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.stdOutput = output.GetWriteHandle();
    info.stdError = errorEnd;
    RkProcess process;
    try {
        process.Create(info);
    } catch (...) {
        output.GetReadHandle().Close();
        output.GetWriteHandle().Close();
        errorEnd.Close();
        throw;
    }
    // The parent's write ends must close before reading. Otherwise the pipe keeps a writer after
    // the child ends, and ReadToEnd never returns. Reading before Wait also keeps a child that
    // fills the pipe from blocking forever.
    output.GetWriteHandle().Close();
    errorEnd.Close();
    ChildResult result{ReadToEnd(output.GetReadHandle()), 0};
    output.GetReadHandle().Close();
    process.Wait();
    result.exitCode = process.GetExitCode();
    return result;
}

// An errorCode of 0 accepts any system error. Otherwise the code must match, and the exception
// must name CreateProcess and a fixed place in rk_process.
void ExpectCreateProcessFailure(const std::function<void()>& start, int errorCode)
{
    try {
        start();
        ADD_FAILURE() << "the start did not fail";
    } catch (const RkWindowsSystemCallException& e) {
        EXPECT_STREQ(e.GetCallName(), "::CreateProcess");
        EXPECT_STREQ(e.GetFileName(), "rk_process");
        EXPECT_EQ(e.GetLine(), 207);
        if (errorCode != 0) {
            EXPECT_EQ(e.GetErrorCode(), errorCode);
        }
    }
}

// Passes only if the operation throws RkInvalidOperationException with the given cause class. Any
// other exception type propagates and fails the test.
void ExpectRefusedBy(const std::type_info& cause, const std::function<void()>& operation)
{
    try {
        operation();
        ADD_FAILURE() << "the operation was not refused";
    } catch (const RkInvalidOperationException& e) {
        EXPECT_EQ(e.GetCauseClass(), cause);
    }
}

// A copy of the test child under a name with blanks and with a CP932
// character whose second byte is a backslash (0x95 0x5C).
std::string CopyOfChildWithAwkwardName(const RkTest::TemporaryDirectory& folder)
{
    // The path is built with backslashes on every platform. Only chmod receives the POSIX form,
    // and non-Windows builds drop the .exe.
    const std::string subfolder = folder / "子 フォルダ";
    RkTest::MakeDirectory(subfolder);
#ifdef _WIN32
    const std::string copy = subfolder + "\\表 の子.exe";
#else
    const std::string copy = subfolder + "\\表 の子";
#endif
    RkTest::WriteBytes(copy, RkTest::ReadBytes(RkTest::TestChildPath()));
#ifndef _WIN32
    ::chmod(RkOs::ToPosixPath(copy).c_str(), 0755);
#endif
    return copy;
}

TEST(RkProcessTest, CreateInfoDefaults)
{
    // The standard handles are compared by their raw value. A default-constructed info has an
    // empty file name.
    const RkProcess::CreateInfo info("tool.exe");
    EXPECT_EQ(info.filename, "tool.exe");
    EXPECT_EQ(info.arguments, "");
    EXPECT_EQ(info.currentDirectory, ".");
    EXPECT_FALSE(info.inheritHandles);
    EXPECT_FALSE(info.useStdHandles);
    EXPECT_EQ(info.stdInput.Get(), GetStandardInput().Get());
    EXPECT_EQ(info.stdOutput.Get(), GetStandardOutput().Get());
    EXPECT_EQ(info.stdError.Get(), GetStandardError().Get());
    EXPECT_FALSE(info.newProcessGroup);
    EXPECT_EQ(info.priority, 0x20u);
    EXPECT_EQ(info.showState, 5);
    EXPECT_TRUE(info.searchPath);
    EXPECT_FALSE(info.suspended);
    EXPECT_FALSE(info.newConsole);
    EXPECT_EQ(RkProcess::CreateInfo().filename, "");
}

TEST(RkProcessTest, CommandLineQuotesTheFilenameAndKeepsTheBlank)
{
    // The file name is always quoted and followed by one blank, even with no arguments; arguments
    // are appended as given, quotes included.
    RkProcess::CreateInfo info("C:\\Program Files\\表\\nmake.exe");
    EXPECT_EQ(info.MakeCommandLine(), "\"C:\\Program Files\\表\\nmake.exe\" ");
    info.arguments = "/f \"Makefile\" build";
    EXPECT_EQ(info.MakeCommandLine(), "\"C:\\Program Files\\表\\nmake.exe\" /f \"Makefile\" build");
}

TEST(RkProcessTest, OutputAndErrorArriveInOrderThroughOnePipe)
{
    // The child writes "one" to output, "two" to error and so on. Because both go into one pipe,
    // the text arrives interleaved in the order it was written.
    const ChildResult result = RunToEnd(ChildInfo("out=one err=two out=three err=four"));
    EXPECT_EQ(result.output, "onetwothreefour");
    EXPECT_EQ(result.exitCode, 0u);
}

TEST(RkProcessTest, ExitCodes)
{
    for (const std::uint32_t exitCode : {0u, 1u, 3u, 255u}) {
        EXPECT_EQ(RunToEnd(ChildInfo("exit=" + std::to_string(exitCode))).exitCode, exitCode);
    }
}

TEST(RkProcessTest, RunningChildHasNoExitCodeUntilTerminated)
{
    RkProcess process;
    process.Create(ChildInfo("sleep=60000"));
    EXPECT_NE(process.GetProcessId(), 0u);
    EXPECT_NE(process.GetThreadId(), 0u);
    EXPECT_FALSE(process.HasExited());
    // While the child runs, GetExitCode throws instead of returning a value. After Terminate(9)
    // and Wait, the code passed to Terminate becomes the exit code.
    ExpectRefusedBy(typeid(RkProcess), [&] { process.GetExitCode(); });
    process.Terminate(9);
    process.Wait();
    EXPECT_TRUE(process.HasExited());
    EXPECT_EQ(process.GetExitCode(), 9u);
}

#ifdef _WIN32
// 259 is also the code the system reports for a child that still runs:
// only the process object itself tells the two apart.
TEST(RkProcessTest, ChildEndedWithTheStillRunningCodeHasEnded)
{
    RkProcess process;
    process.Create(ChildInfo("exit=259"));
    process.Wait();
    EXPECT_TRUE(process.HasExited());
    EXPECT_EQ(process.GetExitCode(), 259u);
    // Terminating a child that has already ended leaves its 259 as it was.
    process.Terminate(0);
    EXPECT_EQ(process.GetExitCode(), 259u);
}
#endif

// The kill command asks HasExited and then terminates; the child may end in
// between.
TEST(RkProcessTest, TerminatingAnEndedChildChangesNothing)
{
    RkProcess process;
    process.Create(ChildInfo("exit=4"));
    process.Wait();
    // Wait has returned, so the child has surely ended, which is the late case of the race above;
    // the code stays 4, not 9.
    process.Terminate(9);
    EXPECT_EQ(process.GetExitCode(), 4u);
}

TEST(RkProcessTest, ProcessNotCreatedRefusesUse)
{
    RkProcess process;
    EXPECT_FALSE(process.IsCreated());
    // Every operation other than Create throws with RkProcess as the cause while nothing has been
    // started, even the ones that only read ids.
    const std::function<void()> operations[] = {
        [&] { process.Wait(); },
        [&] { process.HasExited(); },
        [&] { process.GetExitCode(); },
        [&] { process.GetProcessId(); },
        [&] { process.GetThreadId(); },
        [&] { process.Terminate(0); },
        [&] { process.ResumeMainThread(); },
    };
    for (const auto& operation : operations) {
        ExpectRefusedBy(typeid(RkProcess), operation);
    }
}

TEST(RkProcessTest, CreatedProcessCannotBeCreatedAgain)
{
    RkProcess process;
    process.Create(ChildInfo(""));
    // A second Create on a started process is refused, and the first child is left alone: it still
    // ends with code 0.
    ExpectRefusedBy(typeid(RkProcess), [&] { process.Create(ChildInfo("")); });
    process.Wait();
    EXPECT_EQ(process.GetExitCode(), 0u);
}

TEST(RkProcessTest, MovedProcessKeepsTheChild)
{
    RkProcess first;
    first.Create(ChildInfo("exit=6"));
    const unsigned long id = first.GetProcessId();
    // Moving leaves the source not created and carries the same child along, so the id survives
    // and the move-assigned object can still wait for it.
    RkProcess second(std::move(first));
    EXPECT_FALSE(first.IsCreated());
    EXPECT_EQ(second.GetProcessId(), id);
    RkProcess third;
    third = std::move(second);
    third.Wait();
    EXPECT_EQ(third.GetExitCode(), 6u);
}

TEST(RkProcessTest, FilenameWithBlanksAndJapaneseStarts)
{
    RkTest::TemporaryDirectory folder;
    const std::string child = CopyOfChildWithAwkwardName(folder);
    RkProcess::CreateInfo info(child);
    info.arguments = "argv out=ok";
    // The expected "[argv][out=ok]" shows the two words arriving as separate bracketed arguments
    // before "ok" is printed. With no arguments the child still starts and ends with 0, and on
    // Windows "cmdline" echoes the raw command line with the quoted name.
    EXPECT_EQ(RunToEnd(info).output, "[argv][out=ok]ok");
    info.arguments = "";
    EXPECT_EQ(RunToEnd(info).exitCode, 0u);
#ifdef _WIN32
    info.arguments = "cmdline";
    EXPECT_EQ(RunToEnd(info).output, "\"" + child + "\" cmdline");
#endif
}

TEST(RkProcessTest, SearchPathFindsBareNamesOnlyWhenOn)
{
#ifdef _WIN32
    RkProcess::CreateInfo info("cmd.exe");
    info.arguments = "/C exit 4";
#else
    RkProcess::CreateInfo info("sh");
    info.arguments = "-c \"exit 4\"";
#endif
    // With searchPath on, a bare shell name is found and its exit code comes through. With it off,
    // the same name makes Create throw with error code 2 and leaves the process not created.
    EXPECT_EQ(RunToEnd(info).exitCode, 4u);
    info.searchPath = false;
    RkProcess process;
    ExpectCreateProcessFailure([&] { process.Create(info); }, 2);
    EXPECT_FALSE(process.IsCreated());
}

TEST(RkProcessTest, FailedStartsLeaveTheProcessNotCreated)
{
    RkTest::TemporaryDirectory folder;
    struct Case {
        std::string filename;
        std::string currentDirectory;
        int errorCode;  // 0: any
    };
    // The cases are a missing program, an empty name whose error code is not checked, and an
    // existing program with a missing working folder. After each failure, the same object can
    // still start a child.
    const Case cases[] = {
        {folder / "missing.exe", ".", 2},
        {"", ".", 0},
        {RkTest::TestChildPath(), folder / "no such folder", 267},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename + " in " + c.currentDirectory);
        RkProcess::CreateInfo info(c.filename);
        info.currentDirectory = c.currentDirectory;
        RkProcess process;
        ExpectCreateProcessFailure([&] { process.Create(info); }, c.errorCode);
        EXPECT_FALSE(process.IsCreated());
        process.Create(ChildInfo("exit=2"));
        process.Wait();
        EXPECT_EQ(process.GetExitCode(), 2u);
    }
}

TEST(RkProcessTest, ChildRunsInTheGivenWorkingFolder)
{
    RkTest::TemporaryDirectory folder;
    RkProcess::CreateInfo info = ChildInfo("cwd");
    info.currentDirectory = folder.Path();
#ifdef _WIN32
    // The child prints its working folder; on POSIX it sees the converted form of the same path.
    EXPECT_EQ(RunToEnd(info).output, folder.Path());
#else
    EXPECT_EQ(RunToEnd(info).output, RkOs::ToPosixPath(folder.Path()));
#endif
}

// Wine ignores the priority class given at creation, so only the POSIX
// mapping (below normal: niceness 10) can be seen here.
#ifndef _WIN32
TEST(RkProcessTest, BelowNormalPriorityReachesTheChild)
{
    RkProcess::CreateInfo info = ChildInfo("priority");
    info.priority = 0x4000;
    // The child prints its niceness, and the test accepts any value of 10 or more.
    EXPECT_GE(std::stoi(RunToEnd(info).output), 10);
}
#endif

TEST(RkProcessTest, SuspendedChildRunsAfterResume)
{
    RkPipe output(true, 0);
    output.GetReadHandle().ChangeInheritance(false);
    RkProcess::CreateInfo info = ChildInfo("out=ran");
    info.suspended = true;
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.stdOutput = output.GetWriteHandle();
    RkProcess process;
    process.Create(info);
    // The parent's write end closes at once, so end of file depends only on the child.
    output.GetWriteHandle().Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(process.HasExited());
    // After the pause, the suspended child has neither run nor exited. The test expects 1 from
    // ResumeMainThread for the single suspension made at creation.
    EXPECT_EQ(process.ResumeMainThread(), 1u);
    EXPECT_EQ(ReadToEnd(output.GetReadHandle()), "ran");
    output.GetReadHandle().Close();
    process.Wait();
    EXPECT_EQ(process.GetExitCode(), 0u);
}

TEST(RkProcessTest, EndOfFileOnlyAfterTheGrandchildHasEnded)
{
    // The expected text includes what comes after spawn, so the read did not stop when the child
    // alone closed its output. End of file waits until the grandchild's copy of the write end is
    // closed too.
    const ChildResult result = RunToEnd(ChildInfo("out=child spawn sleep=700 out=grandchild"));
    EXPECT_EQ(result.output, "childgrandchild");
}

// The reader blocks while the parent keeps its copy of the write end, even
// after the child has ended; closing that copy ends the read.
TEST(RkProcessTest, ParentCopyOfTheWriteEndKeepsThePipeOpen)
{
    RkPipe output(true, 0);
    output.GetReadHandle().ChangeInheritance(false);
    RkProcess::CreateInfo info = ChildInfo("out=x");
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.stdOutput = output.GetWriteHandle();
    RkProcess process;
    process.Create(info);
    // The child has already ended when reading starts, so only the parent's own write end still
    // holds the pipe open.
    process.Wait();

    std::string text;
    RkFunctionThread reader([&] { text = ReadToEnd(output.GetReadHandle()); });
    reader.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Still blocked after 300 ms. Closing the parent's copy lets the read finish with the "x" the
    // child left in the pipe.
    EXPECT_FALSE(reader.HasExited());
    output.GetWriteHandle().Close();
    reader.Wait();
    EXPECT_EQ(text, "x");
    output.GetReadHandle().Close();
}

// Only an inheritable write end reaches a child that inherits handles, and
// only then does the reader wait for that child.
TEST(RkProcessTest, InheritanceDecidesWhetherTheChildHoldsThePipe)
{
    for (const bool inheritable : {true, false}) {
        SCOPED_TRACE(inheritable ? "inheritable" : "not inheritable");
        RkPipe pipe(false, 0);
        // Inheritance is set on the write end alone. The child only sleeps and never writes, so
        // all that matters is whether it holds a copy.
        pipe.GetWriteHandle().ChangeInheritance(inheritable);
        RkProcess::CreateInfo info = ChildInfo("sleep=60000");
        info.inheritHandles = true;
        RkProcess process;
        process.Create(info);
        pipe.GetWriteHandle().Close();

        RkFunctionThread reader([&pipe] { ReadToEnd(pipe.GetReadHandle()); });
        reader.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The reader has already ended only when the child got no copy. Otherwise it ends once
        // Terminate closes the child's copy.
        EXPECT_EQ(reader.HasExited(), !inheritable);
        process.Terminate(0);
        reader.Wait();
        pipe.GetReadHandle().Close();
        process.Wait();
    }
}

TEST(RkHandleTest, CloseTwiceClosesOnce)
{
    RkPipe first(false, 0);
    RkHandle& read = first.GetReadHandle();
    read.Close();
    // After Close the handle is invalid, so the second Close below finds nothing of its own to
    // close.
    EXPECT_FALSE(read.IsValid());
    first.GetWriteHandle().Close();

    // The new pipe may get the numbers just freed: the second Close must not
    // touch them.
    RkPipe second(false, 0);
    read.Close();
    EXPECT_TRUE(second.GetWriteHandle().Write("still open"));
    second.GetWriteHandle().Close();
    EXPECT_EQ(ReadToEnd(second.GetReadHandle()), "still open");
    second.GetReadHandle().Close();
    EXPECT_FALSE(RkHandle().IsValid());
}

TEST(RkHandleTest, DuplicateKeepsThePipeOpenUntilBothAreClosed)
{
    RkPipe pipe(false, 0);
    RkHandle duplicate = pipe.GetWriteHandle().Duplicate(false);
    // The duplicate has its own handle value for the same pipe. The read ends only after both the
    // original and the duplicate are closed, and it gets both writes in order.
    EXPECT_NE(duplicate.Get(), pipe.GetWriteHandle().Get());
    EXPECT_TRUE(pipe.GetWriteHandle().Write("a"));
    pipe.GetWriteHandle().Close();
    EXPECT_TRUE(duplicate.Write("b"));
    duplicate.Close();
    EXPECT_EQ(ReadToEnd(pipe.GetReadHandle()), "ab");
    pipe.GetReadHandle().Close();
}

TEST(RkHandleTest, ChangeInheritanceKeepsThePipeWorking)
{
    RkPipe pipe(true, 0);
    // Switching inheritance off and on again keeps a working handle: the write and the read to end
    // of file still succeed.
    pipe.GetReadHandle().ChangeInheritance(false);
    pipe.GetWriteHandle().ChangeInheritance(false);
    pipe.GetWriteHandle().ChangeInheritance(true);
    EXPECT_TRUE(pipe.GetWriteHandle().Write("through"));
    pipe.GetWriteHandle().Close();
    EXPECT_EQ(ReadToEnd(pipe.GetReadHandle()), "through");
    pipe.GetReadHandle().Close();
}

TEST(RkHandleTest, DuplicatingANonHandleFails)
{
#ifdef _WIN32
    RkHandle bogus(reinterpret_cast<RkNativeHandle>(static_cast<intptr_t>(0x3FFFFFFC)));
#else
    RkHandle bogus(1000000);
#endif
    // Both operations fail in DuplicateHandle, so changing inheritance also reports that call's
    // name and the invalid-handle code.
    const std::function<void()> operations[] = {
        [&] { bogus.Duplicate(true); },
        [&] { bogus.ChangeInheritance(false); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "no failure";
        } catch (const RkWindowsSystemCallException& e) {
            EXPECT_STREQ(e.GetCallName(), "::DuplicateHandle");
            EXPECT_STREQ(e.GetFileName(), "rk_process");
            EXPECT_EQ(e.GetLine(), 71);
            EXPECT_EQ(e.GetErrorCode(), 6);  // ERROR_INVALID_HANDLE
        }
    }
    bogus.Release();  // never a handle of ours to close
}

TEST(RkHandleTest, OwnersCloseTheirHandlesWhenTheyGo)
{
    RkPipe pipe(false, 0);
    {
        // Moving out of the pipe's read end leaves it invalid, and the view borrows the same value
        // without owning it. When reader leaves the block, its destructor closes the only read
        // end, so the later write fails.
        const RkHandle reader = std::move(pipe.GetReadHandle());
        EXPECT_FALSE(pipe.GetReadHandle().IsValid());
        EXPECT_TRUE(reader.IsValid());
        const RkHandleView borrowed = reader;
        EXPECT_EQ(borrowed.Get(), reader.Get());
    }
    EXPECT_FALSE(pipe.GetWriteHandle().Write("nobody listens"));

    RkHandle writer;
    {
        RkPipe inner(false, 0);
        // The duplicate outlives its pipe. When inner goes, its read end closes with it, and
        // writes through the duplicate then fail.
        writer = inner.GetWriteHandle().Duplicate(false);
        EXPECT_TRUE(writer.Write("the reader is still there"));
    }
    EXPECT_FALSE(writer.Write("the pipe took its reader along"));
}

TEST(RkHandleTest, ABorrowedHandleStaysOpen)
{
    RkPipe pipe(false, 0);
    {
        // The view goes out of scope without closing anything, so the pipe still carries data
        // afterwards.
        const RkHandleView view = pipe.GetReadHandle();
        EXPECT_TRUE(view.IsValid());
    }
    EXPECT_TRUE(pipe.GetWriteHandle().Write("x"));
    pipe.GetWriteHandle().Close();
    EXPECT_EQ(ReadToEnd(pipe.GetReadHandle()), "x");
}

TEST(RkHandleTest, WriteFailsOnceTheReaderIsGone)
{
    RkPipe pipe(false, 0);
    // With no read end left, Write reports false instead of blocking or throwing.
    pipe.GetReadHandle().Close();
    EXPECT_FALSE(pipe.GetWriteHandle().Write("nobody listens"));
    pipe.GetWriteHandle().Close();
}

}  // namespace
