#pragma once
// A program the test starts as a user's shell would, with its standard
// output and standard error in pipes of their own, each read as it arrives
// on a thread of its own, and its standard input given in advance and then
// closed. Reading from inside the test program, not through the shell that
// runs it, keeps Wine's server away from the pipes.

#include "rk_process.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace RkTest {

class ProgramRun {
public:
    struct Options {
        std::string arguments{};
        std::string folder = ".";
        std::string input{};
        // A console of its own, whose window takes keys such as Ctrl+C.
        bool newConsole = false;
    };

    ProgramRun(const std::string& program, Options options);
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    // Ends a program that still runs.
    ~ProgramRun();

    // What arrived so far.
    std::string Output();
    std::string Error();
    // Waits until the output holds the text; false when it does not in time.
    bool WaitForOutput(std::string_view text, int timeoutMilliseconds = 30000);
    bool HasExited() { return process_.HasExited(); }
    unsigned long ProcessId() const { return process_.GetProcessId(); }
    // The exit code once the program and both its streams have ended, or
    // none when that does not happen in time.
    std::optional<std::uint32_t> WaitForExit(int timeoutMilliseconds = 60000);

private:
    void Read(RkHandle& end, std::string& into);
    bool StreamsEnded();

    RkProcess process_;
    RkPipe output_{true, 0};
    RkPipe error_{true, 0};
    std::mutex lock_;
    std::string outputText_;
    std::string errorText_;
    int openStreams_ = 2;
    std::thread outputReader_;
    std::thread errorReader_;
};

}  // namespace RkTest
