#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/isosurfacing/QEFData.h"
#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/Point.h"
#include "vek/octree/Node.h"
#include "vek/octree/Stepper.h"

#include <array>
#include <cstdint>

namespace vek {
namespace Isosurfacing {

using QEFConstStepper = octree::Stepper<const octree::Node<QEFData>>;

} // namespace Isosurfacing

namespace Functions3D {

VEKISOSURFACING_EXPORT std::array<double, 8> GetCornerEvaluations(const Isosurfacing::QEFConstStepper& i_stepper);

} // namespace Functions3D

// What dual contouring reads of a cell of a plain QEF octree: the records of the current node, copied.
namespace Isosurfacing {

VEKISOSURFACING_EXPORT double GetCornerEvaluation(const QEFConstStepper& i_stepper, CubeElementIds::Vertex i_vertex);
VEKISOSURFACING_EXPORT Point<double, 3> CalculateCubeVertex(const QEFConstStepper& i_stepper);
VEKISOSURFACING_EXPORT Point<double, 3> CalculateFaceVertex(const QEFConstStepper& i_stepper,
                                                            CubeElementIds::Face i_face);
VEKISOSURFACING_EXPORT Point<double, 3> CalculateEdgeVertex(const QEFConstStepper& i_stepper,
                                                            CubeElementIds::Edge i_edge);
// Feature weights from the cells' ranks first, then the shorter diagonal, as for the element layer.
VEKISOSURFACING_EXPORT std::uint32_t GetTriangulationStartIndex(const std::array<QEFConstStepper, 4>& i_cells,
                                                                const std::array<Point<double, 3>, 4>& i_points);

} // namespace Isosurfacing
} // namespace vek
