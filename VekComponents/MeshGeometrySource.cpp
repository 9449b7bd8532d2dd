/*
 * Streams a mesh's points and triangle indices into the sink that the engine supplies. The counts
 * it reports come straight from the mesh, and GetGeometry checks the same counts against the sink
 * before writing. The mesh pointer is dereferenced by these queries, so it must not be null.
 */
#include "VekComponents/MeshGeometrySource.h"

#include "Logger/Log.h"
#include "VekMesh3D/FaceVertexMesh.h"

namespace VekComponents {

MeshGeometrySource::MeshGeometrySource(std::shared_ptr<vek::FaceVertexMesh> mesh) : m_mesh(std::move(mesh)) {}

MeshGeometrySource::~MeshGeometrySource() = default;

vek::GeometryType MeshGeometrySource::GetGeometryType() const
{
    return vek::GeometryType::Triangles;
}

bool MeshGeometrySource::HasSharedVertices() const
{
    // Triangles refer to points by index, so a point used by several triangles is written once: a
    // quad of two triangles takes 4 vertices and 6 indices.
    return true;
}

std::size_t MeshGeometrySource::GetUniqueVertexCount() const
{
    return m_mesh->GetNumPoints();
}

std::size_t MeshGeometrySource::GetPrimitiveCount() const
{
    return m_mesh->GetNumTriangles();
}

vek::GeometryLoadingProgress MeshGeometrySource::GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>&,
                                                             vek::GeometrySink const& i_sink) const
{
    const std::size_t pointCount = m_mesh->GetNumPoints();
    const std::size_t triangleCount = m_mesh->GetNumTriangles();
    // Checked before the first write, because the loops below write everything without looking at
    // the limits again.
    if (i_sink.GetMaxVertices() < pointCount || i_sink.GetMaxPrimitives() < triangleCount)
        LOGGER_FATAL_ABORT("MeshTriangleSource", "triangle source needs segmentation, which is not yet implemented");

    // Positions go out in mesh order, which lets the triangles' own vertex indices be written
    // unchanged.
    auto positions = i_sink.GetPosition3D().begin();
    for (const auto& point : m_mesh->GetPoints())
        positions.Write({point[0], point[1], point[2]});

    auto indices = i_sink.GetPrimitiveVertices().begin();
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const auto& triangle = m_mesh->GetTriangle(t);
        for (std::size_t corner = 0; corner < 3; ++corner)
            indices.Write(triangle.GetVertexIndex(corner));
    }
    return vek::GeometryLoadingProgress(pointCount, triangleCount);
}

vek::Flags<vek::VertexAttribute> MeshGeometrySource::GetAvailableVertexData() const
{
    return vek::VertexAttribute::Position3D;
}

vek::Rect<float, 3> MeshGeometrySource::GetBounds() const
{
    return m_mesh->GetBounds();
}

} // namespace VekComponents
