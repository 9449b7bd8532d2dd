#pragma once

#include "VekUtility/Optional.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/QEFData.h"
#include "vek/octree/INodeDataCalculator.h"
#include "vek/octree/IndexStack.h"
#include "vek/octree/NodeDataAccessor.h"

namespace vek {
namespace Isosurfacing {

using QEFVertexSlot = optional<QEFVertexData>;
using QEFEdgeSlot = optional<QEFEdgeData>;
using QEFFaceSlot = optional<QEFFaceData>;
using QEFCubeSlot = optional<QEFCubeData>;
using QEFNodeDataAccessor = octree::NodeDataAccessor<QEFVertexSlot, QEFEdgeSlot, QEFFaceSlot, QEFCubeSlot>;

// Fills the element-layer slots of one cell that hold no QEF record yet, so that neighbours compute a shared
// element once; records of neighbours are reused unchanged. The cell is the one last given to SetIndexStack, in
// the coordinates of the surface. One calculator serves one walk on one thread.
class QEFDataCalculator : public octree::INodeDataCalculator<QEFVertexSlot, QEFEdgeSlot, QEFFaceSlot, QEFCubeSlot>
{
public:
    QEFDataCalculator(const ImplicitSurface& i_surface, double i_tolerance);

    void SetIndexStack(const octree::IndexStack& i_cell) { m_index_stack = i_cell; }

    void CalculateData(const QEFNodeDataAccessor& i_accessor) const override;

private:
    ImplicitSurface m_surface;
    double m_tolerance;
    octree::IndexStack m_index_stack;
};

} // namespace Isosurfacing
} // namespace vek
