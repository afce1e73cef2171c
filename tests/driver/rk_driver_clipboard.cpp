// The clipboard that the program and the test share (one window station
// under one Wine server).

#include "rk_driver_internal.h"

#include "rk_wide_text.h"

#include <cstring>

namespace RkDriver {

namespace {

// Opens the clipboard, waiting while another program holds it open.
class ClipboardLock {
public:
    ClipboardLock() { WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, "the clipboard"); }
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;
    ~ClipboardLock() { ::CloseClipboard(); }
};

}  // namespace

std::string ClipboardText()
{
    const ClipboardLock lock;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    const auto* text = data == nullptr ? nullptr : static_cast<const wchar_t*>(::GlobalLock(data));
    if (text == nullptr) {
        return {};
    }
    const std::string result = RkFromWide(text);
    ::GlobalUnlock(data);
    return result;
}

void SetClipboardText(std::string_view text)
{
    const ClipboardLock lock;
    ::EmptyClipboard();
    if (text.empty()) {
        return;
    }
    const std::wstring wide = RkToWide(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (data == nullptr) {
        throw Failure("no memory for the clipboard");
    }
    std::memcpy(::GlobalLock(data), wide.c_str(), bytes);
    ::GlobalUnlock(data);
    if (::SetClipboardData(CF_UNICODETEXT, data) == nullptr) {
        ::GlobalFree(data);
        throw Failure("cannot put a text on the clipboard");
    }
}

}  // namespace RkDriver
