#pragma once

#include "VekIsosurfacingExport.h"
#include "VekUtility/Optional.h"
#include "vek/isosurfacing/QEFData.h"
#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/Point.h"
#include "vek/octree/IndexStack.h"
#include "vek/octree/OELStepper.h"

#include <array>
#include <cstdint>

namespace vek {
namespace Isosurfacing {

// The read-only stepper of the QEF element layer, whose slots hold QEF records or nothing.
using QEFConstOELStepper = octree::ConstOELStepper<optional<QEFVertexData>, optional<QEFEdgeData>,
                                                   optional<QEFFaceData>, optional<QEFCubeData>>;

} // namespace Isosurfacing

namespace Functions3D {

// The stored corner values in vertex-code order; NaN where a vertex slot holds no data.
VEKISOSURFACING_EXPORT std::array<double, 8> GetCornerEvaluations(const Isosurfacing::QEFConstOELStepper& i_stepper);

} // namespace Functions3D

// What dual contouring reads of a cell of the QEF element layer, all stored when the layer was computed. A slot
// without data reads as NaN (a corner value, or every coordinate of a point).
namespace Isosurfacing {

VEKISOSURFACING_EXPORT double GetCornerEvaluation(const QEFConstOELStepper& i_stepper, CubeElementIds::Vertex i_vertex);
VEKISOSURFACING_EXPORT const Point<double, 3>& CalculateCubeVertex(const QEFConstOELStepper& i_stepper);
VEKISOSURFACING_EXPORT const Point<double, 3>& CalculateFaceVertex(const QEFConstOELStepper& i_stepper,
                                                                   CubeElementIds::Face i_face);
VEKISOSURFACING_EXPORT const Point<double, 3>& CalculateEdgeVertex(const QEFConstOELStepper& i_stepper,
                                                                   CubeElementIds::Edge i_edge);

// 1 when cells 0 and 2 carry the stronger features (weight rank + 1 for ranks 1 to 3, else 0), 0 when cells 1 and
// 3 do; on a tie 1 when the diagonal from point 1 to point 3 is the longer one, else 0.
VEKISOSURFACING_EXPORT std::uint32_t GetTriangulationStartIndex(const std::array<QEFConstOELStepper, 4>& i_cells,
                                                                const std::array<Point<double, 3>, 4>& i_points);

// The layer's addresses carry the guard level above the root cell; a cell's level and box count from the root
// cell, the unit cube.
VEKISOSURFACING_EXPORT octree::IndexStack GetCellIndexStack(const QEFConstOELStepper& i_stepper);

} // namespace Isosurfacing
} // namespace vek
