#pragma once

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/functions3d/OctreeVertexCalculations.h"
#include "vek/functions3d/SampledOctree.h"
#include "vek/isosurfacing/DualContouringHelpers.h"
#include "vek/isosurfacing/TriangleContainerMesh.h"
#include "vek/isosurfacing/TriangleContainerTransform.h"
#include "vek/isosurfacing/internal/SegmentIntersections.h"
#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeVertexIterable.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Segment.h"
#include "vek/math3d/Triangle.h"
#include "vek/octree/ITreeElementVisitor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vek {
namespace Isosurfacing {

// The address that gives a cell's level and box; the sampled octree's cells are addressed as they are.
inline const octree::IndexStack& GetCellIndexStack(const Functions3D::SampledConstStepper& i_cell)
{
    return i_cell.GetIndexStack();
}

namespace dc_helpers {

inline Rect<double, 3> CellBox(const octree::IndexStack& i_cell)
{
    const double edge = 1.0 / static_cast<double>(std::uint64_t(1) << i_cell.GetLevel());
    return Rect<double, 3>(Point<double, 3>(i_cell.GetX() * edge, i_cell.GetY() * edge, i_cell.GetZ() * edge),
                           Vector<double, 3>(edge, edge, edge));
}

inline Point<double, 3> CornerPoint(const Rect<double, 3>& i_box, CubeElementIds::Vertex i_corner)
{
    Point<double, 3> point = i_box.GetOrigin();
    for (unsigned axis = 0; axis < 3; ++axis) {
        if ((i_corner >> axis) & 1u) {
            point[axis] += i_box.GetExtent()[axis];
        }
    }
    return point;
}

} // namespace dc_helpers

// Emits, for every minimal edge around which the function changes sign, the quad of the four cells' dual vertices
// as triangles facing from the negative to the non-negative side, split so that the surface does not fold over
// the edge. Cells are read only through the free functions GetCornerEvaluation, CalculateCubeVertex,
// CalculateFaceVertex, CalculateEdgeVertex, GetTriangulationStartIndex and GetCellIndexStack overloaded on the
// stepper. Points are in unit-cube coordinates until the matrix of the constructor maps them. One visitor serves
// one traversal on one thread.
template <typename TStepper> class VisitorDualContouring : public octree::ITreeElementVisitor<TStepper>
{
public:
    explicit VisitorDualContouring(const Matrix<double>& i_transform)
        : mp_mesh(std::make_shared<FaceVertexMesh>()),
          mp_container(std::make_shared<TriangleContainerTransform>(
              i_transform, std::make_shared<TriangleContainerMesh<FaceVertexMesh>>(mp_mesh)))
    {
    }

    FaceVertexMesh& GetMesh() { return *mp_mesh; }

    void VisitNode_(const TStepper&) override {}
    void VisitFace_(const std::array<TStepper, 8>&, const std::array<CubeElementIds::Vertex, 2>&,
                    CubeSpaceIds::Orientation) override
    {
    }
    void VisitVertex_(const std::array<TStepper, 8>&) override {}

    void VisitEdge_(const std::array<TStepper, 8>& i_steppers, const std::array<CubeElementIds::Vertex, 4>& i_positions,
                    CubeSpaceIds::Orientation i_orientation) override
    {
        // Around the edge, counter-clockwise seen from its high end.
        std::array<CubeElementIds::Vertex, 4> ring{{i_positions[0], i_positions[1], i_positions[3], i_positions[2]}};
        std::size_t deepest = 0;
        for (std::size_t j = 1; j < 4; ++j) {
            if (GetCellIndexStack(i_steppers[ring[j]]).GetLevel() >
                GetCellIndexStack(i_steppers[ring[deepest]]).GetLevel()) {
                deepest = j;
            }
        }
        const TStepper& cell = i_steppers[ring[deepest]];
        // The edge of ring cell j that lies on the visited edge sits diagonally across from the cell's place.
        static constexpr std::uint32_t edgeOfRingPlace[4] = {3, 2, 0, 1};
        const CubeElementIds::Edge edge =
            CubeEdgeIterable<CubeElementIds::Cube>(i_orientation)[edgeOfRingPlace[deepest]];
        const CubeVertexIterable<CubeElementIds::Edge> ends(edge);
        const double low = GetCornerEvaluation(cell, ends[0]);
        const double high = GetCornerEvaluation(cell, ends[1]);
        if (!dc_helpers::EdgeHasSignFlip(low, high)) {
            return;
        }
        if (low >= 0.0) {
            std::swap(ring[1], ring[3]);
        }
        const std::array<TStepper, 4> cells{
            {i_steppers[ring[0]], i_steppers[ring[1]], i_steppers[ring[2]], i_steppers[ring[3]]}};
        std::array<Point<double, 3>, 4> points;
        for (std::size_t j = 0; j < 4; ++j) {
            points[j] = CalculateCubeVertex(cells[j]);
        }
        GenerateIntersectionFreeTriangulation_(cells, ring, points, cell, edge);
    }

    // Inserts a face vertex between two dual vertices of cells of different levels whose connection misses their
    // common face, then closes a fan around the edge's crossing; otherwise splits the quad into a strip on the
    // first diagonal that keeps the edge inside the surface patch, or fans around the crossing when neither does.
    void GenerateIntersectionFreeTriangulation_(const std::array<TStepper, 4>& i_cells,
                                                const std::array<CubeElementIds::Vertex, 4>& i_positions,
                                                const std::array<Point<double, 3>, 4>& i_points,
                                                const TStepper& i_deepest, CubeElementIds::Edge i_edge)
    {
        std::vector<Point<double, 3>> fan;
        fan.reserve(9);
        bool faceVertexInserted = false;
        for (std::size_t k = 0; k < 4; ++k) {
            fan.push_back(i_points[k]);
            const std::size_t n = (k + 1) % 4;
            const std::size_t levelK = GetCellIndexStack(i_cells[k]).GetLevel();
            const std::size_t levelN = GetCellIndexStack(i_cells[n]).GetLevel();
            if (levelK == levelN) {
                continue;
            }
            const std::size_t finer = levelK > levelN ? k : n;
            const std::size_t coarser = finer == k ? n : k;
            const CubeElementIds::Face face = dc_helpers::CalculateCommonFace(i_positions[finer], i_positions[coarser]);
            const Rect<double, 3> box = dc_helpers::CellBox(GetCellIndexStack(i_cells[finer]));
            const CubeVertexIterable<CubeElementIds::Face> corners(face);
            const Point<double, 3> first = dc_helpers::CornerPoint(box, corners[0]);
            const Point<double, 3> fourth = dc_helpers::CornerPoint(box, corners[3]);
            const Rect<double, 3> square(first, fourth - first);
            if (!SegmentIntersectsAABox3D(Segment<double, 3>(i_points[k], i_points[n]), square)) {
                fan.push_back(CalculateFaceVertex(i_cells[finer], face));
                faceVertexInserted = true;
            }
        }
        if (faceVertexInserted) {
            fan.insert(fan.begin(), CalculateEdgeVertex(i_deepest, i_edge));
            mp_container->AddTriangleFan(fan, ITriangleContainer::Closed);
            return;
        }
        const std::size_t start = GetTriangulationStartIndex(i_cells, i_points) == 1 ? 1 : 0;
        const Segment<double, 3> edgeSegment = dc_helpers::CellBox(GetCellIndexStack(i_deepest)).GetEdge(i_edge);
        for (const std::size_t s : {start, 1 - start}) {
            if (TestTriangleStrip_(i_points, s, edgeSegment)) {
                mp_container->AddTriangleStrip({i_points[s], i_points[s + 1], i_points[(s + 3) % 4], i_points[s + 2]});
                return;
            }
        }
        mp_container->AddTriangleFan(
            {CalculateEdgeVertex(i_deepest, i_edge), i_points[0], i_points[1], i_points[2], i_points[3]},
            ITriangleContainer::Closed);
    }

    // Whether the strip from i_start passes the edge through one of its triangles while the shared diagonal passes
    // through the triangle of the edge and the other triangle's far corner.
    bool TestTriangleStrip_(const std::array<Point<double, 3>, 4>& i_points, std::size_t i_start,
                            const Segment<double, 3>& i_edge) const
    {
        const Point<double, 3>& a = i_points[i_start];
        const Point<double, 3>& b = i_points[i_start + 1];
        const Point<double, 3>& c = i_points[(i_start + 3) % 4];
        const Point<double, 3>& d = i_points[i_start + 2];
        const Segment<double, 3> diagonal(b, c);
        if (SegmentIntersectsTriangle(i_edge, Triangle<double, 3>(a, b, c))) {
            return SegmentIntersectsTriangle(diagonal, Triangle<double, 3>(i_edge.GetStart(), i_edge.GetEnd(), d));
        }
        if (SegmentIntersectsTriangle(i_edge, Triangle<double, 3>(b, c, d))) {
            return SegmentIntersectsTriangle(diagonal, Triangle<double, 3>(i_edge.GetStart(), i_edge.GetEnd(), a));
        }
        return false;
    }

private:
    std::shared_ptr<FaceVertexMesh> mp_mesh;
    std::shared_ptr<TriangleContainerTransform> mp_container;
};

} // namespace Isosurfacing
} // namespace vek
