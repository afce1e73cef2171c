#pragma once
// While it lives, Ctrl+C and Ctrl+Break run an action instead of ending the
// program at once. The system calls the action on a thread of its own.

#include <functional>
#include <mutex>

namespace NemvoDeveloper {

class ConsoleInterruption {
public:
    explicit ConsoleInterruption(std::function<void()> action);
    // Waits for an action that runs.
    ~ConsoleInterruption();
    ConsoleInterruption(const ConsoleInterruption&) = delete;
    ConsoleInterruption& operator=(const ConsoleInterruption&) = delete;

private:
    static int __stdcall OnControlEvent(unsigned long event);

    // The system's handler is one function for the process: one action.
    static std::mutex lock_;
    static std::function<void()> action_;
};

}  // namespace NemvoDeveloper
