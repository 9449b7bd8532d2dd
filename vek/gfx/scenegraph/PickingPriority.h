#pragma once

namespace vek {
namespace scenegraph {

// In the picking pass a node of a higher priority lies in front of every node of a lower one, whatever their
// depths.
enum class PickingPriority : int
{
    Lowest = 0,
    Default = 1,
    High = 2,
    Highest = 3,
};

} // namespace scenegraph
} // namespace vek
