#pragma once
// The byte stream the test child writes for "flood": the decimal numbers
// 0, 1, 2, ... as nine digits and a line feed each. Every byte depends on its
// position, so a lost, doubled or moved piece shows where it happened.

#include <cstddef>

class RkFloodPattern {
public:
    // Writes the next size bytes of the stream.
    void Fill(char* buffer, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            buffer[i] = line_[position_];
            if (++position_ == sizeof line_) {
                position_ = 0;
                NextNumber();
            }
        }
    }

private:
    void NextNumber()
    {
        for (int digit = 8; digit >= 0; --digit) {
            if (line_[digit] != '9') {
                ++line_[digit];
                return;
            }
            line_[digit] = '0';
        }
    }

    char line_[10] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '\n'};
    size_t position_ = 0;
};
