/*
 * Samples scalar fields over the unit cube into an octree and derives surface vertices from the
 * samples, alongside root finding and gradients at single points. SampleFunctionToOctree evaluates
 * the root's corners, then octree::Subdivide splits cells with a criterion and the strategy
 * defined here, which supplies the children's corner values. The vertex calculations take a
 * stepper into such a tree and need only the stored corner values and the cell's address, so they
 * do not evaluate the field again. Cell positions follow from level and integer coordinates alone.
 */
#include "vek/functions3d/NewtonRoot.h"
#include "vek/functions3d/OctreeVertexCalculations.h"
#include "vek/functions3d/SampleFunctionToOctree.h"
#include "vek/functions3d/SubdivisionStrategy3DFunctionEvaluation.h"
#include "vek/functions3d/VertexLayerGradient.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/math3d/CubeVertexIterable.h"
#include "vek/math3d/Rect.h"
#include "vek/octree/Operations.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek {

namespace {

double CellEdge(const octree::IndexStack& i_cell)
{
    // The shift is done in 64 bits because level 32 would not fit in 32. Level 3 gives 0.125;
    // powers of two are exact in a double.
    return 1.0 / static_cast<double>(std::uint64_t(1) << i_cell.GetLevel());
}

Point<double, 3> CellOrigin(const octree::IndexStack& i_cell)
{
    const double edge = CellEdge(i_cell);
    // The integer coordinates count cells of this level: x = 3 at level 2 gives 0.75.
    return Point<double, 3>(i_cell.GetX() * edge, i_cell.GetY() * edge, i_cell.GetZ() * edge);
}

// The corner, edge midpoint, face centre or centre of the cell.
Point<double, 3> ElementPosition(const octree::IndexStack& i_cell, std::uint32_t i_element)
{
    const double half = CellEdge(i_cell) / 2.0;
    Point<double, 3> position = CellOrigin(i_cell);
    for (unsigned axis = 0; axis < 3; ++axis) {
        // Codes 0, 1 and 2 count half edges from the low side, so one formula covers corners,
        // midpoints and centres.
        position[axis] += CubeTopology::GetPositionCode(i_element, axis) * half;
    }
    return position;
}

// The zero of the line from a corner value to the mean, as a fraction of the way to the centre.
Point<double, 3> VertexTowardsCentre(const Functions3D::SampledConstStepper& i_stepper,
                                     const CubeElementIds::Vertex* i_corners, std::size_t i_count,
                                     const Point<double, 3>& i_centre)
{
    const std::array<double, 8>& values = Functions3D::GetCornerEvaluations(i_stepper);
    // The mean of the corners stands in for the field's value at the centre.
    double mean = 0.0;
    for (std::size_t index = 0; index < i_count; ++index) {
        mean += values[i_corners[index]];
    }
    mean /= static_cast<double>(i_count);

    // Corner 0 of the cell is the fallback when every value is NaN.
    std::uint32_t fallback = 0;
    double fallbackMagnitude = std::numeric_limits<double>::infinity();
    bool haveCrossing = false;
    std::uint32_t crossing = 0;
    double crossingMagnitude = 0.0;
    for (std::size_t index = 0; index < i_count; ++index) {
        const std::uint32_t corner = i_corners[index];
        const double magnitude = std::abs(values[corner]);
        // The strict comparison keeps the first of equal magnitudes and skips NaN. Infinite
        // magnitudes do not get below the initial infinity either, so they too leave corner 0 in
        // place.
        if (magnitude < fallbackMagnitude) {
            fallback = corner;
            fallbackMagnitude = magnitude;
        }
        // Accepts corners whose sign is opposite to the mean's, or where either is zero. A NaN
        // among the values makes the mean NaN, so this test fails throughout and the fallback is
        // used.
        if (mean * values[corner] <= 0.0 && (!haveCrossing || magnitude < crossingMagnitude)) {
            haveCrossing = true;
            crossing = corner;
            crossingMagnitude = magnitude;
        }
    }
    const octree::IndexStack& cell = i_stepper.GetIndexStack();
    if (!haveCrossing) {
        return ElementPosition(cell, fallback);
    }
    const double value = values[crossing];
    // With value -1 and mean 3, t is 1 / 4, and -1 + 4 * 0.25 is zero. The opposite signs keep t
    // between 0 and 1, so no clamp is needed. A mean of 0 with a nonzero value gives 1, the
    // centre; an infinite mean with a finite value gives 0, the corner.
    double t = std::isinf(value) ? 1.0 - mean / (mean - value) : -value / (mean - value);
    if (std::isnan(t)) {
        t = 0.0;
    }
    const Point<double, 3> corner = ElementPosition(cell, crossing);
    return corner + (i_centre - corner) * t;
}

} // namespace

namespace octree {

SubdivisionStrategy3DFunctionEvaluation::SubdivisionStrategy3DFunctionEvaluation(
    std::shared_ptr<const IFunction3D> ip_function)
    : mp_function(std::move(ip_function))
{
    // The check reads the member because the parameter has already been moved from.
    if (!mp_function) {
        throw std::invalid_argument(
            "[SubdivisionStrategy3DFunctionEvaluation] The given function may not be a nullptr");
    }
}

// Evaluates each lattice point once and hands it to every child that touches it, 27 evaluations
// instead of 8 * 8 = 64. Children therefore hold identical values at shared corners. The cell's
// own corners are evaluated again, not taken from the node.
SubdivisionStrategy3DFunctionEvaluation::ChildrenData
SubdivisionStrategy3DFunctionEvaluation::CalculateChildrenData(const Functions3D::SampledStepper& i_stepper) const
{
    const IndexStack& cell = i_stepper.GetIndexStack();
    const double half = CellEdge(cell) / 2.0;
    const Point<double, 3> origin = CellOrigin(cell);
    // Lattice index 0 is the low side, 1 the high side, 2 the middle.
    const double offsets[3] = {0.0, 2.0 * half, half};
    double lattice[3][3][3];
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            for (int c = 0; c < 3; ++c) {
                lattice[a][b][c] = mp_function->Evaluate(
                    Point<double, 3>(origin[0] + offsets[a], origin[1] + offsets[b], origin[2] + offsets[c]));
            }
        }
    }
    ChildrenData children;
    for (std::uint32_t child = 0; child < 8; ++child) {
        for (std::uint32_t corner = 0; corner < 8; ++corner) {
            int index[3];
            for (unsigned axis = 0; axis < 3; ++axis) {
                const std::uint32_t childBit = (child >> axis) & 1u;
                const std::uint32_t cornerBit = (corner >> axis) & 1u;
                // Where child and corner lie on the same side, the corner is on the parent's
                // boundary; otherwise it is in the middle. For child 1, corner 0 is at
                // lattice[2][0][0] and corner 1 at lattice[1][0][0].
                index[axis] = childBit == cornerBit ? static_cast<int>(childBit) : 2;
            }
            children[child][corner] = lattice[index[0]][index[1]][index[2]];
        }
    }
    return children;
}

} // namespace octree

namespace Functions3D {

SampledTree SampleFunctionToOctree(const std::shared_ptr<const IFunction3D>& ip_function,
                                   const SampledCriterion& i_criterion)
{
    if (!ip_function) {
        throw std::invalid_argument("[SampleFunctionToOctree] Invalid (nullptr) function given.");
    }
    std::array<double, 8> corners;
    for (std::uint32_t corner = 0; corner < 8; ++corner) {
        // The bits of the corner number are its x, y and z coordinates: corner 6 is (0, 1, 1).
        corners[corner] = ip_function->Evaluate(Point<double, 3>(corner & 1u, (corner >> 1) & 1u, (corner >> 2) & 1u));
    }
    // The root needs its corner values before subdivision starts, since a criterion may read them
    // from the node.
    SampledTree tree(corners);
    const octree::SubdivisionStrategy3DFunctionEvaluation strategy(ip_function);
    octree::Subdivide(SampledStepper(tree.GetRoot()), i_criterion, strategy);
    return tree;
}

// The result refers to the node's own data, so it must not be used after the tree is gone.
const std::array<double, 8>& GetCornerEvaluations(const SampledConstStepper& i_stepper)
{
    return i_stepper.GetNode().GetData();
}

// Newton's method along the gradient. The start is tested first, so a start within tolerance
// succeeds even with no iterations allowed; otherwise up to i_maximum_iterations + 1 evaluations
// are made. A NaN value never passes the tolerance test, and running out of iterations gives
// nullopt.
std::optional<NewtonRoot> CalculateRootNewton(const IFunction3D& i_function, const Point<double, 3>& i_start,
                                              double i_tolerance, unsigned int i_maximum_iterations)
{
    NewtonRoot root{i_start, i_function.EvaluateWithGradient(i_start)};
    if (std::abs(root.Evaluation.Value) <= i_tolerance) {
        return root;
    }
    for (unsigned int iteration = 0; iteration < i_maximum_iterations; ++iteration) {
        const Vector<double, 3>& gradient = root.Evaluation.Gradient;
        // The step brings the field's linear approximation to zero: value 3 with gradient (0, 0,
        // 2) moves z by -2 * 3 / 4 = -1.5, which lowers the value by 3. The gradient is a
        // reference into root.Evaluation, so it has to be used before the next evaluation
        // overwrites it.
        root.Position -= gradient * (root.Evaluation.Value / GetSquaredLength(gradient));
        root.Evaluation = i_function.EvaluateWithGradient(root.Position);
        if (std::abs(root.Evaluation.Value) <= i_tolerance) {
            return root;
        }
    }
    return std::nullopt;
}

Vector<double, 3> CalculateGradientCentralDifference(const IFunction3D& i_function, const Point<double, 3>& i_point)
{
    const double root = 1.4901161193847656e-08;
    Vector<double, 3> steps;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // The step grows with the coordinate so that it is not lost to rounding at large ones, and
        // the floor of 1 keeps it nonzero near the origin: 1000 gives about 1.49e-5, while 0.2
        // gives 1.49e-8.
        steps[axis] = std::max(1.0, std::abs(i_point[axis])) * root;
    }
    return CalculateGradientCentralDifference(i_function, i_point, steps);
}

// Takes two evaluations per axis, moving one coordinate at a time. Each step must be nonzero
// because it is divided by.
Vector<double, 3> CalculateGradientCentralDifference(const IFunction3D& i_function, const Point<double, 3>& i_point,
                                                     const Vector<double, 3>& i_steps)
{
    Vector<double, 3> gradient;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        Point<double, 3> plus = i_point;
        Point<double, 3> minus = i_point;
        plus[axis] += i_steps[axis];
        minus[axis] -= i_steps[axis];
        const double high = i_function.Evaluate(plus);
        gradient[axis] = (high - i_function.Evaluate(minus)) / (2.0 * i_steps[axis]);
    }
    return gradient;
}

} // namespace Functions3D

namespace Isosurfacing {

double GetCornerEvaluation(const Functions3D::SampledConstStepper& i_stepper, CubeElementIds::Vertex i_corner)
{
    return Functions3D::GetCornerEvaluations(i_stepper)[i_corner];
}

Point<double, 3> CalculateCubeVertex(const Functions3D::SampledConstStepper& i_stepper)
{
    CubeElementIds::Vertex corners[8];
    for (std::uint32_t corner = 0; corner < 8; ++corner) {
        corners[corner] = CubeElementIds::Vertex(corner);
    }
    return VertexTowardsCentre(i_stepper, corners, 8, ElementPosition(i_stepper.GetIndexStack(), 56u));
}

Point<double, 3> CalculateFaceVertex(const Functions3D::SampledConstStepper& i_stepper, CubeElementIds::Face i_face)
{
    CubeElementIds::Vertex corners[4];
    std::size_t count = 0;
    for (const CubeElementIds::Vertex corner : CubeVertexIterable<CubeElementIds::Face>(i_face)) {
        corners[count++] = corner;
    }
    // The element number of a face also names its centre in ElementPosition, so the face is passed
    // on as it is.
    return VertexTowardsCentre(i_stepper, corners, count, ElementPosition(i_stepper.GetIndexStack(), i_face));
}

Point<double, 3> CalculateEdgeVertex(const Functions3D::SampledConstStepper& i_stepper, CubeElementIds::Edge i_edge)
{
    const CubeVertexIterable<CubeElementIds::Edge> ends(i_edge);
    auto end = ends.begin();
    const double low = GetCornerEvaluation(i_stepper, *end);
    const double high = GetCornerEvaluation(i_stepper, *++end);
    // Low -1 and high 3 give t = 0.25. An infinite low end would make the plain formula infinity
    // over infinity; the other form gives 1, the finite end.
    double t = std::isinf(low) ? 1.0 - high / (high - low) : -low / (high - low);
    // End values of the same sign put the zero outside the edge: 1 and 3 give -0.5, clamped to 0,
    // and 3 and 1 give 1.5, clamped to 1, in both cases the end nearer to zero.
    t = std::isnan(t) ? 0.0 : std::min(1.0, std::max(0.0, t));
    const octree::IndexStack& cell = i_stepper.GetIndexStack();
    const double edge = CellEdge(cell);
    const Segment<double, 3> segment =
        Rect<double, 3>(CellOrigin(cell), Vector<double, 3>(edge, edge, edge)).GetEdge(i_edge);
    // Since t was measured from the first vertex of the iterable, the segment has to start at that
    // same vertex.
    return segment.GetStart() + (segment.GetEnd() - segment.GetStart()) * t;
}

std::uint32_t GetTriangulationStartIndex(const std::array<Functions3D::SampledConstStepper, 4>&,
                                         const std::array<Point<double, 3>, 4>& i_points)
{
    // Squared lengths order the same way as lengths, so no roots are needed. Equal diagonals give
    // 0.
    return GetSquaredLength(i_points[3] - i_points[1]) > GetSquaredLength(i_points[2] - i_points[0]) ? 1u : 0u;
}

} // namespace Isosurfacing

VertexLayerGradient::VertexLayerGradient(std::shared_ptr<const IFunction3D> ip_function,
                                         std::shared_ptr<const FaceVertexMesh> ip_mesh)
    : mp_function(std::move(ip_function)), mp_mesh(std::move(ip_mesh))
{
    if (!mp_function) {
        throw std::invalid_argument("The 3D function can't be a nullptr");
    }
    if (!mp_mesh) {
        throw std::invalid_argument("The mesh can't be a nullptr");
    }
}

// Evaluates the field at the mesh point on every call, in double precision, and narrows only the
// result to float. Nothing is stored, so there is nothing for the setters to change.
Vector<float, 3> VertexLayerGradient::GetValueAt(std::size_t i_index) const
{
    return Vector<float, 3>(mp_function->EvaluateWithGradient(Point<double, 3>(mp_mesh->GetPoint(i_index))).Gradient);
}

void VertexLayerGradient::SetValueAt(std::size_t, const Vector<float, 3>&)
{
    throw std::logic_error("This is a calculated layer.  It cannot be changed.");
}

void VertexLayerGradient::SetAll(const Vector<float, 3>&)
{
    throw std::logic_error("This is a calculated layer.  It cannot be changed.");
}

std::size_t VertexLayerGradient::GetSize() const
{
    // The size is read from the mesh each time, which keeps one value per mesh point.
    return mp_mesh->GetNumPoints();
}

} // namespace vek
