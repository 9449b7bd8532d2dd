#pragma once

#include "VekGfxExport.h"

#include <VekUtility/HighPrecisionTimer.h>

#include <cstddef>
#include <vector>

namespace vek {

template <typename T> class SlidingWindowAverage;

// The last N values written, every slot holding the initial value until overwritten.
template <> class VEKGFX_EXPORT SlidingWindowAverage<double>
{
public:
    // Throws std::out_of_range for a window of size 0.
    SlidingWindowAverage(std::size_t i_window_size, double const& i_initial_value);

    void Add(double i_value);
    double GetMean() const;
    // The population standard deviation.
    double GetStandardDeviation() const;

private:
    std::vector<double> m_values;
    std::size_t m_next;
};

// Recommends a swap interval, in vsync periods, from the measured frame times: enough periods for the mean
// plus two standard deviations, clamped to [minimum, maximum]. Owner's thread only.
class VEKGFX_EXPORT FrameRateThrottle
{
public:
    // Each argument error throws std::out_of_range.
    FrameRateThrottle(double i_vsync_frequency, std::size_t i_window_size, int i_min_interval, int i_max_interval);

    void BeginFrame() { m_timer.Start(); }
    void EndFrame() { m_window.Add(m_timer.GetElapsedSeconds()); }
    // For tests and callers that measure themselves: as if a frame took the seconds given.
    void AddFrameTime(double i_seconds) { m_window.Add(i_seconds); }
    int GetRecommendedFrameInterval() const;

private:
    double m_vsyncPeriod;
    int m_minInterval;
    int m_maxInterval;
    HighPrecisionTimer m_timer;
    SlidingWindowAverage<double> m_window;
};

} // namespace vek
