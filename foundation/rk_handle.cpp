// The parts of handles that do not depend on the system.
#include "rk_handle.h"

#include <utility>

RkHandle& RkHandle::operator=(RkHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = RkHandleView(other.Release());
    }
    return *this;
}

RkNativeHandle RkHandle::Release()
{
    return std::exchange(handle_, RkHandleView()).Get();
}
