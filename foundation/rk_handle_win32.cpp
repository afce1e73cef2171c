/*
 * The Windows implementation of handles. It duplicates within the current process with the same
 * access, reads and writes with synchronous ReadFile and WriteFile, and takes the standard handles
 * from GetStdHandle.
 */
#include "rk_handle.h"

#include "rk_process_calls.h"

#include <windows.h>

#include <algorithm>

namespace {

HANDLE DuplicateWithInheritance(HANDLE handle, bool inheritable)
{
    HANDLE duplicate = nullptr;
    // The same process is both source and target. The inheritable flag sets the inherit attribute
    // only on the new handle.
    if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &duplicate, 0, inheritable,
                           DUPLICATE_SAME_ACCESS)) {
        RkProcessCalls::ThrowWindowsError(RkProcessCalls::kDuplicateHandle, static_cast<int>(::GetLastError()));
    }
    return duplicate;
}

}  // namespace

RkNativeHandle RkHandleView::InvalidValue()
{
    return INVALID_HANDLE_VALUE;
}

RkHandle RkHandleView::Duplicate(bool inheritable) const
{
    return RkHandle(DuplicateWithInheritance(handle_, inheritable));
}

bool RkHandleView::Read(char* buffer, size_t size, size_t& read) const
{
    DWORD done = 0;
    const BOOL succeeded = ::ReadFile(handle_, buffer, static_cast<DWORD>(size), &done, nullptr);
    read = done;
    return succeeded != FALSE;
}

bool RkHandleView::Write(std::string_view bytes) const
{
    while (!bytes.empty()) {
        DWORD written = 0;
        // Caps each call at 1 GiB so the count always fits in a DWORD; a 3 GiB buffer, for
        // example, takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handle_, bytes.data(), chunk, &written, nullptr)) {
            return false;
        }
        // WriteFile may report fewer bytes than it was asked to write. Only that many bytes are
        // dropped, and the loop writes the rest.
        bytes.remove_prefix(written);
    }
    return true;
}

bool RkHandle::Close()
{
    // Release runs before CloseHandle, so the handle is forgotten even when closing fails.
    return !IsValid() || ::CloseHandle(Release()) != FALSE;
}

void RkHandle::ChangeInheritance(bool inheritable)
{
    // The inheritance is changed by creating a duplicate with the wanted setting. After the swap,
    // the old handle sits in replaced and is closed when replaced goes out of scope.
    RkHandle replaced(DuplicateWithInheritance(Get(), inheritable));
    std::swap(*this, replaced);
}

RkHandleView GetStandardInput()
{
    return RkHandleView(::GetStdHandle(STD_INPUT_HANDLE));
}

RkHandleView GetStandardOutput()
{
    return RkHandleView(::GetStdHandle(STD_OUTPUT_HANDLE));
}

RkHandleView GetStandardError()
{
    return RkHandleView(::GetStdHandle(STD_ERROR_HANDLE));
}
