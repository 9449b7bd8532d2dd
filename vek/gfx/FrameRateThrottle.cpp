/*
 * Turns measured frame times into a swap interval. Frame times go into a fixed-size ring, and the
 * recommendation is computed afresh from its mean and spread at each call. The constructor
 * validates its arguments while initialising the first member, because the window is then filled
 * with the resulting period.
 */
#include "vek/gfx/FrameRateThrottle.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vek {

namespace {

std::size_t CheckedWindowSize(std::size_t i_window_size)
{
    if (i_window_size == 0)
        throw std::out_of_range("i_window_size must be strictly positive");
    return i_window_size;
}

// The vsync period, once every argument passed its check in order.
double CheckedPeriod(double i_vsync_frequency, std::size_t i_window_size, int i_min_interval, int i_max_interval)
{
    // Written as a negation so that NaN is rejected too.
    if (!(i_vsync_frequency > 0.0))
        throw std::out_of_range("i_vsync_frequency must be strictly positive");
    if (i_min_interval <= 0)
        throw std::out_of_range("i_min_interval must be >= 1");
    if (i_max_interval < i_min_interval)
        throw std::out_of_range("i_min_interval must be <= i_max_interval");
    CheckedWindowSize(i_window_size);
    return 1.0 / i_vsync_frequency;
}

} // namespace

// The size is checked before the vector is built; Add and GetMean divide by it and rely on it not
// being 0.
SlidingWindowAverage<double>::SlidingWindowAverage(std::size_t i_window_size, double const& i_initial_value)
    : m_values(CheckedWindowSize(i_window_size), i_initial_value), m_next(0)
{
}

void SlidingWindowAverage<double>::Add(double i_value)
{
    // Overwrites the oldest slot. With a window of 3, the fourth value replaces the first.
    m_values[m_next] = i_value;
    m_next = (m_next + 1) % m_values.size();
}

double SlidingWindowAverage<double>::GetMean() const
{
    double sum = 0.0;
    for (double value : m_values)
        sum += value;
    return sum / static_cast<double>(m_values.size());
}

double SlidingWindowAverage<double>::GetStandardDeviation() const
{
    double const mean = GetMean();
    double sum = 0.0;
    for (double value : m_values)
        sum += (value - mean) * (value - mean);
    // Divides by the full count, so a window of one finite value gives 0 and not a division by
    // zero.
    return std::sqrt(sum / static_cast<double>(m_values.size()));
}

FrameRateThrottle::FrameRateThrottle(double i_vsync_frequency, std::size_t i_window_size, int i_min_interval,
                                     int i_max_interval)
    : m_vsyncPeriod(CheckedPeriod(i_vsync_frequency, i_window_size, i_min_interval, i_max_interval)),
      m_minInterval(i_min_interval), m_maxInterval(i_max_interval), m_timer(), m_window(i_window_size, m_vsyncPeriod)
{
}

int FrameRateThrottle::GetRecommendedFrameInterval() const
{
    // Rounds up to whole periods. At 60 Hz, a mean of 20 ms and a deviation of 2 ms give 24 / 16.7
    // = 1.44, hence 2.
    double const periods = std::ceil((m_window.GetMean() + 2.0 * m_window.GetStandardDeviation()) / m_vsyncPeriod);
    // A frame time of infinity (or NaN after it) asks for the slowest rate, never for an undefined conversion.
    if (!(periods <= static_cast<double>(m_maxInterval)))
        return m_maxInterval;
    return std::max(m_minInterval, static_cast<int>(periods));
}

} // namespace vek
