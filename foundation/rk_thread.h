#pragma once
// Threads whose body is a virtual Run(). The object must outlive its thread:
// whoever destroys or rebuilds one first makes sure the thread has finished
// (the destructor neither waits nor stops it).

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

struct RkCallSite;

class RkThread {
public:
    RkThread();
    RkThread(const RkThread&) = delete;
    RkThread& operator=(const RkThread&) = delete;
    virtual ~RkThread();

    // Runs on the new thread; the result becomes the thread's exit code.
    virtual std::uint32_t Run() = 0;

    void Start();
    void Wait();
    // Ends the thread at once (on POSIX at its next cancellation point).
    void Terminate(std::uint32_t exitCode);
    bool HasExited();
    std::uint32_t GetExitCode();
    unsigned long GetId() const;
#ifdef _WIN32
    // What the system waits on until the thread has ended; only once started.
    void* GetHandle() const;
#endif

    // The system's part of a started thread, defined by each backend.
    struct State;

private:
    void RequireStarted() const;
    // Asks the thread object itself: Run() may return the code that the
    // system also reports for a thread still running.
    bool QueryEnded(const RkCallSite& failure);
    // Only for a thread that has ended.
    std::uint32_t QueryExitCode(const RkCallSite& failure);

    std::unique_ptr<State> state_;
};

class RkFunctionThread : public RkThread {
public:
    // function returns the exit code, or nothing for exit code 0. An empty
    // function makes Run() throw std::bad_function_call on the new thread.
    template <typename Function>
    explicit RkFunctionThread(Function function) : function_(WithExitCode(std::move(function)))
    {
    }

    std::uint32_t Run() override { return function_(); }

private:
    template <typename Function>
    static std::function<std::uint32_t()> WithExitCode(Function function)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Function&>>) {
            return [function = std::move(function)]() mutable -> std::uint32_t {
                function();
                return 0;
            };
        } else {
            return function;
        }
    }

    std::function<std::uint32_t()> function_;
};
