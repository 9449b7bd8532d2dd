/*
 * Turns face-vertex meshes into render sources for the slicer tests and reads sources back into
 * plain vectors. SharedSource and PerCornerSource take the same input and differ in what their
 * normal layer is indexed by, points or triangles, which gives the two vertex layouts. Load goes
 * the other way: it wraps raw buffers in a sink, lets the source write into them and converts the
 * result to points and vectors.
 */
#pragma once

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "meshcutting/GeometrySlicer.h"
#include "testsupport/TestMeshes.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include <array>
#include <memory>
#include <vector>

namespace MeshCuttingTests {

using Point3 = vek::Point<float, 3>;
using Vector3 = vek::Vector<float, 3>;
using Contour = vek::PolylineCurveLength<float>;

// Indexed vertices with one normal each.
inline std::shared_ptr<vek::IGeometrySource> SharedSource(std::shared_ptr<vek::FaceVertexMesh> ip_mesh)
{
    // One entry per point, all +z whatever the shape of the mesh, so the normals do not describe a
    // tilted surface.
    auto normals = std::make_shared<vek::TIndexedLayer<Vector3>>(ip_mesh->GetNumPoints());
    for (std::size_t point = 0; point < ip_mesh->GetNumPoints(); ++point) {
        normals->SetValueAt(point, Vector3(0.0f, 0.0f, 1.0f));
    }
    return vek::TriangleSourceFVMesh::Create(ip_mesh, vek::CreateRenderData(normals));
}

// Three vertices of their own per triangle, as flat-shaded meshes come.
inline std::shared_ptr<vek::IGeometrySource> PerCornerSource(std::shared_ptr<vek::FaceVertexMesh> ip_mesh)
{
    // One entry per triangle, holding a normal for each of its three corners.
    auto normals = std::make_shared<vek::TIndexedLayer<std::array<Vector3, 3>>>(ip_mesh->GetNumTriangles());
    for (std::size_t triangle = 0; triangle < ip_mesh->GetNumTriangles(); ++triangle) {
        const Vector3 up(0.0f, 0.0f, 1.0f);
        normals->SetValueAt(triangle, std::array<Vector3, 3>{up, up, up});
    }
    return vek::TriangleSourceFVMesh::Create(ip_mesh, vek::CreateRenderData(normals));
}

// What an unindexed source writes in one call.
struct LoadedTriangles
{
    // Runs parallel to normals. Without shared vertices, triangle t has entries 3t to 3t + 2.
    std::vector<Point3> positions;
    std::vector<Vector3> normals;
};

// The sink is sized from the source's own counts so that one call can take everything. It has no
// room for indices, so a source with shared vertices would lose its triangles here.
inline LoadedTriangles Load(const vek::IGeometrySource& i_source)
{
    using vek::renderdata::OutputIterator;
    using vek::renderdata::OutputRange;
    using Raw = vek::renderdata::Vec3<float>;
    const std::size_t count = i_source.GetUniqueVertexCount();
    std::vector<Raw> positions(count);
    std::vector<Raw> normals(count);
    // The iterators step in bytes: a vertex is three floats, 12 bytes, so three vertices end at p
    // + 36.
    char* p = reinterpret_cast<char*>(positions.data());
    char* n = reinterpret_cast<char*>(normals.data());
    const vek::GeometrySink sink(i_source.GetPrimitiveCount(), OutputRange<unsigned int>(), count,
                                 OutputRange<Raw>(OutputIterator<Raw>(p, 12), OutputIterator<Raw>(p + 12 * count, 12)),
                                 OutputRange<Raw>(OutputIterator<Raw>(n, 12), OutputIterator<Raw>(n + 12 * count, 12)),
                                 OutputRange<vek::renderdata::Vec2<float>>(),
                                 OutputRange<vek::renderdata::Vec4<unsigned char>>());
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
    i_source.GetGeometry(progress, sink);
    LoadedTriangles loaded;
    for (std::size_t index = 0; index < count; ++index) {
        loaded.positions.emplace_back(positions[index].x, positions[index].y, positions[index].z);
        loaded.normals.emplace_back(normals[index].x, normals[index].y, normals[index].z);
    }
    return loaded;
}

} // namespace MeshCuttingTests
