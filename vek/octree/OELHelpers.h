#pragma once

#include "vek/math3d/CubeElement.h"
#include "vek/octree/OELData.h"

#include <cassert>
#include <cstdint>

namespace vek {
namespace octree {
namespace OELHelpers {

// Every element of a cell lives in the cell one step up along each axis on which the element lies on the high
// side: the move spans the other axes and is the cube itself (56) for the cell's own canonical elements.
inline CubeElement<3> OwnerMove(std::uint32_t i_element)
{
    return CubeElement<3>(((i_element & 7u) * 9u) ^ 56u);
}

inline std::uint32_t EdgeSlot(std::uint32_t i_edge)
{
    return (i_edge >> 3) >> 1;
}

inline std::uint32_t FaceSlot(std::uint32_t i_face)
{
    return ((i_face >> 3) >> 1) ^ 3u;
}

// The data of the node that owns the element of the stepper's current cell. The walk goes through placeholder
// children too (the plain node rule); its outcome is not checked: the layer's invariant puts the owner at the
// cell's level.
template <typename TStepper> auto& OwnerData(const TStepper& i_stepper, std::uint32_t i_element)
{
    if ((i_element & 7u) == 0) {
        return i_stepper.GetNode().GetData();
    }
    TStepper owner(i_stepper);
    owner.GoToNeighbor(OwnerMove(i_element));
    assert(owner.GetIndexStack().GetLevel() == i_stepper.GetIndexStack().GetLevel());
    return owner.GetNode().GetData();
}

} // namespace OELHelpers
} // namespace octree
} // namespace vek
