/*
 * Computes the signed distance from a point to a triangle mesh in two stages. The query walks an
 * octree from near to far cells and returns the closest triangle with the weights s and t of the
 * closest point on it. The field then turns those weights into a vertex, edge or face and takes
 * the sign from the matching normal. The factory validates the mesh before it builds the octree,
 * query and normals, which all refer to triangles by the same indices. Searches keep their working
 * state in local variables.
 */
#include "vek/functions3d/ClosestPointOnMeshQuery.h"
#include "vek/functions3d/FunctionFaceVertexMesh.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "VekMesh3D/TriangleEdgeLayerNeighbors.h"
#include "VekMesh3D/TriangleNormals.h"
#include "vek/functions3d/ClosestPointOnTriangleQuery.h"
#include "vek/functions3d/internal/FieldHelpers.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/octree/NodeIteratorClosestFirst.h"
#include "vek/octree/SquaredDistanceToPoint.h"
#include "vek/octree/Stepper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek {

namespace {

using TriangleStepper = octree::Stepper<const TriangleOctreeNode>;

// Widening float to double is exact, so the double precision arithmetic starts from precisely the
// stored edges and normals.
Vector<double, 3> Widened(const Vector<float, 3>& i_vector)
{
    return Vector<double, 3>(i_vector);
}

} // namespace

ClosestPointOnMeshQuery<double>::ClosestPointOnMeshQuery(std::shared_ptr<const FaceVertexMesh> ip_mesh,
                                                         std::shared_ptr<const TriangleOctree> ip_triangle_octree,
                                                         const Matrix<float>& i_transform)
    : mp_mesh(std::move(ip_mesh)), mp_triangle_octree(std::move(ip_triangle_octree)), m_transform(i_transform)
{
    // The tests read the members because the parameters have already been moved from and would be
    // null here.
    if (!mp_mesh) {
        throw std::invalid_argument("ip_mesh cannot be a null pointer");
    }
    if (!mp_triangle_octree) {
        throw std::invalid_argument("ip_triangle_octree cannot be a null pointer");
    }
}

std::optional<ClosestPointOnMeshQuery<double>::ClosestPointOnMeshInfo>
ClosestPointOnMeshQuery<double>::Query(const Point<double, 3>& i_point, double i_maximum_distance) const
{
    // The octree works in single precision in the unit cube; candidates are measured in mesh space and scaled.
    const Point<double, 3> inCube(m_transform * Point<float, 3>(i_point));
    // One matrix entry stands for the whole scale, so the transform must scale all axes equally
    // and must not rotate. With a scale of 0.1, a squared distance of 4 in mesh space becomes 4 *
    // 0.01 = 0.04 in the cube.
    const double scale = static_cast<double>(m_transform(0, 0));
    const double squaredScale = scale * scale;
    auto metric = std::make_shared<octree::SquaredDistanceToPoint>(inCube);

    TriangleStepper start(mp_triangle_octree->GetRoot());
    double maximumMetric = std::numeric_limits<double>::infinity();
    if (i_maximum_distance < std::numeric_limits<double>::infinity()) {
        // Start in the deepest cell that holds the whole search ball.
        const double radius = i_maximum_distance * scale;
        const Rect<double, 3> reach(inCube - Vector<double, 3>(radius, radius, radius),
                                    Vector<double, 3>(2 * radius, 2 * radius, 2 * radius));
        // The stack holds the child choices that lead down to the cell around the search box. Each
        // pass takes the top choice and removes it; a leaf ends the descent early, as it has no
        // children to enter.
        octree::IndexStack way(reach);
        while (way.GetLevel() > 0 && !start.IsLeaf()) {
            start.GoToChild(way.GetIndexTop());
            way.PopTop(1);
        }
        // The metric is a squared distance in cube units, so the limit is squared as well. A
        // maximum distance of 5 at scale 0.01 gives a radius of 0.05 and a limit of 0.0025.
        maximumMetric = radius * radius;
    }

    octree::NodeIterableClosestFirst<TriangleStepper> cells(start, metric, maximumMetric);
    std::optional<ClosestPointOnMeshInfo> result;
    // One flag per triangle, made anew for each query, keeps a triangle that several leaves list
    // from being measured twice.
    TIndexedLayer<bool> visited(mp_mesh->GetNumTriangles(), false);
    for (auto cell = cells.begin(); !cell.IsEnd(); ++cell) {
        const TriangleOctreeNode& node = cell->GetNode();
        if (!node.IsLeaf()) {
            continue;
        }
        for (const std::uint32_t index : node.GetData()) {
            if (visited.GetValueAt(index)) {
                continue;
            }
            visited.SetValueAt(index, true);
            const FaceVertexMesh::TriangleGeometry geometry = mp_mesh->GetTriangleGeometry(index);
            const ClosestPointOnTriangleQuery<double> triangle(
                Point<double, 3>(geometry.Corner), Widened(geometry.FirstEdge), Widened(geometry.SecondEdge));
            const ClosestPointOnTriangleInfo info = triangle.Query(i_point);
            const double scaled = info.SquaredDistance * squaredScale;
            // The strict comparison keeps the first of equally close triangles. It also rejects a
            // triangle exactly at the limit, so a maximum distance of 0 finds nothing, even for a
            // point on the mesh.
            if (scaled < cell.GetMaximumDistanceMetric()) {
                // The stored distance stays in mesh units; only the copy used for pruning is
                // scaled.
                result = ClosestPointOnMeshInfo{index, info.s, info.t, info.SquaredDistance};
                // Each hit tightens the limit, so the walk can leave out cells that lie farther
                // away than the best triangle so far.
                cell.ReduceMaximumDistanceMetric(scaled);
            }
        }
    }
    return result;
}

// The query must have been built on the same mesh as the layers, because the triangle index it
// returns is used to look up corners, normals and edge neighbours. This is not checked here.
FunctionFaceVertexMesh::FunctionFaceVertexMesh(std::shared_ptr<const FaceVertexMesh> ip_mesh,
                                               ClosestPointOnMeshQuery<double> i_query,
                                               std::shared_ptr<const NormalLayer> ip_triangle_normals,
                                               std::shared_ptr<const NormalLayer> ip_vertex_normals,
                                               std::shared_ptr<const TriangleEdgeLayerNeighbors> ip_edge_neighbors)
    : mp_mesh(std::move(ip_mesh)), m_query(std::move(i_query)), mp_triangle_normals(std::move(ip_triangle_normals)),
      mp_vertex_normals(std::move(ip_vertex_normals)), mp_edge_neighbors(std::move(ip_edge_neighbors))
{
    if (!mp_mesh) {
        throw std::invalid_argument("The given face vertex mesh cannot be a null pointer.");
    }
    if (mp_mesh->GetNumTriangles() == 0) {
        throw std::invalid_argument("The given mesh should have more than zero triangles.");
    }
    if (!mp_triangle_normals) {
        throw std::invalid_argument("The given triangle normal layer cannot be a null pointer.");
    }
    if (!mp_vertex_normals) {
        throw std::invalid_argument("The given vertex normal layer cannot be a null pointer.");
    }
    if (!mp_edge_neighbors) {
        throw std::invalid_argument("The given triangle edge neighbor layer cannot be a null pointer.");
    }
}

double FunctionFaceVertexMesh::Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const
{
    // Sharing the gradient path means that both kinds of evaluation agree on value and sign.
    return EvaluateWithGradient_(i_point, i_range).Value;
}

ValueAndGradient FunctionFaceVertexMesh::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                               const Range<double>& i_range) const
{
    // The larger magnitude covers both signs, as the search measures unsigned distance: a range of
    // [-1, 3] gives a radius of 3.
    const double radius = std::max(std::abs(i_range.GetLower()), std::abs(i_range.GetUpper()));
    auto closest = m_query.Query(i_point, radius);
    if (!closest && std::isfinite(radius)) {
        // Nothing lay within the radius, so the search is repeated without a limit to get the
        // exact distance. After an infinite radius a second search would only repeat the first.
        closest = m_query.Query(i_point, std::numeric_limits<double>::infinity());
    }
    if (!closest) {
        // Only a point that is not a number finds no triangle.
        return ValueAndGradient{std::numeric_limits<double>::quiet_NaN(), Vector<double, 3>(0.0, 0.0, 0.0)};
    }
    const std::size_t triangle = closest->TriangleIndex;
    const double s = closest->s;
    const double t = closest->t;
    double value = std::sqrt(closest->SquaredDistance);
    const FaceVertexMesh::Triangle& corners = mp_mesh->GetTriangle(triangle);
    Point<double, 3> points[3];
    for (std::size_t corner = 0; corner < 3; ++corner) {
        points[corner] = Point<double, 3>(mp_mesh->GetPoint(corners.GetVertexIndex(corner)));
    }
    const Vector<double, 3> faceNormal = Widened(mp_triangle_normals->GetValueAt(triangle));

    // The closest feature, by exact comparisons: a vertex, an edge (k from corner k to corner k + 1) or the face.
    int vertex = -1;
    // Vertices are tested before edges because s or t is 0 at corners too. For example, s = 0 and
    // t = 0.4 is edge 2, 40% of the way from corner 0 to corner 2.
    int edge = -1;
    Point<double, 3> onSurface;
    if (s == 0.0 && t == 0.0) {
        vertex = 0;
    } else if (s == 1.0) {
        vertex = 1;
    } else if (s == 0.0 && t == 1.0) {
        vertex = 2;
    } else if (s == 0.0) {
        edge = 2;
        onSurface = points[0] + (points[2] - points[0]) * t;
    } else if (t == 0.0) {
        edge = 0;
        onSurface = points[0] + (points[1] - points[0]) * s;
    } else if (s + t == 1.0) {
        // Along this edge t alone gives the position: s = 0.25 and t = 0.75 lies three quarters of
        // the way from corner 1 to corner 2.
        edge = 1;
        onSurface = points[1] + (points[2] - points[1]) * t;
    } else {
        // Inside a face the outward normal stays the gradient of the signed distance.
        if (Dot(i_point - points[0], faceNormal) < 0.0) {
            // Measuring from corner 0 is enough, since every point in the triangle's plane gives
            // the same dot product with the normal.
            value = -value;
        }
        return ValueAndGradient{value, faceNormal};
    }

    Vector<double, 3> pseudoNormal;
    if (vertex >= 0) {
        onSurface = points[vertex];
        pseudoNormal = Widened(mp_vertex_normals->GetValueAt(corners.GetVertexIndex(static_cast<std::size_t>(vertex))));
    } else {
        // The sum is left unnormalised because only the sign of its dot product is used. Face
        // normals (1, 0, 0) and (0, 1, 0) add up to (1, 1, 0), so a point off the edge in
        // direction (0.6, 0.8, 0) gives 1.4 and counts as outside.
        pseudoNormal = faceNormal;
        for (const TriangleEdge& neighbor :
             mp_edge_neighbors->GetNeighbors(TriangleEdge(triangle, static_cast<std::uint32_t>(edge)))) {
            pseudoNormal += Widened(mp_triangle_normals->GetValueAt(neighbor.GetTriangle()));
        }
    }
    Vector<double, 3> gradient = Internal::UnitOrZero(i_point - onSurface);
    if (Dot(pseudoNormal, gradient) < 0.0) {
        value = -value;
        // Inside, the direction away from the surface leads deeper, where the value falls. The
        // gradient must point towards growing values, so it flips together with the sign.
        gradient = -gradient;
    }
    return ValueAndGradient{value, gradient};
}

Rect<double, 3> FunctionFaceVertexMesh::CalculateBoundingBox(double i_isovalue) const
{
    const Rect<float, 3> bounds = mp_mesh->GetBounds();
    return Internal::Grown(Rect<double, 3>(Point<double, 3>(bounds.GetOrigin()), Vector<double, 3>(bounds.GetExtent())),
                           i_isovalue);
}

FunctionFaceVertexMesh CreateFunctionFaceVertexMesh(std::shared_ptr<FaceVertexMesh> ip_mesh)
{
    if (!ip_mesh) {
        throw std::invalid_argument("The given mesh cannot be a null pointer.");
    }
    if (ip_mesh->GetNumTriangles() == 0) {
        throw std::invalid_argument("The given mesh should have more than zero triangles.");
    }
    // Neighbours are gathered first because both edge tests depend on them, and a mesh that fails
    // leaves before the octree and normals are built.
    auto edges = std::make_shared<const TriangleEdgeLayerNeighbors>(*ip_mesh);
    if (edges->HasTriangleEdgesWithoutNeighbors()) {
        throw std::invalid_argument("ip_mesh cannot contain edges that have no neighbors.");
    }
    if (edges->HasTriangleEdgesWithMultipleNeighbors()) {
        throw std::invalid_argument("ip_mesh cannot contain edges that have more than one neighbor.");
    }
    // The octree and the query must receive this same matrix, or query points would land in the
    // wrong cells.
    const Matrix<float> transform = CalculateTransformToUnitCube<float>(ip_mesh->GetBounds());
    std::shared_ptr<const TriangleOctree> octree = CreateTriangleOctree(*ip_mesh, transform, 100, 8);
    ClosestPointOnMeshQuery<double> query(ip_mesh, octree, transform);
    std::shared_ptr<const FunctionFaceVertexMesh::NormalLayer> triangleNormals = CalculateTriangleNormals(*ip_mesh);
    std::shared_ptr<const FunctionFaceVertexMesh::NormalLayer> vertexNormals =
        CalculateAngleWeightedNormals(*ip_mesh, *triangleNormals);
    // The field shares the mesh with the caller, whose pointer still allows changes; the octree
    // and normals would not follow them.
    return FunctionFaceVertexMesh(ip_mesh, std::move(query), triangleNormals, vertexNormals, edges);
}

} // namespace vek
