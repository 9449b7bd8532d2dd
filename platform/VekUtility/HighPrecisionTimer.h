#pragma once

#include <chrono>

namespace vek {

// A monotonic stopwatch; elapsed time counts from the last Start (or from construction).
class HighPrecisionTimer
{
public:
    HighPrecisionTimer() : m_start(std::chrono::steady_clock::now()) {}

    void Start() { m_start = std::chrono::steady_clock::now(); }
    double GetElapsedSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace vek
