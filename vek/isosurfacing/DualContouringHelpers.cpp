/*
 * Holds two stateless calculations on a cell grid: a sign test for the two samples of an edge, and
 * the face through which one cell of a block meets its neighbour.
 */
#include "vek/isosurfacing/DualContouringHelpers.h"

#include "vek/math3d/CubeFaceIterable.h"
#include "vek/math3d/CubeSpace.h"

namespace vek {
namespace Isosurfacing {
namespace dc_helpers {

bool EdgeHasSignFlip(double i_first, double i_second)
{
    const double product = i_first * i_second;
    if (product < 0.0) {
        return true;
    }
    if (product == 0.0) {
        return i_first < 0.0 || i_second < 0.0;
    }
    return false;
}

CubeElementIds::Face CalculateCommonFace(CubeElementIds::Vertex i_from, CubeElementIds::Vertex i_to)
{
    // The differing bit is the axis. From 1 to 3 it is 2, which is set in 3, so the result is
    // faces[1]; from 3 to 1 it is faces[0].
    const CubeSpaceIds::Orientation axis = CubeSpace((i_from ^ i_to) & 7u).GetAsOrientation();
    const CubeFaceIterable<CubeElementIds::Cube> faces(axis);
    return (i_to & axis) != 0 ? faces[1] : faces[0];
}

} // namespace dc_helpers
} // namespace Isosurfacing
} // namespace vek
