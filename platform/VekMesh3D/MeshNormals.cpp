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

// Comparing every group with every neighbour stays exact up to this many comparisons at one point (a point of
// 512 distinct normals); beyond it the tip of a hostile fan would cost the square of its valence.
constexpr std::size_t kExactComparisonsPerPoint = std::size_t(1) << 18;

// Direction cells on the faces of a cube around the unit sphere: 6 x 16 x 16 cells, each at most about 7 degrees
// wide; fewer would blur creases, more would cost more per distinct normal.
constexpr std::size_t kCellsPerSide = 16;
constexpr std::size_t kCellCount = 6 * kCellsPerSide * kCellsPerSide;

enum class Road
{
    EachGroup, // every group looks at every neighbour
    OneSum,    // all normals within the crease angle of each other
    Cells      // neighbours summed per direction cell, compared by the cell's mean direction
};

// One sum serves every group when all normals around a point lie within the crease angle of each other. Taken
// only where it counts what each group would: a crease under 90 degrees (so triangles without area never count)
// and unit normals whose dot products are exact enough to bound.
bool AllWithinTheCrease(const std::vector<Vector<float, 3>>& i_unit, const std::vector<std::uint32_t>& i_triangles,
                        float i_minimal_cosine)
{
    if (!(i_minimal_cosine > 0.0f))
        return false;
    double low[3] = {2.0, 2.0, 2.0};
    double high[3] = {-2.0, -2.0, -2.0};
    for (std::uint32_t triangle : i_triangles) {
        const Vector<float, 3>& normal = i_unit[triangle];
        const double squared = double(Dot(normal, normal));
        if (!(squared > 1.0 - 1e-5 && squared < 1.0 + 1e-5))
            return false;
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
    return 1.0 - diagonal / 2.0 - 1e-4 >= double(i_minimal_cosine);
}

Road ChooseRoad(const std::vector<Vector<float, 3>>& i_unit, const std::vector<std::uint32_t>& i_triangles,
                std::size_t i_group_count, std::size_t i_neighbour_count, float i_minimal_cosine)
{
    if (i_group_count < kGroupsWorthBounding)
        return Road::EachGroup;
    if (AllWithinTheCrease(i_unit, i_triangles, i_minimal_cosine))
        return Road::OneSum;
    if (i_group_count * i_neighbour_count <= kExactComparisonsPerPoint)
        return Road::EachGroup;
    return Road::Cells;
}

// The cell of a unit normal: the face of its largest component, then its place on that face.
std::size_t CellOf(const Vector<float, 3>& i_unit)
{
    std::size_t major = 0;
    for (std::size_t axis = 1; axis < 3; ++axis) {
        if (std::fabs(i_unit[axis]) > std::fabs(i_unit[major]))
            major = axis;
    }
    const float length = std::fabs(i_unit[major]);
    const auto place = [length](float i_component) {
        const float scaled = (i_component / length + 1.0f) * 0.5f * float(kCellsPerSide);
        return std::min(std::size_t(std::max(scaled, 0.0f)), kCellsPerSide - 1);
    };
    const std::size_t face = 2 * major + (i_unit[major] < 0.0f ? 1 : 0);
    return (face * kCellsPerSide + place(i_unit[(major + 1) % 3])) * kCellsPerSide + place(i_unit[(major + 2) % 3]);
}

// The triangles around one point, in triangle order.
struct TrianglesAround
{
    const std::uint32_t* first;
    const std::uint32_t* last;

    const std::uint32_t* begin() const { return first; }
    const std::uint32_t* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    std::uint32_t operator[](std::size_t i_index) const { return first[i_index]; }
};

// The crease-keeping corner normals, neighbours weighted by area or by their angle at the point.
std::unique_ptr<ILayer3Vector3f> KeepCreases(const FaceVertexMesh& i_mesh, float i_crease_angle, bool i_angle_weighted)
{
    const std::size_t triangleCount = i_mesh.GetNumTriangles();
    // Twice the area in length, the direction of the face: an area-weighted normal.
    std::vector<Vector3f> weighted(triangleCount);
    std::vector<Vector3f> unit(triangleCount);
    // The corners grouped by their point once, in triangle order: the triangles around point p are
    // trianglesAround[firstAround[p]] up to trianglesAround[firstAround[p + 1]].
    std::vector<std::size_t> firstAround(i_mesh.GetNumPoints() + 1, 0);
    for (std::size_t index = 0; index < triangleCount; ++index) {
        const FaceVertexMesh::TriangleGeometry geometry = i_mesh.GetTriangleGeometry(index);
        weighted[index] = Cross(geometry.FirstEdge, geometry.SecondEdge);
        unit[index] = UnitOrZero(weighted[index]);
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner)
            ++firstAround[triangle.GetVertexIndex(corner) + 1];
    }
    for (std::size_t point = 1; point < firstAround.size(); ++point)
        firstAround[point] += firstAround[point - 1];
    std::vector<std::uint32_t> trianglesAround(firstAround.back());
    {
        std::vector<std::size_t> filled(firstAround.begin(), firstAround.end() - 1);
        for (std::size_t index = 0; index < triangleCount; ++index) {
            const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
            for (std::size_t corner = 0; corner < 3; ++corner)
                trianglesAround[filled[triangle.GetVertexIndex(corner)]++] = static_cast<std::uint32_t>(index);
        }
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
    std::vector<Vector3f> weights;
    std::vector<std::int32_t> slotOfCell(kCellCount, -1);
    std::vector<std::size_t> occupiedCells;
    std::vector<Vector<double, 3>> slotWeight;
    std::vector<Vector<double, 3>> slotDirection;
    for (std::size_t point = 0; point + 1 < firstAround.size(); ++point) {
        const TrianglesAround around{trianglesAround.data() + firstAround[point],
                                     trianglesAround.data() + firstAround[point + 1]};
        weights.clear();
        for (std::uint32_t neighbour : around)
            weights.push_back(weightAt(neighbour, point));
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
        // The exact roads sum in the order of the triangles around the point, so results stay the same bit for
        // bit whichever of them a point takes.
        switch (ChooseRoad(unit, byNormal, groups.size(), around.size(), minimalCosine)) {
        case Road::EachGroup:
            for (const auto& group : groups) {
                Vector3f sum(0.0f, 0.0f, 0.0f);
                for (std::size_t neighbour = 0; neighbour < around.size(); ++neighbour) {
                    if (Dot(unit[byNormal[group.first]], unit[around[neighbour]]) >= minimalCosine)
                        sum += weights[neighbour];
                }
                assign(group, sum);
            }
            break;
        case Road::OneSum: {
            // Every pair is within the crease angle and no triangle without area counts: one sum serves all.
            Vector3f sum(0.0f, 0.0f, 0.0f);
            for (std::size_t neighbour = 0; neighbour < around.size(); ++neighbour) {
                if (GetLength(weighted[around[neighbour]]) > 0.0f)
                    sum += weights[neighbour];
            }
            for (const auto& group : groups)
                assign(group, sum);
            break;
        }
        case Road::Cells: {
            // Too many distinct normals to compare each with each: neighbours whose normals share a direction
            // cell are summed once, and each normal takes every cell whose mean direction lies within the crease
            // angle of it, its own cell always. The work is bounded by the valence times the cells.
            occupiedCells.clear();
            slotWeight.clear();
            slotDirection.clear();
            for (std::size_t neighbour = 0; neighbour < around.size(); ++neighbour) {
                const std::uint32_t triangle = around[neighbour];
                if (!(GetLength(weighted[triangle]) > 0.0f))
                    continue;
                const std::size_t cell = CellOf(unit[triangle]);
                if (slotOfCell[cell] < 0) {
                    slotOfCell[cell] = static_cast<std::int32_t>(occupiedCells.size());
                    occupiedCells.push_back(cell);
                    slotWeight.emplace_back(0.0, 0.0, 0.0);
                    slotDirection.emplace_back(0.0, 0.0, 0.0);
                }
                slotWeight[slotOfCell[cell]] += Vector<double, 3>(weights[neighbour]);
                slotDirection[slotOfCell[cell]] += Vector<double, 3>(unit[triangle]);
            }
            for (Vector<double, 3>& direction : slotDirection)
                direction /= GetLength(direction);
            for (const auto& group : groups) {
                const Vector3f& normal = unit[byNormal[group.first]];
                const std::size_t own = static_cast<std::size_t>(slotOfCell[CellOf(normal)]);
                Vector<double, 3> sum(0.0, 0.0, 0.0);
                for (std::size_t slot = 0; slot < occupiedCells.size(); ++slot) {
                    if (slot == own || Dot(Vector<double, 3>(normal), slotDirection[slot]) >= double(minimalCosine))
                        sum += slotWeight[slot];
                }
                assign(group, Vector3f(sum));
            }
            for (std::size_t cell : occupiedCells)
                slotOfCell[cell] = -1;
            break;
        }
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
