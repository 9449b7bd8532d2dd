#include "VekMesh3D/MeshNormals.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "VekMesh3D/TriangleNormals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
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

// The angle between two edges leaving a corner; 0 when either has no length.
float CornerAngle(const Vector3f& i_first, const Vector3f& i_second)
{
    if (!(GetLength(i_first) > 0.0f) || !(GetLength(i_second) > 0.0f))
        return 0.0f;
    return std::atan2(GetLength(Cross(i_first, i_second)), Dot(i_first, i_second));
}

// Bounding the normals pays for itself only around points with many distinct normals.
constexpr std::size_t kGroupsWorthBounding = 64;

enum class Road
{
    EachGroup, // every group looks at every neighbour
    OneSum     // all normals within the crease angle of each other
};

// One sum serves every group when all normals around a point lie within the crease angle of each other. Taken
// only where it counts what each group would: a crease under 90 degrees (so triangles without area never count)
// and unit normals whose dot products are exact enough to bound.
Road ChooseRoad(const std::vector<Vector<float, 3>>& i_unit, const std::vector<std::uint32_t>& i_triangles,
                float i_minimal_cosine)
{
    if (!(i_minimal_cosine > 0.0f))
        return Road::EachGroup;
    double low[3] = {2.0, 2.0, 2.0};
    double high[3] = {-2.0, -2.0, -2.0};
    for (std::uint32_t triangle : i_triangles) {
        const Vector<float, 3>& normal = i_unit[triangle];
        const double squared = double(Dot(normal, normal));
        if (!(squared > 1.0 - 1e-5 && squared < 1.0 + 1e-5))
            return Road::EachGroup;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], double(normal[axis]));
            high[axis] = std::max(high[axis], double(normal[axis]));
        }
    }
    // Two unit vectors at most d apart have a dot product of at least 1 - d^2 / 2; the margin covers vectors
    // that are unit only to float precision and the rounding of the dot product itself.
    double diagonal = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        diagonal += (high[axis] - low[axis]) * (high[axis] - low[axis]);
    if (1.0 - diagonal / 2.0 - 1e-4 >= double(i_minimal_cosine))
        return Road::OneSum;
    return Road::EachGroup;
}

// The crease-keeping corner normals, neighbours weighted by area or by their angle at the point.
std::unique_ptr<ILayer3Vector3f> KeepCreases(const FaceVertexMesh& i_mesh, float i_crease_angle, bool i_angle_weighted)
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
    // What a neighbour adds at a point: its area-weighted normal, or its unit normal times its angle there.
    const auto weightAt = [&](std::uint32_t i_triangle, std::size_t i_point) {
        if (!i_angle_weighted)
            return weighted[i_triangle];
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(i_triangle);
        std::size_t corner = 0;
        while (corner < 2 && triangle.GetVertexIndex(corner) != i_point)
            ++corner;
        const Point<float, 3>& at = i_mesh.GetPoint(i_point);
        return unit[i_triangle] * CornerAngle(i_mesh.GetPoint(triangle.GetVertexIndex((corner + 1) % 3)) - at,
                                              i_mesh.GetPoint(triangle.GetVertexIndex((corner + 2) % 3)) - at);
    };

    // Triangles around a point that share their unit normal bit for bit get the same sum, so each such group
    // is summed once: a point under many copies of one triangle costs linear time, not quadratic.
    const float minimalCosine = std::cos(i_crease_angle);
    using Corners = std::array<Vector3f, 3>;
    std::vector<Corners> corners(
        triangleCount, Corners{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)});
    const auto bitsOf = [&unit](std::uint32_t i_triangle) {
        std::array<std::uint32_t, 3> bits;
        for (std::size_t axis = 0; axis < 3; ++axis)
            std::memcpy(&bits[axis], &unit[i_triangle][axis], sizeof(float));
        return bits;
    };
    std::vector<std::uint32_t> byNormal;
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t point = 0; point < trianglesOfPoint.size(); ++point) {
        const std::vector<std::uint32_t>& around = trianglesOfPoint[point];
        byNormal.clear();
        for (std::uint32_t triangle : around) {
            if (GetLength(weighted[triangle]) > 0.0f)
                byNormal.push_back(triangle);
        }
        std::stable_sort(byNormal.begin(), byNormal.end(),
                         [&](std::uint32_t i_a, std::uint32_t i_b) { return bitsOf(i_a) < bitsOf(i_b); });
        groups.clear();
        for (std::size_t first = 0; first < byNormal.size();) {
            const std::array<std::uint32_t, 3> key = bitsOf(byNormal[first]);
            std::size_t end = first + 1;
            while (end < byNormal.size() && bitsOf(byNormal[end]) == key)
                ++end;
            groups.emplace_back(first, end);
            first = end;
        }
        const auto assign = [&](const std::pair<std::size_t, std::size_t>& i_group, const Vector3f& i_sum) {
            const Vector3f normal = UnitOrZero(i_sum);
            for (std::size_t member = i_group.first; member < i_group.second; ++member) {
                const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(byNormal[member]);
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    if (triangle.GetVertexIndex(corner) == point)
                        corners[byNormal[member]][corner] = normal;
                }
            }
        };
        // Every sum runs in the order of the triangles around the point, whichever road it takes, so results
        // stay the same bit for bit. The tip of a fan of distinct normals would cost the square of its valence
        // if each group looked at every neighbour.
        const Road road =
            groups.size() < kGroupsWorthBounding ? Road::EachGroup : ChooseRoad(unit, byNormal, minimalCosine);
        if (road == Road::EachGroup) {
            for (const auto& group : groups) {
                Vector3f sum(0.0f, 0.0f, 0.0f);
                for (std::uint32_t neighbour : around) {
                    if (Dot(unit[byNormal[group.first]], unit[neighbour]) >= minimalCosine)
                        sum += weightAt(neighbour, point);
                }
                assign(group, sum);
            }
        } else {
            // Every pair is within the crease angle and no triangle without area counts: one sum serves all.
            Vector3f sum(0.0f, 0.0f, 0.0f);
            for (std::uint32_t neighbour : around) {
                if (GetLength(weighted[neighbour]) > 0.0f)
                    sum += weightAt(neighbour, point);
            }
            for (const auto& group : groups)
                assign(group, sum);
        }
    }

    auto layer = std::make_unique<TIndexedLayer<Corners>>(triangleCount);
    for (std::size_t index = 0; index < triangleCount; ++index)
        layer->SetValueAt(index, corners[index]);
    return layer;
}

} // namespace

std::unique_ptr<ILayer3Vector3f> CalculateHeuristicSharpEdges(const FaceVertexMesh& i_mesh, float i_crease_angle)
{
    return KeepCreases(i_mesh, i_crease_angle, false);
}

std::unique_ptr<ILayer3Vector3f> CalculateHeuristicAWSharpEdges(const FaceVertexMesh& i_mesh, float i_crease_angle)
{
    return KeepCreases(i_mesh, i_crease_angle, true);
}

std::unique_ptr<ILayer3Vector3f> CalculateFlatNormals(const FaceVertexMesh& i_mesh)
{
    const std::unique_ptr<TIIndexedLayer<Vector3f>> faces = CalculateTriangleNormals(i_mesh);
    auto layer = std::make_unique<TIndexedLayer<std::array<Vector3f, 3>>>(i_mesh.GetNumTriangles());
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const Vector3f normal = faces->GetValueAt(index);
        layer->SetValueAt(index, {normal, normal, normal});
    }
    return layer;
}

std::unique_ptr<TIIndexedLayer<Vector3f>> CalculateAverageNormals(const FaceVertexMesh& i_mesh)
{
    const std::unique_ptr<TIIndexedLayer<Vector3f>> faces = CalculateTriangleNormals(i_mesh);
    std::vector<Vector3f> sums(i_mesh.GetNumPoints(), Vector3f(0.0f, 0.0f, 0.0f));
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner)
            sums[triangle.GetVertexIndex(corner)] += faces->GetValueAt(index);
    }
    auto layer = std::make_unique<TIndexedLayer<Vector3f>>(i_mesh.GetNumPoints());
    for (std::size_t point = 0; point < sums.size(); ++point)
        layer->SetValueAt(point, UnitOrZero(sums[point]));
    return layer;
}

std::unique_ptr<TIIndexedLayer<Vector3f>> CalculateAngleWeightedNormals(const FaceVertexMesh& i_mesh)
{
    return CalculateAngleWeightedNormals(i_mesh, *CalculateTriangleNormals(i_mesh));
}

std::unique_ptr<TIndexedLayer<std::vector<std::uint32_t>>> CalculateVTNLayer(const FaceVertexMesh& i_mesh)
{
    std::vector<std::vector<std::uint32_t>> lists(i_mesh.GetNumPoints());
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            std::vector<std::uint32_t>& list = lists[triangle.GetVertexIndex(corner)];
            // A triangle that repeats a point is listed once there.
            if (list.empty() || list.back() != index)
                list.push_back(static_cast<std::uint32_t>(index));
        }
    }
    auto layer = std::make_unique<TIndexedLayer<std::vector<std::uint32_t>>>(lists.size());
    for (std::size_t point = 0; point < lists.size(); ++point)
        layer->SetValueAt(point, std::move(lists[point]));
    return layer;
}

} // namespace vek
