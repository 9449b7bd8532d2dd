/*
 * Holds a surface's meshes, normals, render sources, bounds and closedness, next to the provider
 * that stores its transform and mesh records. Geometry enters through setMeshes, which builds the
 * render sources, swaps the new state in under dataMutex() and then has updateMeshesData derive
 * the bounds and closedness. The getters copy under the same mutex. Movement enters through
 * setTransform, which announces a change once the lock is released, and onParentTransformChanged
 * carries a parent's movement over to this surface.
 */
#include "Model/Dom/Surface.h"

#include "Logger/Log.h"
#include "VekMesh3D/MeshNormals.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <utility>

namespace Model {
namespace Dom {

namespace {

// Counts how many triangles use each edge; the mesh is closed when every edge is used exactly
// twice. A tetrahedron has 4 × 3 = 12 uses over 6 edges and passes, while a lone triangle uses its
// 3 edges once and fails. Edges are compared by vertex index, so a seam of duplicated vertices
// counts as open.
bool isClosedMesh(const vek::FaceVertexMesh& mesh)
{
    if (mesh.GetNumTriangles() == 0)
        return false;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edgeUses;
    for (std::size_t triangle = 0; triangle < mesh.GetNumTriangles(); ++triangle) {
        const vek::FaceVertexMesh::Triangle& corners = mesh.GetTriangle(triangle);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint32_t a = corners.GetVertexIndex(corner);
            const std::uint32_t b = corners.GetVertexIndex((corner + 1) % 3);
            // Neighbouring triangles may run along a shared edge in opposite directions; ordering
            // the two indices gives both the same key.
            ++edgeUses[std::minmax(a, b)];
        }
    }
    return std::all_of(edgeUses.begin(), edgeUses.end(), [](const auto& edge) { return edge.second == 2; });
}

vek::Rect<float, 3> unite(const vek::Rect<float, 3>& a, const vek::Rect<float, 3>& b)
{
    // An empty box must not contribute its origin, which would stretch the result towards a place
    // where there is no geometry.
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    vek::Point<float, 3> lower;
    vek::Vector<float, 3> extent;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        lower[axis] = std::min(a.GetOrigin()[axis], b.GetOrigin()[axis]);
        const float upper =
            std::max(a.GetOrigin()[axis] + a.GetExtent()[axis], b.GetOrigin()[axis] + b.GetExtent()[axis]);
        // Boxes are stored as origin and extent, so the upper corner is turned back into a length:
        // 0 to 2 united with 1 to 5 gives origin 0 and extent 5.
        extent[axis] = upper - lower[axis];
    }
    return vek::Rect<float, 3>(lower, extent);
}

// The crease angle of loading's sharp-edge normals: 30°.
constexpr float kCreaseAngle = 0.5235988f;

// Needs one normals entry for each mesh, null where there is none; setMeshes resizes the list to
// ensure this.
Surface::GeometrySources makeRenderSources(const Surface::Meshes& meshes, const Surface::NormalLayers& normals)
{
    Surface::GeometrySources sources;
    sources.reserve(meshes.size());
    for (std::size_t index = 0; index < meshes.size(); ++index) {
        std::shared_ptr<vek::ILayer3Vector3f> layer = normals[index];
        // A layer is usable only with one entry per triangle. Otherwise normals are calculated for
        // the render source alone, and getNormalLayers still returns what setMeshes was given.
        if (!layer || layer->GetSize() != meshes[index]->GetNumTriangles())
            layer =
                std::shared_ptr<vek::ILayer3Vector3f>(vek::CalculateHeuristicSharpEdges(*meshes[index], kCreaseAngle));
        sources.push_back(vek::TriangleSourceFVMesh::Create(meshes[index], vek::CreateRenderData(std::move(layer))));
    }
    return sources;
}

} // namespace

// The base class is initialised first and receives a copy of the pointer, so moving it into
// m_provider afterwards is in order.
Surface::Surface(std::shared_ptr<ISurfaceDataProvider> provider) : Object(provider), m_provider(std::move(provider)) {}

Surface::~Surface() = default;

vek::Matrix<double> Surface::getTransform() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_provider->getTransform();
}

void Surface::setTransform(const vek::Matrix<double>& transform)
{
    vek::Matrix<double> old;
    {
        std::lock_guard<std::mutex> lock(dataMutex());
        old = m_provider->getTransform();
        // An equal matrix ends here: no revision mark and no signal, so repeated calls cost
        // listeners nothing.
        if (old == transform)
            return;
        m_provider->setTransform(transform);
    }
    getRevision().markModified();
    // Emitted without the lock, because a directly connected slot may call getTransform, which
    // would block on the mutex if this thread still held it.
    emit transformChanged(transform, old);
}

void Surface::onParentTransformChanged(const vek::Matrix<double>& newTransform, const vek::Matrix<double>& oldTransform)
{
    vek::Matrix<double> change;
    try {
        // The parent's movement in model coordinates, new × old⁻¹. If the parent goes from x = 10
        // to x = 13 the change is a shift by 3, and a child at x = 20 ends at 23. Without an
        // inverse the child stays where it is.
        change = newTransform * oldTransform.GetInverse();
    } catch (const std::exception& error) {
        LOGGER_WARN("Surface", "cannot follow the parent of '" << getName() << "': " << error.what());
        return;
    }
    // The change goes on the left because it is expressed in model coordinates, not in the child's
    // own frame.
    setTransform(change * getTransform());
}

Surface::Meshes Surface::getMeshes() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_meshes;
}

Surface::NormalLayers Surface::getNormalLayers() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_normals;
}

bool Surface::hasBadEdges() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_hasBadEdges;
}

// Returns false only for a null mesh, before anything is changed; an empty list is accepted and
// leaves a surface without geometry. Pass isNewGeometry when the meshes differ from the stored
// ones, so that new records are written and the surface counts as modified.
bool Surface::setMeshes(const Meshes& meshes, bool hasBadEdges, const NormalLayers& normals, bool isNewGeometry)
{
    if (std::any_of(meshes.begin(), meshes.end(), [](const auto& mesh) { return !mesh; })) {
        LOGGER_WARN("Surface", "refusing null mesh for '" << getName() << "'.");
        return false;
    }
    NormalLayers layers = normals;
    // Fills missing layers with null and drops surplus ones, so that meshes and normals share
    // their indices.
    layers.resize(meshes.size());
    // Built before the lock is taken, so readers do not wait for the normals to be calculated.
    GeometrySources sources = makeRenderSources(meshes, layers);
    {
        std::lock_guard<std::mutex> lock(dataMutex());
        m_meshes = meshes;
        m_normals = std::move(layers);
        m_renderSources = std::move(sources);
        m_hasBadEdges = hasBadEdges;
        if (isNewGeometry) {
            for (std::size_t index = 0; index < meshes.size(); ++index) {
                // The first mesh starts from the stored record and keeps its other fields; further
                // meshes start from a default one. Fresh ids for vertices and triangles set the
                // new geometry apart from the data stored under the old ids.
                vantorel::Mesh record = index == 0 ? m_provider->getMesh() : vantorel::Mesh();
                record.VerticesCount = meshes[index]->GetNumPoints();
                record.VerticesId = vantorel::Uuid::Generate();
                record.TrianglesCount = meshes[index]->GetNumTriangles();
                record.TrianglesId = vantorel::Uuid::Generate();
                if (!m_provider->setMesh(index, record))
                    LOGGER_WARN("Surface", "'" << QString::fromStdString(m_provider->getName())
                                               << "' stores no mesh record " << index << "; that mesh is not saved.");
            }
        }
    }
    if (isNewGeometry)
        getRevision().markModified();
    // Has to follow the locked block, since updateMeshesData takes the same mutex itself.
    updateMeshesData();
    return true;
}

void Surface::updateMeshesData()
{
    // Works on a copy of the list, so that walking through all triangles does not hold up other
    // threads; the lock is taken again just to store the results.
    const Meshes meshes = getMeshes();
    vek::Rect<float, 3> bounds;
    bool closed = !meshes.empty();
    for (const auto& mesh : meshes) {
        bounds = unite(bounds, mesh->GetBounds());
        // One open mesh makes the whole surface open and spares the later meshes the edge count,
        // while their bounds are still added. Without meshes the surface is not closed.
        closed = closed && isClosedMesh(*mesh);
    }
    std::lock_guard<std::mutex> lock(dataMutex());
    m_bounds = bounds;
    m_isClosed = closed;
}

Surface::GeometrySources Surface::getGeometrySources() const
{
    return getRenderGeometrySources();
}

Surface::GeometrySources Surface::getRenderGeometrySources() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_renderSources;
}

vek::Rect<float, 3> Surface::getBounds() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_bounds;
}

bool Surface::isClosed() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_isClosed;
}

} // namespace Dom
} // namespace Model
