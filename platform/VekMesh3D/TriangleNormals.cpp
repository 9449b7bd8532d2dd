/*
 * Computes unit normals per triangle from the cross product of two edges, and per point by summing
 * given triangle normals weighted by corner angle. The second function takes the layer the first
 * one returns, or another with a value for each triangle of the same mesh. Sums and products are
 * formed in double precision and rounded to float when a result is stored.
 */
#include "VekMesh3D/TriangleNormals.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"

#include <cmath>
#include <vector>

namespace vek {

namespace {

Vector<double, 3> Widened(const Vector<float, 3>& i_vector)
{
    return Vector<double, 3>(i_vector);
}

Vector<float, 3> TriangleNormalsUnitOrZero(const Vector<double, 3>& i_vector)
{
    const double length = GetLength(i_vector);
    // Written as a negation so that a NaN length also yields the zero vector instead of being
    // divided by.
    if (!(length > 0.0)) {
        return Vector<float, 3>(0.0f, 0.0f, 0.0f);
    }
    return Vector<float, 3>(i_vector / length);
}

// The angle between two edges leaving a corner; 0 when either has no length.
double AngleBetween(const Vector<double, 3>& i_first, const Vector<double, 3>& i_second)
{
    const double lengths = GetLength(i_first) * GetLength(i_second);
    if (!(lengths > 0.0)) {
        return 0.0;
    }
    // Gives an angle from 0 to pi without normalising the edges, and stays accurate near both
    // ends, where an arc cosine loses digits. Edges (1,0,0) and (1,1,0) have cross length 1 and
    // dot product 1, hence pi / 4.
    return std::atan2(GetLength(Cross(i_first, i_second)), Dot(i_first, i_second));
}

} // namespace

std::unique_ptr<TIIndexedLayer<Vector<float, 3>>> CalculateTriangleNormals(const FaceVertexMesh& i_mesh)
{
    auto layer = std::make_unique<TIndexedLayer<Vector<float, 3>>>(i_mesh.GetNumTriangles());
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const FaceVertexMesh::TriangleGeometry geometry = i_mesh.GetTriangleGeometry(index);
        // Widened before the cross product, because products of very short float edges could
        // underflow to zero and lose the normal.
        layer->SetValueAt(index,
                          TriangleNormalsUnitOrZero(Cross(Widened(geometry.FirstEdge), Widened(geometry.SecondEdge))));
    }
    return layer;
}

std::unique_ptr<TIIndexedLayer<Vector<float, 3>>>
CalculateAngleWeightedNormals(const FaceVertexMesh& i_mesh, const TIIndexedLayer<Vector<float, 3>>& i_triangle_normals)
{
    std::vector<Vector<double, 3>> sums(i_mesh.GetNumPoints(), Vector<double, 3>(0.0, 0.0, 0.0));
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        const Vector<double, 3> normal = Widened(i_triangle_normals.GetValueAt(index));
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const Point<double, 3> at(i_mesh.GetPoint(triangle.GetVertexIndex(corner)));
            const Point<double, 3> next(i_mesh.GetPoint(triangle.GetVertexIndex((corner + 1) % 3)));
            const Point<double, 3> previous(i_mesh.GetPoint(triangle.GetVertexIndex((corner + 2) % 3)));
            // Both edges leave the corner, so the angle is the interior one. The weight makes the
            // result independent of how a flat face is cut: a square's corner split into two 45
            // degree parts weighs as much as one of 90 degrees.
            sums[triangle.GetVertexIndex(corner)] += normal * AngleBetween(next - at, previous - at);
        }
    }
    auto layer = std::make_unique<TIndexedLayer<Vector<float, 3>>>(i_mesh.GetNumPoints());
    for (std::size_t point = 0; point < sums.size(); ++point) {
        layer->SetValueAt(point, TriangleNormalsUnitOrZero(sums[point]));
    }
    return layer;
}

} // namespace vek
