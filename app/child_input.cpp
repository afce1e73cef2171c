/*
 * Queues text for a child's standard input and writes it on its own thread. Send appends under the
 * lock and wakes the writer. WriteInOrder takes one text at a time and writes it outside the lock.
 * Finish sets the shared finished flag, interrupts a write under way and waits for the thread to
 * end.
 */
#include "child_input.h"

#include <utility>

namespace NemvoDeveloper {

ChildInput::ChildInput(RkHandleView writeEnd) : writeEnd_(writeEnd), writer_([this] { WriteInOrder(); })
{
    writer_.Start();
}

ChildInput::~ChildInput()
{
    Finish();
}

void ChildInput::Send(std::string bytes)
{
    {
        const std::lock_guard lock(lock_);
        if (finished_) {
            return;
        }
        waiting_.push_back(std::move(bytes));
    }
    sent_.notify_one();
}

void ChildInput::Finish()
{
    {
        const std::lock_guard lock(lock_);
        finished_ = true;
        waiting_.clear();
    }
    sent_.notify_one();
    // The writer may be blocked in Write rather than waiting on sent_, so a notification alone
    // would not stop it.
    io_.Interrupt();
    writer_.Wait();
}

void ChildInput::WriteInOrder()
{
    for (;;) {
        std::string bytes;
        {
            std::unique_lock lock(lock_);
            // finished_ is tested before the queue, so no waiting text is written once Finish has
            // run.
            sent_.wait(lock, [this] { return finished_ || !waiting_.empty(); });
            if (finished_) {
                return;
            }
            bytes = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // A failed or interrupted write ends the input for good, and later Sends are dropped.
        if (io_.Write(writeEnd_, bytes) != RkInterruptibleIo::Result::kDone) {
            const std::lock_guard lock(lock_);
            finished_ = true;
            waiting_.clear();
            return;
        }
    }
}

}  // namespace NemvoDeveloper
