#pragma once
// What the user types for a running child. Each text is taken at once and
// written to the child's standard input on a thread of its own, in the
// order sent: a child that reads nothing for a while holds up neither the
// window nor the reading of its output, and loses nothing.

#include "rk_handle.h"
#include "rk_interruptible_io.h"
#include "rk_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace NemvoDeveloper {

class ChildInput {
public:
    // Borrows the write end: its owner closes it only after Finish.
    explicit ChildInput(RkHandleView writeEnd);
    ~ChildInput();
    ChildInput(const ChildInput&) = delete;
    ChildInput& operator=(const ChildInput&) = delete;

    // From any thread; never waits. Ignored after Finish, and once a write
    // has failed: the child takes no more input then.
    void Send(std::string bytes);
    // Drops what is not written yet, cuts a write under way short and
    // returns when the writing thread has ended.
    void Finish();

private:
    void WriteInOrder();

    RkHandleView writeEnd_;
    RkInterruptibleIo io_;
    std::mutex lock_;
    std::condition_variable sent_;
    std::deque<std::string> waiting_;
    bool finished_ = false;
    // Last: it starts once the rest exists.
    RkFunctionThread writer_;
};

}  // namespace NemvoDeveloper
