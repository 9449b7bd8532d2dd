#pragma once

#include "VekView3DExport.h"

#include <cstdint>
#include <vector>

namespace vek {
namespace view3d {

// Frame timestamps in processor-clock ticks over a time window, with the average and the worst frame time.
// A millisecond is taken as 1000 ticks.
class VEKVIEW3D_EXPORT FrameRateAccumulator
{
public:
    explicit FrameRateAccumulator(std::uint64_t i_window_ms);

    // Reads clock(); throws std::runtime_error when it fails.
    void AddFrame();
    void AddFrameTimestamp(std::uint64_t i_ticks);
    void UpdateWorstFrame(std::uint64_t i_ticks);
    // Drops the leading timestamps older than the window before the newest.
    void ClearOldBufferEntries();

    std::uint64_t GetFrameCount() const { return m_timestamps.size(); }
    std::uint64_t GetWindowSize() const;
    // Milliseconds per frame over the stored span; the window without two timestamps.
    float GetAverageFrameTime() const;
    float GetWorstFrameTime() const;
    // The given window, at most the accumulator's, divided by the frames within it less one.
    float GetAverageFrameTimeInWindow(float i_window_ms) const;

    static std::uint64_t MillisecondsToClocks(float i_ms);
    static float ClocksToMilliseconds(std::uint64_t i_ticks);

private:
    std::uint64_t m_worstFrame;
    std::uint64_t m_window;
    std::vector<std::uint64_t> m_timestamps;
};

} // namespace view3d
} // namespace vek
