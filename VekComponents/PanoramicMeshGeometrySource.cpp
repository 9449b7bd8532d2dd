/*
 * Wraps an inner triangle source that is made on demand from a mesh, a transform and a curve. The
 * constructor only checks the mesh and stores the inputs with a builder; implementation() runs
 * that builder through the lazy value, and the forwarding methods all go through it. Counts,
 * bounds and vertex data therefore describe the straightened mesh, not the one passed in.
 */
#include "VekComponents/PanoramicMeshGeometrySource.h"

#include "VekComponents/TransformWithCurve.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "vek/gfxgeometry/TIRenderLayerContainer.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include <stdexcept>

namespace VekComponents {

namespace {

// Edges sharper than 30 degrees keep separate normals on their two sides.
constexpr float sharpEdgeAngle = 0.5235988f;

// Runs in the initialiser list, so a null mesh fails at construction and not later inside the
// builder.
std::shared_ptr<vek::FaceVertexMesh> checkedMesh(std::shared_ptr<vek::FaceVertexMesh> mesh)
{
    if (!mesh) {
        throw std::invalid_argument("mesh cannot be null");
    }
    return mesh;
}

} // namespace

// The builder captures this and reads the members when it runs, so the object must stay where it
// was built; a copied builder would still read the original's members.
PanoramicMeshGeometrySource::PanoramicMeshGeometrySource(std::shared_ptr<vek::FaceVertexMesh> mesh,
                                                         const vek::Matrix<double>& transform,
                                                         const vek::PolylineCurveLength<double>& curve)
    : m_mesh(checkedMesh(std::move(mesh))), m_transform(transform), m_curve(curve),
      m_implementation([this]() -> std::shared_ptr<vek::IGeometrySource> {
          std::shared_ptr<vek::FaceVertexMesh> straightened = transformMeshWithCurve(m_mesh, m_transform, m_curve);
          // Normals are computed after the straightening because bending the mesh changes the
          // directions of its faces and the angles between them. An edge of 20 degrees is below
          // the threshold, one of 45 is above it.
          std::shared_ptr<vek::ILayer3Vector3f> normals =
              vek::CalculateHeuristicSharpEdges(*straightened, sharpEdgeAngle);
          return vek::TriangleSourceFVMesh::Create(straightened, vek::TIRenderLayerContainer(std::move(normals)));
      })
{
}

PanoramicMeshGeometrySource::~PanoramicMeshGeometrySource() = default;

vek::GeometryType PanoramicMeshGeometrySource::GetGeometryType() const
{
    // Answered without building; it has to agree with the triangle source that the builder
    // creates.
    return vek::GeometryType::Triangles;
}

bool PanoramicMeshGeometrySource::HasSharedVertices() const
{
    // Even this simple query may trigger the build, so it can be slow or throw when it comes
    // first.
    return implementation().HasSharedVertices();
}

std::size_t PanoramicMeshGeometrySource::GetUniqueVertexCount() const
{
    return implementation().GetUniqueVertexCount();
}

std::size_t PanoramicMeshGeometrySource::GetPrimitiveCount() const
{
    return implementation().GetPrimitiveCount();
}

vek::GeometryLoadingProgress
PanoramicMeshGeometrySource::GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                         vek::GeometrySink const& i_sink) const
{
    // The progress object is passed straight through, so the state of a load stays with the caller
    // and this class keeps none.
    return implementation().GetGeometry(io_progress, i_sink);
}

vek::Flags<vek::VertexAttribute> PanoramicMeshGeometrySource::GetAvailableVertexData() const
{
    return implementation().GetAvailableVertexData();
}

vek::Rect<float, 3> PanoramicMeshGeometrySource::GetBounds() const
{
    return implementation().GetBounds();
}

vek::GeometryLoadingProgress
PanoramicMeshGeometrySource::GetEstimatedProgress_(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                                   bool i_sharedVertices, std::size_t i_maxVertices,
                                                   std::size_t i_maxPrimitives) const
{
    return implementation().GetEstimatedProgress(io_progress, i_sharedVertices, i_maxVertices, i_maxPrimitives);
}

const vek::IGeometrySource& PanoramicMeshGeometrySource::implementation() const
{
    // The reference stays valid after the return because m_implementation keeps the inner source
    // alive as long as this object exists.
    return *m_implementation.GetValue();
}

} // namespace VekComponents
