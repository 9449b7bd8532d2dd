#pragma once

#include "VekImagingExport.h"
#include "vek/bitmap/PixelFormat.h"
#include "vek/imaging/ValueStream.h"
#include "vek/imaging/VoxelStream.h"

#include <functional>

namespace vek {
namespace internal {

// Makes value streams of doubles over voxel streams of format F.
template <PixelFormat F> struct DoubleValueStreamFromBinaryInputStreamFactory
{
    using Function = std::function<ValueStream<double>(VoxelStream&&, unsigned long)>;
    static Function value();
};

} // namespace internal
} // namespace vek
