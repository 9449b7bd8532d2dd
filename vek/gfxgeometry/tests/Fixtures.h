/*
 * Builds normal layers whose values reveal the point or corner they belong to, and works out which
 * triangles a mesh-backed source should deliver. The expected list reads the mesh and layers held
 * by the source itself, so it follows whichever kind of normals, per corner or per vertex, the
 * source carries. Loaded triangles have to go through the same sort before a comparison, which
 * then no longer depends on the order of delivery.
 */
#pragma once

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include "testsupport/MessageOf.h"
#include "testsupport/gl/GeometryLoadDriver.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace GeometrySourcesTests {

using TestSupport::MessageOf;

// Per-vertex normals that differ from point to point, so a wrong vertex shows.
inline std::shared_ptr<vek::TIndexedLayer<vek::Vector<float, 3>>> VertexNormals(vek::FaceVertexMesh const& i_mesh)
{
    auto layer = std::make_shared<vek::TIndexedLayer<vek::Vector<float, 3>>>(i_mesh.GetNumPoints());
    // Point 2 gets (2, 0.5, -2).
    for (std::size_t point = 0; point < i_mesh.GetNumPoints(); ++point)
        layer->SetValueAt(point, vek::Vector<float, 3>(float(point), 0.5f, -float(point)));
    return layer;
}

// Per-corner normals that differ from corner to corner.
inline std::shared_ptr<vek::TIndexedLayer<std::array<vek::Vector<float, 3>, 3>>>
CornerNormals(vek::FaceVertexMesh const& i_mesh)
{
    auto layer = std::make_shared<vek::TIndexedLayer<std::array<vek::Vector<float, 3>, 3>>>(i_mesh.GetNumTriangles());
    for (std::size_t triangle = 0; triangle < i_mesh.GetNumTriangles(); ++triangle) {
        // Triangle 1, corner 2 gets (1, 2, 1).
        std::array<vek::Vector<float, 3>, 3> corners;
        for (std::size_t corner = 0; corner < 3; ++corner)
            corners[corner] = vek::Vector<float, 3>(float(triangle), float(corner), 1.0f);
        layer->SetValueAt(triangle, corners);
    }
    return layer;
}

// What a source over the mesh must deliver: each triangle's corners with the normals of its layers, sorted.
inline std::vector<TestGL::LoadedTriangle> ExpectedTriangles(vek::TriangleSourceFVMesh const& i_source)
{
    vek::FaceVertexMesh const& mesh = *i_source.GetMesh();
    std::vector<TestGL::LoadedTriangle> triangles;
    for (std::size_t triangle = 0; triangle < mesh.GetNumTriangles(); ++triangle) {
        TestGL::LoadedTriangle loaded{};
        for (std::size_t corner = 0; corner < 3; ++corner) {
            std::uint32_t const vertex = mesh.GetTriangle(triangle).GetVertexIndex(corner);
            // Corner layers take precedence and are indexed by triangle and corner. Vertex layers
            // are indexed by the mesh vertex, so a source without corner layers must have vertex
            // layers.
            vek::Vector<float, 3> const normal =
                i_source.GetTIRenderData() ? i_source.GetTIRenderData()->GetNormalLayer()->GetValueAt(triangle)[corner]
                                           : i_source.GetVIRenderData()->GetNormalLayer()->GetValueAt(vertex);
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // Each corner takes six floats, position first: corner 2 has its position in 12 to
                // 14 and its normal in 15 to 17.
                loaded[6 * corner + axis] = mesh.GetPoint(vertex)[axis];
                loaded[6 * corner + 3 + axis] = normal[axis];
            }
        }
        triangles.push_back(loaded);
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

// Sorts a copy, so the caller's list keeps its order while the result can be compared with
// ExpectedTriangles.
inline std::vector<TestGL::LoadedTriangle> Sorted(std::vector<TestGL::LoadedTriangle> i_triangles)
{
    std::sort(i_triangles.begin(), i_triangles.end());
    return i_triangles;
}

} // namespace GeometrySourcesTests
