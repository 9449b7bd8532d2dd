#include "VekMesh3D/MeshNormals.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vek {

namespace {

using Vector3f = Vector<float, 3>;

// The unit vector, or the zero vector for a vector without length.
Vector3f UnitOrZero(const Vector3f& i_vector)
{
    const float length = GetLength(i_vector);
    if (!(length > 0.0f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f unit = i_vector;
    unit /= length;
    return unit;
}

} // namespace

std::unique_ptr<ILayer3Vector3f> CalculateHeuristicSharpEdges(const FaceVertexMesh& i_mesh, float i_crease_angle)
{
    const std::size_t triangleCount = i_mesh.GetNumTriangles();
    // Twice the area in length, the direction of the face: an area-weighted normal.
    std::vector<Vector3f> weighted(triangleCount);
    std::vector<Vector3f> unit(triangleCount);
    std::vector<std::vector<std::uint32_t>> trianglesOfPoint(i_mesh.GetNumPoints());
    for (std::size_t index = 0; index < triangleCount; ++index) {
        const FaceVertexMesh::TriangleGeometry geometry = i_mesh.GetTriangleGeometry(index);
        weighted[index] = Cross(geometry.FirstEdge, geometry.SecondEdge);
        unit[index] = UnitOrZero(weighted[index]);
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner)
            trianglesOfPoint[triangle.GetVertexIndex(corner)].push_back(static_cast<std::uint32_t>(index));
    }

    const float minimalCosine = std::cos(i_crease_angle);
    using Corners = std::array<Vector3f, 3>;
    auto layer = std::make_unique<TIndexedLayer<Corners>>(triangleCount);
    for (std::size_t index = 0; index < triangleCount; ++index) {
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        Corners corners;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            Vector3f sum(0.0f, 0.0f, 0.0f);
            if (GetLength(weighted[index]) > 0.0f) {
                for (std::uint32_t neighbour : trianglesOfPoint[triangle.GetVertexIndex(corner)]) {
                    if (Dot(unit[index], unit[neighbour]) >= minimalCosine) {
                        sum += weighted[neighbour];
                    }
                }
            }
            corners[corner] = UnitOrZero(sum);
        }
        layer->SetValueAt(index, corners);
    }
    return layer;
}

} // namespace vek
