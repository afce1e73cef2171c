#include "console_interruption.h"

#include <windows.h>

namespace NemvoDeveloper {

std::mutex ConsoleInterruption::lock_;
std::function<void()> ConsoleInterruption::action_;

ConsoleInterruption::ConsoleInterruption(std::function<void()> action)
{
    {
        const std::lock_guard lock(lock_);
        action_ = std::move(action);
    }
    // A program started in a process group of its own ignores Ctrl+C until
    // it asks for it again.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    ::SetConsoleCtrlHandler(&ConsoleInterruption::OnControlEvent, TRUE);
}

ConsoleInterruption::~ConsoleInterruption()
{
    ::SetConsoleCtrlHandler(&ConsoleInterruption::OnControlEvent, FALSE);
    const std::lock_guard lock(lock_);
    action_ = nullptr;
}

int __stdcall ConsoleInterruption::OnControlEvent(unsigned long event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    const std::lock_guard lock(lock_);
    if (action_) {
        action_();
    }
    return TRUE;
}

}  // namespace NemvoDeveloper
