#pragma once

#include "vek/gfx/GeometrySource.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace vek {
namespace Internal {

// The primitives a line source has written so far in one load.
struct LineSegmentLoadingProgress : IInternalGeometryLoadingProgress
{
    std::uint64_t count = 0;

    static LineSegmentLoadingProgress& GetOrCreate(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress)
    {
        if (!io_progress)
            io_progress = std::make_unique<LineSegmentLoadingProgress>();
        auto* const progress = dynamic_cast<LineSegmentLoadingProgress*>(io_progress.get());
        if (!progress)
            throw std::invalid_argument("io_progress was not made by this geometry source");
        return *progress;
    }
};

} // namespace Internal
} // namespace vek
