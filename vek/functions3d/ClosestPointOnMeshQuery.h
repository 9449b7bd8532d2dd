#pragma once

#include "VekFunctions3DExport.h"
#include "VekMesh3D/TriangleOctree.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace vek {

class FaceVertexMesh;

template <typename T> class ClosestPointOnMeshQuery;

// The closest point of a triangle mesh: a best-first branch-and-bound search over a triangle octree built in the
// unit cube of a transform. Distances are measured in mesh space. Immutable; each query keeps its working state
// local, so any thread may query while nobody changes the mesh.
template <> class VEKFUNCTIONS3D_EXPORT ClosestPointOnMeshQuery<double>
{
public:
    // The closest point as A + s e0 + t e1 of one triangle, in mesh units.
    struct ClosestPointOnMeshInfo
    {
        std::size_t TriangleIndex;
        double s;
        double t;
        double SquaredDistance;
    };

    // i_transform maps mesh space onto the unit cube in which the octree is built, with one uniform scale.
    // Throws std::invalid_argument for a null mesh or octree.
    ClosestPointOnMeshQuery(std::shared_ptr<const FaceVertexMesh> ip_mesh,
                            std::shared_ptr<const TriangleOctree> ip_triangle_octree, const Matrix<float>& i_transform);

    // The closest point not farther than i_maximum_distance (+infinity or NaN: no limit); empty when there is none.
    std::optional<ClosestPointOnMeshInfo> Query(const Point<double, 3>& i_point, double i_maximum_distance) const;

private:
    std::shared_ptr<const FaceVertexMesh> mp_mesh;
    std::shared_ptr<const TriangleOctree> mp_triangle_octree;
    Matrix<float> m_transform;
};

} // namespace vek
