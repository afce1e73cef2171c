#include "rk_ui_thread.h"

#include "rk_panel.h"
#include "rk_system_call.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <memory>

namespace {

constexpr const char* kRkModule = "rk_ui_thread";

// What a worker hands over: the action and, once it has run, what it threw.
struct HandOver {
    const std::function<void()>* action;
    std::exception_ptr thrown;
    bool ran = false;
};

UINT HandOverMessage()
{
    static const UINT message = [] {
        const UINT registered = ::RegisterWindowMessageW(L"RkRunOnUiThread");
        if (registered == 0) {
            RK_THROW_LAST_ERROR("::RegisterWindowMessage");
        }
        return registered;
    }();
    return message;
}

// A message-only window of the user-interface thread that runs the actions
// sent to it. The action's exceptions go back to the worker, never into the
// framework's keeping.
class HandOverWindow : public RkPanel {
public:
    HandOverWindow() : RkPanel(false) {}

protected:
    bool CreatedInternal() override
    {
        AddMessageHandler(HandOverMessage(), [](WPARAM, LPARAM lparam) {
            auto* handOver = reinterpret_cast<HandOver*>(lparam);
            try {
                (*handOver->action)();
            } catch (...) {
                handOver->thrown = std::current_exception();
            }
            handOver->ran = true;
            return WMResult{WMResult::Handled, 0};
        });
        return true;
    }
};

struct UiThread {
    DWORD id = ::GetCurrentThreadId();
    RkExtraordinarilyWindow messageOnlyParent{HWND_MESSAGE};
    HandOverWindow window;

    UiThread()
    {
        window.Create(RkWindow::CreateParameter(&messageOnlyParent)
                          .WithChild(false)
                          .WithInstance(::GetModuleHandleW(nullptr)));
    }
};

// Made once, by InitializeFramework, before any worker thread exists; only
// read afterwards.
std::unique_ptr<UiThread>& TheUiThread()
{
    static std::unique_ptr<UiThread> uiThread;
    return uiThread;
}

}  // namespace

void InitializeFramework()
{
    ::InitCommonControls();
    ::CoInitialize(nullptr);
    if (!TheUiThread()) {
        TheUiThread() = std::make_unique<UiThread>();
    }
}

bool RkIsUiThread()
{
    return TheUiThread() && TheUiThread()->id == ::GetCurrentThreadId();
}

void RkRunOnUiThread(const std::function<void()>& action)
{
    const UiThread* uiThread = TheUiThread().get();
    if (uiThread == nullptr) {
        throw RkInternalException(RK_HERE);
    }
    if (uiThread->id == ::GetCurrentThreadId()) {
        action();
        return;
    }
    HandOver handOver{&action, nullptr, false};
    ::SendMessageW(uiThread->window.GetHandle(), HandOverMessage(), 0, reinterpret_cast<LPARAM>(&handOver));
    if (!handOver.ran) {
        RK_THROW_LAST_ERROR("::SendMessage");
    }
    if (handOver.thrown) {
        std::rethrow_exception(handOver.thrown);
    }
}
