#include "rk_clipboard.h"

#include "rk_system_call.h"

#include <cstring>

namespace {
constexpr const char* kRkModule = "rk_clipboard";
}

bool SetClipboardText(std::string_view text)
{
    if (!::OpenClipboard(nullptr)) {
        if (::GetLastError() == ERROR_ACCESS_DENIED) {
            return false;
        }
        RK_THROW_LAST_ERROR("::OpenClipboard");
    }
    struct Closer {
        ~Closer() { ::CloseClipboard(); }
    } closer;
    if (!::EmptyClipboard()) {
        RK_THROW_LAST_ERROR("::EmptyClipboard");
    }
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, text.size() + 1);
    if (memory == nullptr) {
        RK_THROW_LAST_ERROR("::GlobalAlloc");
    }
    void* bytes = ::GlobalLock(memory);
    if (bytes == nullptr) {
        ::GlobalFree(memory);
        RK_THROW_LAST_ERROR("::GlobalLock");
    }
    std::memcpy(bytes, text.data(), text.size());
    static_cast<char*>(bytes)[text.size()] = '\0';
    ::GlobalUnlock(memory);
    if (::SetClipboardData(CF_TEXT, memory) == nullptr) {
        ::GlobalFree(memory);
        RK_THROW_LAST_ERROR("::SetClipboardData");
    }
    return true;
}
