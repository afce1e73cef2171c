#pragma once
// Platform handles: kernel object handles on Windows, file descriptors on
// POSIX. An RkHandle owns its handle and closes it when it goes; an
// RkHandleView borrows a handle that something else owns (the process's own
// standard handles, a pipe end lent to a callback).

#include <cstddef>
#include <string_view>

#ifdef _WIN32
using RkNativeHandle = void*;
#else
using RkNativeHandle = int;
#endif

class RkHandle;

class RkHandleView {
public:
    RkHandleView() : handle_(InvalidValue()) {}  // no handle
    explicit RkHandleView(RkNativeHandle handle) : handle_(handle) {}
    // Borrows the handle; the owner must outlive the view.
    RkHandleView(const RkHandle& owner);

    // The value that means no handle (all bits set on Windows, -1 on POSIX).
    static RkNativeHandle InvalidValue();

    RkNativeHandle Get() const { return handle_; }
    bool IsValid() const { return handle_ != InvalidValue(); }

    // A second, owned handle to the same object. Throws
    // RkWindowsSystemCallException "::DuplicateHandle".
    RkHandle Duplicate(bool inheritable) const;

    // Waits for data and reads up to size bytes. False when the read fails,
    // which for a pipe means that every copy of its write end is closed.
    bool Read(char* buffer, size_t size, size_t& read) const;
    // Writes every byte; false when a write fails, for example into a pipe
    // whose reader has ended. Never raises a signal.
    bool Write(std::string_view bytes) const;

private:
    RkNativeHandle handle_;
};

class RkHandle {
public:
    RkHandle() = default;  // no handle
    explicit RkHandle(RkNativeHandle handle) : handle_(handle) {}
    RkHandle(RkHandle&& other) noexcept : handle_(other.Release()) {}
    RkHandle& operator=(RkHandle&& other) noexcept;
    RkHandle(const RkHandle&) = delete;
    RkHandle& operator=(const RkHandle&) = delete;
    ~RkHandle() { Close(); }

    static RkNativeHandle InvalidValue() { return RkHandleView::InvalidValue(); }

    RkNativeHandle Get() const { return handle_.Get(); }
    bool IsValid() const { return handle_.IsValid(); }
    RkHandleView View() const { return handle_; }

    // Closes a valid handle and forgets it; does nothing on no handle. False
    // when the system reported a failure while closing.
    bool Close();
    // Gives up ownership: the caller closes the returned handle.
    RkNativeHandle Release();
    // Replaces the handle in place by a duplicate with the given inheritance.
    // Throws RkWindowsSystemCallException "::DuplicateHandle".
    void ChangeInheritance(bool inheritable);

    RkHandle Duplicate(bool inheritable) const { return handle_.Duplicate(inheritable); }
    bool Read(char* buffer, size_t size, size_t& read) const { return handle_.Read(buffer, size, read); }
    bool Write(std::string_view bytes) const { return handle_.Write(bytes); }

private:
    RkHandleView handle_;
};

inline RkHandleView::RkHandleView(const RkHandle& owner) : handle_(owner.Get()) {}

RkHandleView GetStandardInput();
RkHandleView GetStandardOutput();
RkHandleView GetStandardError();
