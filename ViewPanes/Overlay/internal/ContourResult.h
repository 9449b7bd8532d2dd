#pragma once

#include "ViewPanesExport.h"
#include "vek/math3d/Point.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ViewPanes {
namespace Overlay {
namespace Internal {

// The contour of one slice of one surface, shared between the provider that owns it, the task that computes it
// on a worker and the readers on the GUI thread. Readers get a snapshot: a list that is replaced whole, never
// changed in place. Each invalidation starts a generation; a computation publishes its contour only while the
// generation it started in is current, so a run that began before the surface moved never writes a stale
// contour after the invalidation.
//
// Threads: every operation may be called from any thread.
class VIEWPANES_EXPORT ContourResult
{
public:
    using Contours = std::vector<std::vector<vek::Point<double, 3>>>;

    ContourResult();

    // Empties the contour and starts a new generation, which it returns.
    std::uint64_t invalidate();
    std::uint64_t getGeneration() const;
    // False, dropping the contours, when the generation is no longer current.
    bool publish(std::uint64_t generation, Contours contours);
    // Never null.
    std::shared_ptr<const Contours> get() const;

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_generation = 0;
    std::shared_ptr<const Contours> m_contours;
};

} // namespace Internal
} // namespace Overlay
} // namespace ViewPanes
