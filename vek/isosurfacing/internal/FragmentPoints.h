#pragma once

#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/internal/CubeEdge.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Segment.h"

#include <array>
#include <cmath>
#include <vector>

namespace vek {
namespace internal {

// The unit cube's edges by element id (id & 63), as Rect::GetEdge gives them, made once.
const std::vector<Segment<double, 3>>& UnitCubeEdges();

// The point of a fragment vertex on its edge of the unit cube (i_segment, the edge's entry of UnitCubeEdges), where
// the crossing function (low sample, high sample, edge) puts it, clamped to the edge; false when the crossing is NaN.
template <typename TCrossing>
bool CalculateFragmentPoint(const std::array<double, 8>& i_samples, CubeElementIds::Edge i_edge,
                            const Segment<double, 3>& i_segment, TCrossing&& i_crossing_function,
                            Point<double, 3>& o_point)
{
    const unsigned low = CubeEdge::LowCorner(i_edge);
    const unsigned high = CubeEdge::HighCorner(i_edge);
    const Segment<double, 3>& segment = i_segment;
    double t = i_crossing_function(i_samples[low], i_samples[high], segment);
    if (std::isnan(t)) {
        return false;
    }
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const Point<double, 3>& start = segment.GetStart();
    const Point<double, 3>& end = segment.GetEnd();
    o_point = Point<double, 3>(start[0] + t * (end[0] - start[0]), start[1] + t * (end[1] - start[1]),
                               start[2] + t * (end[2] - start[2]));
    return true;
}

template <typename TCrossing>
bool CalculateFragmentPoint(const std::array<double, 8>& i_samples, CubeElementIds::Edge i_edge,
                            TCrossing&& i_crossing_function, Point<double, 3>& o_point)
{
    return CalculateFragmentPoint(i_samples, i_edge, UnitCubeEdges()[i_edge & 63u], i_crossing_function, o_point);
}

// The points of one fragment of a cell, in unit-cube coordinates and in the fragment's vertex order. False when a
// crossing is NaN: the fragment is dropped, and o_points holds only the points before it. o_points has room for
// the fragment's vertices.
template <typename TCrossing>
bool CalculateFragmentPoints(const std::array<double, 8>& i_samples,
                             const MarchingCubesTable::SurfaceFragment& i_fragment, TCrossing&& i_crossing_function,
                             Point<double, 3>* o_points)
{
    for (const CubeElementIds::Edge edge : i_fragment.GetVertices()) {
        if (!CalculateFragmentPoint(i_samples, edge, i_crossing_function, *o_points++)) {
            return false;
        }
    }
    return true;
}

} // namespace internal
} // namespace vek
