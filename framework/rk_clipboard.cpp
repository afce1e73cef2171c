/*
 * Puts a text on the clipboard as CF_TEXT, copied into movable global memory whose ownership
 * passes to the clipboard once SetClipboardData succeeds.
 */
#include "rk_clipboard.h"

#include "rk_global_memory.h"
#include "rk_system_call.h"

#include <cstring>

namespace {
constexpr const char* kRkModule = "rk_clipboard";
}

bool SetClipboardText(std::string_view text)
{
    if (!::OpenClipboard(nullptr)) {
        // Access denied means another program holds the clipboard; that is the false result, not
        // an error.
        if (::GetLastError() == ERROR_ACCESS_DENIED) {
            return false;
        }
        RK_THROW_LAST_ERROR("::OpenClipboard");
    }
    // Closes the clipboard on every exit after a successful open, throws included.
    struct Closer {
        ~Closer() { ::CloseClipboard(); }
    } closer;
    if (!::EmptyClipboard()) {
        RK_THROW_LAST_ERROR("::EmptyClipboard");
    }
    // One extra byte holds the terminator: "abc" needs 4 bytes.
    RkGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, text.size() + 1));
    if (!memory) {
        RK_THROW_LAST_ERROR("::GlobalAlloc");
    }
    void* bytes = ::GlobalLock(memory.get());
    if (bytes == nullptr) {
        RK_THROW_LAST_ERROR("::GlobalLock");
    }
    std::memcpy(bytes, text.data(), text.size());
    static_cast<char*>(bytes)[text.size()] = '\0';
    ::GlobalUnlock(memory.get());
    if (::SetClipboardData(CF_TEXT, memory.get()) == nullptr) {
        RK_THROW_LAST_ERROR("::SetClipboardData");
    }
    // The clipboard owns it now.
    memory.release();
    return true;
}
