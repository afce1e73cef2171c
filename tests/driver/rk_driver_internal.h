#pragma once
// What the driver's parts share and its users need not see.

#include "rk_driver.h"

#include <cstdint>
#include <string>

namespace RkDriver::Internal {

uint64_t Now();
// SendMessageTimeout that throws Failure when the window does not answer.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The text that the window system keeps for the window (its caption), read
// without sending it a message.
std::string TextWithoutMessages(HWND window);
// The window's class, id and caption, for messages.
std::string Describe(HWND window);
// The classes and captions of a process's visible top-level windows, for
// messages (read without messages: the program may not answer).
std::string DescribeTopLevelWindows(DWORD processId);
// Asks the probe library inside the window's process (a query of
// rk_driver_probe_protocol.h) and returns its reply.
std::string AskProbe(const Window& window, uint32_t query);
// Makes sure that the window's thread has handled what was queued for it
// before now (input included): two round trips through its message queue.
void Settle(HWND window);

// Memory inside another process, for the common controls' messages whose
// buffers must live where the control lives.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, size_t size);
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    ~RemoteBuffer();

    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
    // The remote address of a byte offset, for pointers inside structures.
    template <typename T>
    T* At(size_t offset) const { return reinterpret_cast<T*>(static_cast<char*>(address_) + offset); }
    void Write(const void* bytes, size_t size, size_t offset = 0) const;
    void Read(void* bytes, size_t size, size_t offset = 0) const;
    template <typename T>
    void Put(const T& value, size_t offset = 0) const { Write(&value, sizeof(T), offset); }
    template <typename T>
    T Get(size_t offset = 0) const
    {
        T value{};
        Read(&value, sizeof(T), offset);
        return value;
    }
    // A NUL-terminated wide text at the offset, as CP932.
    std::string GetText(size_t offset, size_t maxCharacters) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_ = 0;
};

}  // namespace RkDriver::Internal
