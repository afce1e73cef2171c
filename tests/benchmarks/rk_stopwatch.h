#pragma once
// Wall-clock timing for the benchmark programs. (<chrono> itself cannot be
// compiled with the CP932 execution character set; <thread> brings the clocks.)

#include <thread>

class RkStopwatch {
public:
    RkStopwatch() : start_(std::chrono::steady_clock::now()) {}
    double Milliseconds() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};
