#pragma once
// Bitmaps held through shared ownership: a bitmap the framework made or
// loaded is deleted with its last copy.

#include <windows.h>

#include <memory>
#include <string>

class RkBmpImage {
public:
    RkBmpImage() = default;
    RkBmpImage(HBITMAP bitmap, bool owned);
    // LoadBitmap from the executable's resources ("::LoadBitmap").
    static RkBmpImage LoadResource(int id);
    // LoadImage of a bitmap file ("::LoadImage").
    static RkBmpImage LoadFile(const std::string& path);

    HBITMAP GetHandle() const { return state_ ? state_->bitmap : nullptr; }
    SIZE GetSize() const;
    // A 32-bit DIB section copy.
    RkBmpImage ToDib32() const;

private:
    struct State {
        HBITMAP bitmap;
        bool owned;
        State(HBITMAP b, bool o) : bitmap(b), owned(o) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();
    };
    std::shared_ptr<State> state_;
};

// A 32-bit DIB section of the given size, rows from the bottom; null when the
// system refuses it.
HBITMAP RkCreateDib32(HDC context, int width, int height);
