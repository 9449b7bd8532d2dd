/*
 * Turns the optional records in the slots of a QEF element layer into plain values and points, so
 * that callers can read a cell without testing each slot. The point accessors return references to
 * the stored record or to one shared NaN point. GetTriangulationStartIndex collects the ranks of
 * four cells and leaves the choice to TriangulationStartFromRanks, which works on plain numbers.
 */
#include "vek/isosurfacing/OELDataHelpers.h"
#include "vek/isosurfacing/internal/TriangulationStart.h"

#include <limits>

namespace vek {

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
// Needs static storage because the point accessors return references; a local NaN point would
// dangle.
const Point<double, 3> nowhere(notANumber, notANumber, notANumber);

double SquaredLength(const Vector<double, 3>& i_vector)
{
    return i_vector[0] * i_vector[0] + i_vector[1] * i_vector[1] + i_vector[2] * i_vector[2];
}

} // namespace

namespace Functions3D {

std::array<double, 8> GetCornerEvaluations(const Isosurfacing::QEFConstOELStepper& i_stepper)
{
    std::array<double, 8> values;
    for (std::uint32_t vertex = 0; vertex < 8; ++vertex) {
        values[vertex] = Isosurfacing::GetCornerEvaluation(i_stepper, CubeElementIds::Vertex(vertex));
    }
    return values;
}

} // namespace Functions3D

namespace Isosurfacing {

double GetCornerEvaluation(const QEFConstOELStepper& i_stepper, CubeElementIds::Vertex i_vertex)
{
    const optional<QEFVertexData>& data = i_stepper.GetVertexData(i_vertex);
    return data ? data->value : notANumber;
}

const Point<double, 3>& CalculateCubeVertex(const QEFConstOELStepper& i_stepper)
{
    const optional<QEFCubeData>& data = i_stepper.GetCubeData();
    return data ? data->point : nowhere;
}

const Point<double, 3>& CalculateFaceVertex(const QEFConstOELStepper& i_stepper, CubeElementIds::Face i_face)
{
    const optional<QEFFaceData>& data = i_stepper.GetFaceData(i_face);
    return data ? data->point : nowhere;
}

const Point<double, 3>& CalculateEdgeVertex(const QEFConstOELStepper& i_stepper, CubeElementIds::Edge i_edge)
{
    const optional<QEFEdgeData>& data = i_stepper.GetEdgeData(i_edge);
    return data ? data->point : nowhere;
}

std::uint32_t TriangulationStartFromRanks(const std::array<std::uint32_t, 4>& i_ranks,
                                          const std::array<Point<double, 3>, 4>& i_points)
{
    std::uint32_t weights[4];
    for (std::size_t cell = 0; cell < 4; ++cell) {
        const std::uint32_t rank = i_ranks[cell];
        // Ranks 3, 1, 2, 0 give weights 4, 2, 3, 0, so a = 7 beats b = 2 and the result is 1. Two
        // cells of rank 1 (2 + 2) tie with a rank 3 beside a rank 0 (4 + 0).
        weights[cell] = rank >= 1 && rank <= 3 ? rank + 1 : 0;
    }
    const std::uint32_t a = weights[0] + weights[2];
    const std::uint32_t b = weights[1] + weights[3];
    if (a != b) {
        return a > b ? 1 : 0;
    }
    // Squared lengths order the diagonals as lengths would. Equal diagonals and NaN points fail
    // the comparison and give 0.
    return SquaredLength(i_points[3] - i_points[1]) > SquaredLength(i_points[2] - i_points[0]) ? 1 : 0;
}

std::uint32_t GetTriangulationStartIndex(const std::array<QEFConstOELStepper, 4>& i_cells,
                                         const std::array<Point<double, 3>, 4>& i_points)
{
    std::array<std::uint32_t, 4> ranks;
    for (std::size_t cell = 0; cell < 4; ++cell) {
        const optional<QEFCubeData>& data = i_cells[cell].GetCubeData();
        ranks[cell] = data ? data->rank : 0;
    }
    return TriangulationStartFromRanks(ranks, i_points);
}

octree::IndexStack GetCellIndexStack(const QEFConstOELStepper& i_stepper)
{
    octree::IndexStack cell = i_stepper.GetIndexStack();
    // The top index is the step nearest the root, so this removes the guard level and keeps the
    // rest of the path.
    cell.PopTop(1);
    return cell;
}

} // namespace Isosurfacing
} // namespace vek
