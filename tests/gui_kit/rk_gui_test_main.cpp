// main() of every GUI test program: the test bodies run on this, the UI
// thread. Windows left over by a test are destroyed after it, so that its
// forms' quit messages and leftover dialogs do not reach the next test.

#include "rk_gui_kit.h"
#include "rk_window.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Under Wine a crash goes to the debugger, which lets the process end with
// exit code 0: a crashing test program would count as passed. End it with a
// failure instead.
LONG WINAPI EndWithFailure(EXCEPTION_POINTERS* exception)
{
    std::fprintf(stderr, "crashed: exception 0x%08lx\n", exception->ExceptionRecord->ExceptionCode);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

class LeftoverWindowCleaner : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { RkGui::DestroyThreadWindows(); }
};

}  // namespace

int main(int argc, char** argv)
{
    ::SetUnhandledExceptionFilter(EndWithFailure);
    ::testing::InitGoogleTest(&argc, argv);
    InitializeFramework();
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverWindowCleaner);
    return RUN_ALL_TESTS();
}
