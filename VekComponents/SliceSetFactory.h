#pragma once

#include "VekComponentsExport.h"

#include "vek/math3d/Point.h"

#include <memory>

namespace vek {
class IRegularImageBlock;
template <typename T, std::size_t N> class Polyline;
} // namespace vek

namespace VekComponents {

class SliceSet;

// Builds the slice sets the slice views show, from the scan's image block, the scan's physical origin in world
// coordinates (the frames are moved by it) and, for the curved kinds, the dental curve. Tunable distances come
// from VekComponents::Settings::SliceSet, read anew at every call.
// Threads: UI thread (the sets queue their slice tasks on the application's task manager).
class VEKCOMPONENTS_EXPORT SliceSetFactory
{
public:
    // Parallel slices along z at the voxel spacing in z, each one voxel thick. With reversed, the picture's rows
    // run from the far side in y down to the near one (the stacking direction is the same).
    static std::unique_ptr<SliceSet> createAxial(std::shared_ptr<vek::IRegularImageBlock> block,
                                                 const vek::Point<double, 3>& origin, double positionOffset,
                                                 bool reversed);
    // Cuts across the curve (laid flat into the block's bottom plane) at the cross-sectional slice distance,
    // from the lingual distance on one side to the buccal distance on the other. The double is not used.
    static std::unique_ptr<SliceSet> createCrossSectional(std::shared_ptr<vek::IRegularImageBlock> block,
                                                          const vek::Point<double, 3>& origin, double,
                                                          const vek::Polyline<double, 3>& curve);
    // One simulated radiograph through the slab around the curve. The double is not used.
    static std::unique_ptr<SliceSet> createPanoramicXray(std::shared_ptr<vek::IRegularImageBlock> block,
                                                         const vek::Point<double, 3>& origin, double,
                                                         const vek::Polyline<double, 3>& curve);

    // More slices than this make no useful set (a slice distance far too small for the curve): the count is
    // capped, with a warning.
    static constexpr unsigned long MaximumSliceCount = 100000;
};

} // namespace VekComponents
