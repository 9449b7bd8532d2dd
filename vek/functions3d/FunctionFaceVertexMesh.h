#pragma once

#include "VekFunctions3DExport.h"
#include "VekMesh3D/TIIndexedLayer.h"
#include "vek/functions3d/ClosestPointOnMeshQuery.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"

#include <memory>

namespace vek {

class FaceVertexMesh;
class TriangleEdgeLayerNeighbors;

// The signed distance to a closed triangle mesh, negative inside. Inside and outside are told by the angle-weighted
// pseudo-normal of the closest feature: the triangle's normal for a face, the summed normals of the triangles on an
// edge, the angle-weighted normal of a vertex. The range of interest serves as the first search radius; the result
// is exact for every range. The mesh must not change while the field is in use.
class VEKFUNCTIONS3D_EXPORT FunctionFaceVertexMesh : public FunctionVisitable<FunctionFaceVertexMesh>
{
public:
    using NormalLayer = TIIndexedLayer<Vector<float, 3>>;

    // Throws std::invalid_argument for a null mesh, a mesh without triangles and null layers, in that order.
    FunctionFaceVertexMesh(std::shared_ptr<const FaceVertexMesh> ip_mesh, ClosestPointOnMeshQuery<double> i_query,
                           std::shared_ptr<const NormalLayer> ip_triangle_normals,
                           std::shared_ptr<const NormalLayer> ip_vertex_normals,
                           std::shared_ptr<const TriangleEdgeLayerNeighbors> ip_edge_neighbors);

    const FaceVertexMesh& GetMesh() const { return *mp_mesh; }
    const ClosestPointOnMeshQuery<double>& GetQuery() const { return m_query; }

    // The mesh's bounds grown by the isovalue.
    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    std::shared_ptr<const FaceVertexMesh> mp_mesh;
    ClosestPointOnMeshQuery<double> m_query;
    std::shared_ptr<const NormalLayer> mp_triangle_normals;
    std::shared_ptr<const NormalLayer> mp_vertex_normals;
    std::shared_ptr<const TriangleEdgeLayerNeighbors> mp_edge_neighbors;
};

// The field of a closed, manifold mesh with its octree (leaves of at most 100 triangles, 8 levels) and normals.
// Throws std::invalid_argument for a null mesh, a mesh without triangles, an edge of one triangle and an edge of
// three triangles or more, tested in that order.
VEKFUNCTIONS3D_EXPORT FunctionFaceVertexMesh CreateFunctionFaceVertexMesh(std::shared_ptr<FaceVertexMesh> ip_mesh);

} // namespace vek
