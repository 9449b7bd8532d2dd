/*
 * Answers what dual contouring asks of a cell from the QEFData record of the node a stepper stands
 * on, without evaluating the function again. VisitorDualContouring reaches the functions of
 * Isosurfacing by overload on its stepper type, and hands the four points it got from
 * CalculateCubeVertex back to GetTriangulationStartIndex.
 */
#include "vek/isosurfacing/QEFDataHelpers.h"

#include "vek/isosurfacing/internal/TriangulationStart.h"
#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeFaceIterable.h"

namespace vek {

namespace Functions3D {

std::array<double, 8> GetCornerEvaluations(const Isosurfacing::QEFConstStepper& i_stepper)
{
    std::array<double, 8> values;
    const Isosurfacing::QEFData& data = i_stepper.GetNode().GetData();
    for (std::size_t vertex = 0; vertex < 8; ++vertex) {
        values[vertex] = data.vertices[vertex].value;
    }
    return values;
}

} // namespace Functions3D

namespace Isosurfacing {

double GetCornerEvaluation(const QEFConstStepper& i_stepper, CubeElementIds::Vertex i_vertex)
{
    return i_stepper.GetNode().GetData().vertices[i_vertex].value;
}

Point<double, 3> CalculateCubeVertex(const QEFConstStepper& i_stepper)
{
    return i_stepper.GetNode().GetData().cube.point;
}

Point<double, 3> CalculateFaceVertex(const QEFConstStepper& i_stepper, CubeElementIds::Face i_face)
{
    // The face id is not the subscript itself: IndexOf gives its place in the cube's face order,
    // so the records must be stored in that order.
    return i_stepper.GetNode().GetData().faces[CubeFaceIterable<CubeElementIds::Cube>().IndexOf(i_face)].point;
}

Point<double, 3> CalculateEdgeVertex(const QEFConstStepper& i_stepper, CubeElementIds::Edge i_edge)
{
    return i_stepper.GetNode().GetData().edges[CubeEdgeIterable<CubeElementIds::Cube>().IndexOf(i_edge)].point;
}

std::uint32_t GetTriangulationStartIndex(const std::array<QEFConstStepper, 4>& i_cells,
                                         const std::array<Point<double, 3>, 4>& i_points)
{
    std::array<std::uint32_t, 4> ranks;
    for (std::size_t cell = 0; cell < 4; ++cell) {
        ranks[cell] = i_cells[cell].GetNode().GetData().cube.rank;
    }
    // Ranks and points pair up by position, so both arrays must list the four cells in the same
    // order.
    return TriangulationStartFromRanks(ranks, i_points);
}

} // namespace Isosurfacing
} // namespace vek
