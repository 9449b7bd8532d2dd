#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/SampledOctree.h"
#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/Point.h"

#include <array>
#include <cstdint>

// Where dual contouring places its surface vertices in a sampled octree, all in unit-cube coordinates. A
// parameter that comes out as NaN (equal zero or infinite values) counts as 0: the corner, whose sample then lies
// on the surface.
namespace vek {
namespace Isosurfacing {

VEKFUNCTIONS3D_EXPORT double GetCornerEvaluation(const Functions3D::SampledConstStepper& i_stepper,
                                                 CubeElementIds::Vertex i_corner);

// On the line from the corner whose value is of the other sign than the mean (or zero) and smallest in magnitude
// to the cell centre, where the line from that value to the mean crosses zero; without such a corner, the corner
// of smallest magnitude.
VEKFUNCTIONS3D_EXPORT Point<double, 3> CalculateCubeVertex(const Functions3D::SampledConstStepper& i_stepper);
// The same over the face's four corners and towards the face centre.
VEKFUNCTIONS3D_EXPORT Point<double, 3> CalculateFaceVertex(const Functions3D::SampledConstStepper& i_stepper,
                                                           CubeElementIds::Face i_face);
// The zero of the straight line between the edge's end values, clamped to the edge.
VEKFUNCTIONS3D_EXPORT Point<double, 3> CalculateEdgeVertex(const Functions3D::SampledConstStepper& i_stepper,
                                                           CubeElementIds::Edge i_edge);

// 1 when the diagonal from point 1 to point 3 is the longer one, else 0: a quad strip started there is cut along
// the shorter diagonal. The steppers are not read.
VEKFUNCTIONS3D_EXPORT std::uint32_t
GetTriangulationStartIndex(const std::array<Functions3D::SampledConstStepper, 4>& i_cells,
                           const std::array<Point<double, 3>, 4>& i_points);

} // namespace Isosurfacing
} // namespace vek
