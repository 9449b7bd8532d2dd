#include "VekMesh3D/MeshNormals.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "VekMesh3D/TriangleNormals.h"
#include "VekMesh3D/internal/DirectionTree.h"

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

// A tree of the normals' directions pays for itself only around points with many distinct normals.
constexpr std::size_t kGroupsWorthATree = 64;

// Comparing each distinct normal with every neighbour keeps the plain result bit for bit while it takes at most
// this many comparisons at a point (some 10 ms): a cone of up to 2896 segments; a fan of tens of thousands of
// triangles spread beyond the crease angle would take seconds.
constexpr std::size_t kExactComparisonsPerPoint = std::size_t(1) << 23;

// Whether all the normals lie within the crease angle of each other, judged by their bounding box: then one sum
// serves every corner and no tree is needed. Only for unit normals, whose dot products are exact enough to bound.
bool AllWithinTheCrease(const std::vector<Vector3f>& i_normals, float i_minimal_cosine)
{
    double low[3] = {2.0, 2.0, 2.0};
    double high[3] = {-2.0, -2.0, -2.0};
    for (const Vector3f& normal : i_normals) {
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

bool HasNaN(const Vector3f& i_vector)
{
    return std::isnan(i_vector[0]) || std::isnan(i_vector[1]) || std::isnan(i_vector[2]);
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
    // Triangles without area have the zero vector as their unit normal: they count wherever the crease angle
    // is 90 degrees or more, whatever the corner's own normal.
    const bool withoutAreaCount = minimalCosine <= 0.0f;
    using Corners = std::array<Vector3f, 3>;
    std::vector<Corners> corners(
        triangleCount, Corners{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)});
    const auto bitsOf = [&unit](std::uint32_t i_triangle) {
        std::array<std::uint32_t, 3> bits;
        for (std::size_t axis = 0; axis < 3; ++axis)
            std::memcpy(&bits[axis], &unit[i_triangle][axis], sizeof(float));
        return bits;
    };
    // Places in the list of triangles around the point: of those with area sorted by their normal's bits (the
    // groups are runs of it), and of those without.
    std::vector<std::uint32_t> byNormal;
    std::vector<std::uint32_t> withoutArea;
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    std::vector<Vector3f> groupNormals;
    std::vector<Vector3f> weights;
    // The unit normals around the point, one vector per axis, and which of them pass a group's test.
    std::array<std::vector<float>, 3> unitsAround;
    std::vector<std::int32_t> passes;
    // The tree holds the groups whose normal is not NaN, with their summed weights and sizes.
    Internal::DirectionTree tree;
    std::vector<std::uint32_t> treeGroups;
    std::vector<Internal::DirectionTree::Totals> treeTotals;
    {
        // Sized once for the most triangles around a point, so that the largest point does not grow them by steps.
        std::size_t mostAround = 0;
        for (std::size_t point = 0; point + 1 < firstAround.size(); ++point)
            mostAround = std::max(mostAround, firstAround[point + 1] - firstAround[point]);
        for (std::vector<std::uint32_t>* places : {&byNormal, &withoutArea, &treeGroups})
            places->reserve(mostAround);
        groups.reserve(mostAround);
        groupNormals.reserve(mostAround);
        weights.reserve(mostAround);
        for (std::vector<float>& axis : unitsAround)
            axis.reserve(mostAround);
        passes.reserve(mostAround);
        treeTotals.reserve(mostAround);
        tree.Reserve(mostAround);
    }
    for (std::size_t point = 0; point + 1 < firstAround.size(); ++point) {
        const TrianglesAround around{trianglesAround.data() + firstAround[point],
                                     trianglesAround.data() + firstAround[point + 1]};
        weights.clear();
        for (std::vector<float>& axis : unitsAround)
            axis.clear();
        for (std::uint32_t neighbour : around) {
            weights.push_back(weightAt(neighbour, point));
            for (std::size_t axis = 0; axis < 3; ++axis)
                unitsAround[axis].push_back(unit[neighbour][axis]);
        }
        byNormal.clear();
        withoutArea.clear();
        for (std::uint32_t place = 0; place < around.size(); ++place)
            (GetLength(weighted[around[place]]) > 0.0f ? byNormal : withoutArea).push_back(place);
        std::stable_sort(byNormal.begin(), byNormal.end(), [&](std::uint32_t i_a, std::uint32_t i_b) {
            return bitsOf(around[i_a]) < bitsOf(around[i_b]);
        });
        groups.clear();
        groupNormals.clear();
        for (std::size_t first = 0; first < byNormal.size();) {
            const std::array<std::uint32_t, 3> key = bitsOf(around[byNormal[first]]);
            std::size_t end = first + 1;
            while (end < byNormal.size() && bitsOf(around[byNormal[end]]) == key)
                ++end;
            groups.emplace_back(first, end);
            groupNormals.push_back(unit[around[byNormal[first]]]);
            first = end;
        }
        const auto assign = [&](std::size_t i_group, const Vector3f& i_sum) {
            const Vector3f normal = UnitOrZero(i_sum);
            for (std::size_t member = groups[i_group].first; member < groups[i_group].second; ++member) {
                const std::uint32_t triangleIndex = around[byNormal[member]];
                const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(triangleIndex);
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    if (triangle.GetVertexIndex(corner) == point)
                        corners[triangleIndex][corner] = normal;
                }
            }
        };
        // The one-by-one sum, in the order of the triangles around the point as the plain computation adds them.
        const auto sumOneByOne = [&](std::size_t i_group) {
            const Vector3f normal = groupNormals[i_group];
            const float* const x = unitsAround[0].data();
            const float* const y = unitsAround[1].data();
            const float* const z = unitsAround[2].data();
            const std::size_t count = around.size();
            passes.resize(count);
            std::int32_t* const pass = passes.data();
            // Dot's arithmetic, written over the axes' arrays so that the comparisons vectorise.
            for (std::size_t neighbour = 0; neighbour < count; ++neighbour) {
                float dot = 0.0f;
                dot += normal[0] * x[neighbour];
                dot += normal[1] * y[neighbour];
                dot += normal[2] * z[neighbour];
                pass[neighbour] = dot >= minimalCosine ? 1 : 0;
            }
            Vector3f sum(0.0f, 0.0f, 0.0f);
            for (std::size_t neighbour = 0; neighbour < count; ++neighbour) {
                if (pass[neighbour] != 0)
                    sum += weights[neighbour];
            }
            return sum;
        };
        if (groups.size() < kGroupsWorthATree) {
            for (std::size_t group = 0; group < groups.size(); ++group)
                assign(group, sumOneByOne(group));
            continue;
        }

        // Many distinct normals. A group that takes every neighbour with area gets the one sum of all that count,
        // in the order around the point.
        Vector3f everyNeighbour(0.0f, 0.0f, 0.0f);
        for (std::size_t neighbour = 0; neighbour < around.size(); ++neighbour) {
            if (withoutAreaCount || GetLength(weighted[around[neighbour]]) > 0.0f)
                everyNeighbour += weights[neighbour];
        }
        if (AllWithinTheCrease(groupNormals, minimalCosine)) {
            for (std::size_t group = 0; group < groups.size(); ++group)
                assign(group, everyNeighbour);
            continue;
        }
        // Else the tree tells how many neighbours each group takes. A NaN normal passes no test, so its corners
        // keep the zero vector and no other corner counts it.
        treeGroups.clear();
        tree.Clear();
        for (std::size_t group = 0; group < groups.size(); ++group) {
            if (HasNaN(groupNormals[group]))
                continue;
            treeGroups.push_back(static_cast<std::uint32_t>(group));
            Vector<double, 3> weight(0.0, 0.0, 0.0);
            for (std::size_t member = groups[group].first; member < groups[group].second; ++member)
                weight += Vector<double, 3>(weights[byNormal[member]]);
            tree.Add(groupNormals[group], weight,
                     static_cast<std::uint32_t>(groups[group].second - groups[group].first));
        }
        tree.Build();
        treeTotals.clear();
        std::size_t partialGroups = 0;
        for (std::uint32_t group : treeGroups) {
            treeTotals.push_back(tree.Within(groupNormals[group], minimalCosine));
            partialGroups += treeTotals.back().count == byNormal.size() ? 0 : 1;
        }
        // The other groups are compared one by one while that stays within the bound; beyond it they take the
        // same neighbours summed by the tree's nodes in double precision, which differs from the float sum in
        // triangle order by that sum's rounding only.
        const bool exact = partialGroups * around.size() <= kExactComparisonsPerPoint;
        Vector<double, 3> withoutAreaSum(0.0, 0.0, 0.0);
        if (withoutAreaCount) {
            for (std::uint32_t place : withoutArea)
                withoutAreaSum += Vector<double, 3>(weights[place]);
        }
        for (std::size_t index = 0; index < treeGroups.size(); ++index) {
            const std::size_t group = treeGroups[index];
            if (treeTotals[index].count == byNormal.size()) {
                assign(group, everyNeighbour);
            } else if (exact) {
                assign(group, sumOneByOne(group));
            } else {
                Vector<double, 3> sum = treeTotals[index].weight;
                sum += withoutAreaSum;
                assign(group, Vector3f(sum));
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
