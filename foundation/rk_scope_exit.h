#pragma once
// Runs a function when the scope is left, however it is left: the one way
// the program undoes a step on every path. The function must not throw.
//
//     const RkScopeExit restoreTop([&] { api.settop(top); });

#include <utility>

template <typename Function>
class RkScopeExit {
public:
    explicit RkScopeExit(Function function) : function_(std::move(function)) {}
    RkScopeExit(const RkScopeExit&) = delete;
    RkScopeExit& operator=(const RkScopeExit&) = delete;
    ~RkScopeExit()
    {
        if (armed_) {
            function_();
        }
    }

    // The step went well: the function will not run.
    void Dismiss() { armed_ = false; }

private:
    Function function_;
    bool armed_ = true;
};
