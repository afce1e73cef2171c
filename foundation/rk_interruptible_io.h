#pragma once
// Blocking pipe reads and writes, and waits for a child, that another
// thread can cut short. A child, and whatever it started, may keep a pipe
// open and unread for as long as it likes; the threads that read its output
// and feed its input must still be able to let go at once, for example when
// the program closes.
//
// Several threads may use one object at the same time; Interrupt reaches
// them all.

#include "rk_handle.h"

#include <cstddef>
#include <memory>
#include <string_view>

class RkProcess;

class RkInterruptibleIo {
public:
    enum class Result {
        kDone,
        // The call itself failed: for a pipe, the other side has gone.
        kFailed,
        kInterrupted,
    };

    RkInterruptibleIo();
    ~RkInterruptibleIo();
    RkInterruptibleIo(const RkInterruptibleIo&) = delete;
    RkInterruptibleIo& operator=(const RkInterruptibleIo&) = delete;

    // From any thread: every call under way returns kInterrupted soon, and
    // every later one at once. Data already taken stays taken: a read that
    // has got bytes returns them.
    void Interrupt();
    bool IsInterrupted() const;

    // As RkHandleView::Read: waits for data and reads up to size bytes.
    Result Read(RkHandleView handle, char* buffer, size_t size, size_t& read);
    // As RkHandleView::Write: writes every byte, waiting for room as long
    // as the reader takes nothing. Interrupted, the bytes may be written in
    // part.
    Result Write(RkHandleView handle, std::string_view bytes);
    // Waits until the child has ended.
    Result Wait(RkProcess& process);

    // The system's part, defined by each backend.
    struct State;

private:
    std::unique_ptr<State> state_;
};
