#pragma once
// Icons held through shared ownership: icons extracted from files are
// destroyed with their last copy; icons of the program's resources or of the
// system are not.

#include "rk_bmp_image.h"

#include <windows.h>

#include <memory>
#include <string>

class RkIcon {
public:
    RkIcon() = default;
    RkIcon(HICON icon, bool owned);
    // LoadIcon without instance (the IDI_ values).
    static RkIcon System(LPCSTR id);
    // LoadIcon from the executable's resources ("::LoadIcon").
    static RkIcon FromResource(int id);
    // The image of that size from the executable's resources, scaled only
    // when the resource has none of it ("::LoadImage").
    static RkIcon FromResource(int id, int size);
    // The large or small icon at an index of a file ("::ExtractIconEx").
    static RkIcon FromFile(const std::string& path, int index, bool large);

    HICON GetHandle() const { return state_ ? state_->icon : nullptr; }
    // A 32-bit bitmap of the icon, for menu items.
    RkBmpImage ToBitmap() const;

private:
    struct State {
        HICON icon;
        bool owned;
        State(HICON i, bool o) : icon(i), owned(o) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();
    };
    std::shared_ptr<State> state_;
};
