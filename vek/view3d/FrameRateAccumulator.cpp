/*
 * Keeps a list of frame timestamps and derives frame times from it. Each added timestamp is first
 * compared with the previous one for the worst frame, then stored, and then the entries that fell
 * out of the window are dropped. Times are held in ticks and converted to milliseconds only at the
 * interface. The timestamps must arrive in ascending order, as both the differences and the
 * pruning rely on it.
 */
#include "vek/view3d/FrameRateAccumulator.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace vek {
namespace view3d {

namespace {

constexpr float c_ticksPerMillisecond = 1000.0f;
constexpr float c_millisecondsPerTick = 0.001f;

// The number of leading timestamps older than i_span before the newest; none when the span reaches back past
// the first tick.
std::size_t CountOlderThan(std::vector<std::uint64_t> const& i_timestamps, std::uint64_t i_span)
{
    // Also keeps the unsigned subtraction below from wrapping around.
    if (i_timestamps.empty() || i_timestamps.back() < i_span)
        return 0;
    std::uint64_t const limit = i_timestamps.back() - i_span;
    std::size_t count = 0;
    // Stops at the first entry that is not older; one exactly at the limit counts as inside. For
    // 0, 10, 20, 30 and span 15 the limit is 15 and the count 2.
    while (count < i_timestamps.size() && i_timestamps[count] < limit)
        ++count;
    return count;
}

} // namespace

FrameRateAccumulator::FrameRateAccumulator(std::uint64_t i_window_ms)
    : m_worstFrame(0), m_window(MillisecondsToClocks(static_cast<float>(i_window_ms)))
{
}

void FrameRateAccumulator::AddFrame()
{
    std::clock_t const now = std::clock();
    if (now == static_cast<std::clock_t>(-1))
        throw std::runtime_error("Getting the current time with clock() failed!");
    AddFrameTimestamp(static_cast<std::uint64_t>(now));
}

void FrameRateAccumulator::AddFrameTimestamp(std::uint64_t i_ticks)
{
    // Must run before the push, while back() is still the previous frame.
    UpdateWorstFrame(i_ticks);
    m_timestamps.push_back(i_ticks);
    ClearOldBufferEntries();
}

void FrameRateAccumulator::UpdateWorstFrame(std::uint64_t i_ticks)
{
    // The first frame has no predecessor and sets nothing. The maximum is never lowered, so it
    // outlives the timestamps it came from.
    if (!m_timestamps.empty())
        m_worstFrame = std::max(m_worstFrame, i_ticks - m_timestamps.back());
}

void FrameRateAccumulator::ClearOldBufferEntries()
{
    // A window of 0 means no pruning: all timestamps are kept.
    if (m_window == 0)
        return;
    std::size_t const old = CountOlderThan(m_timestamps, m_window);
    m_timestamps.erase(m_timestamps.begin(), m_timestamps.begin() + static_cast<std::ptrdiff_t>(old));
}

std::uint64_t FrameRateAccumulator::GetWindowSize() const
{
    return static_cast<std::uint64_t>(ClocksToMilliseconds(m_window));
}

float FrameRateAccumulator::GetAverageFrameTime() const
{
    if (m_timestamps.size() < 2)
        return ClocksToMilliseconds(m_window);
    // n timestamps enclose n - 1 frames: 0, 16000 and 34000 give 34000 / 2 = 17000 ticks, or 17
    // ms.
    return ClocksToMilliseconds((m_timestamps.back() - m_timestamps.front()) / (m_timestamps.size() - 1));
}

float FrameRateAccumulator::GetWorstFrameTime() const
{
    return ClocksToMilliseconds(m_worstFrame);
}

float FrameRateAccumulator::GetAverageFrameTimeInWindow(float i_window_ms) const
{
    // The inner cast drops fractions of a millisecond, so 16.9 counts as 16.
    std::uint64_t const window =
        std::min(MillisecondsToClocks(static_cast<float>(static_cast<std::uint64_t>(i_window_ms))), m_window);
    std::size_t const inside = m_timestamps.size() - CountOlderThan(m_timestamps, window);
    // The window's length, not the span of its timestamps, is divided.
    if (inside < 2)
        return ClocksToMilliseconds(window);
    // With a window of 100 ms and five timestamps inside, the result is 100 / 4 = 25 ms.
    return ClocksToMilliseconds(window / (inside - 1));
}

std::uint64_t FrameRateAccumulator::MillisecondsToClocks(float i_ms)
{
    return static_cast<std::uint64_t>(i_ms * c_ticksPerMillisecond);
}

float FrameRateAccumulator::ClocksToMilliseconds(std::uint64_t i_ticks)
{
    return static_cast<float>(i_ticks) * c_millisecondsPerTick;
}

} // namespace view3d
} // namespace vek
