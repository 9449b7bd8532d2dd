/*
 * Builds a zone around an owner object and tests pairs of zones for overlap. The constructor fills
 * a private data provider, which holds the placement, the mesh and the search octree, and connects
 * the zone to its owner's transform and visibility signals. From then on moves arrive through the
 * first signal, while visibility is recomputed from the owner and the request count at each change
 * of either. The overlap test reads both providers and changes neither.
 */
#include "Clearance/SafetyZone.h"

#include "Core/Memory.h"
#include "Logger/Log.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/Uuid.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshIntersection.h"
#include "VekMesh3D/MeshNormals.h"
#include "VekMesh3D/TriangleOctree.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Clearance {

namespace {

// Sharp-edge normals above 30°, as loading gives the planning's own surfaces.
constexpr float kCreaseAngle = 0.5235988f;

// The zone's own data: nothing of it is stored with the planning.
class SafetyZoneDataProvider : public Model::Dom::ISurfaceDataProvider
{
public:
    const vantorel::Uuid& getId() const override { return id; }
    const std::string& getName() const override { return displayable.Name; }
    const bool& getVisibility() const override { return displayable.Visibility; }
    const vantorel::Color& getColor() const override { return displayable.Color; }
    const double& getOpacity() const override { return displayable.Opacity; }
    const vek::Matrix<double>& getTransform() const override { return transform; }
    const vantorel::Mesh& getMesh() const override { return mesh; }

    void setVisibility(bool visible) override { displayable.Visibility = visible; }
    void setOpacity(double opacity) override { displayable.Opacity = opacity; }
    void setTransform(const vek::Matrix<double>& newTransform) override { transform = newTransform; }
    bool setMesh(std::size_t index, const vantorel::Mesh& record) override
    {
        if (index == 0)
            mesh = record;
        return true;
    }

    std::weak_ptr<Model::Dom::Surface> object;
    vantorel::Uuid id;
    vantorel::Displayable displayable;
    vek::Matrix<double> transform;
    vantorel::Mesh mesh;
    std::unique_ptr<vek::TriangleOctree> octree;
    vek::Matrix<float> transformToUnitCube;
};

// The unchecked cast holds because the constructor gives the base class a SafetyZoneDataProvider.
// The reference is mutable even for a const zone, so const methods must take care not to write
// through it.
SafetyZoneDataProvider& dataOf(const SafetyZone& zone)
{
    return static_cast<SafetyZoneDataProvider&>(*zone.getSurfaceData());
}

bool isFinite(const vek::Matrix<double>& matrix)
{
    const double* values = matrix.GetAsPtr();
    // A 4 by 4 matrix has 16 values; one NaN or infinity among them is enough to fail.
    return std::all_of(values, values + 16, [](double value) { return std::isfinite(value); });
}

} // namespace

SafetyZone::SafetyZone(std::weak_ptr<Model::Dom::Surface> object, std::shared_ptr<vek::FaceVertexMesh> mesh)
    : Surface(std::make_shared<SafetyZoneDataProvider>())
{
    const std::shared_ptr<Model::Dom::Surface> owner = object.lock();
    if (!owner)
        LOGGER_FATAL_ABORT("SafetyZone", " trying to build safety zone on non-existing object");
    if (!mesh)
        throw std::invalid_argument("mesh must not be null");

    SafetyZoneDataProvider& data = dataOf(*this);
    data.object = object;
    data.id = vantorel::Uuid::Generate();
    data.displayable.Color = vantorel::Color(255, 0, 0);
    data.displayable.Name.clear();
    data.displayable.Opacity = 0.3;
    data.displayable.Visibility = false;
    m_visibilityCount = 0;
    // Takes the owner's present placement, since the signal connected below reports only later
    // moves.
    data.transform = owner->getTransform();

    std::shared_ptr<vek::ILayer3Vector3f> normals(vek::CalculateHeuristicSharpEdges(*mesh, kCreaseAngle));
    setMeshes({mesh}, false, {normals}, true);

    // Must come before the octree, which is built with this matrix; intersects hands both to the
    // mesh test together, so they have to stay a matching pair.
    data.transformToUnitCube = vek::CalculateTransformToUnitCube<float>(mesh->GetBounds());
    data.octree = vek::CreateTriangleOctree(*mesh, data.transformToUnitCube, 100, 8);

    connect(owner.get(), &Model::Dom::Surface::transformChanged, this, &Model::Dom::Surface::onParentTransformChanged);
    // The signal's flag lands in the ignored argument of setVisible, which asks the owner instead.
    // The count survives while the owner is hidden, so a requested zone reappears with it.
    connect(owner.get(), &Model::Dom::Object::visibilityChanged, this, &SafetyZone::setVisible);
}

SafetyZone::~SafetyZone() = default;

void SafetyZone::setVisible(bool)
{
    const std::shared_ptr<Model::Dom::Surface> owner = Core::getShared(dataOf(*this).object);
    Object::setVisible(owner->isVisible() && m_visibilityCount > 0);
}

std::weak_ptr<Model::Dom::Surface> SafetyZone::getObject() const
{
    return dataOf(*this).object;
}

void SafetyZone::incrementVisibility()
{
    // The count changes first because setVisible reads it; the false passed there has no meaning.
    // With a visible owner, two requests and one release leave the count at 1 and the zone shown;
    // the second release hides it.
    ++m_visibilityCount;
    setVisible(false);
}

void SafetyZone::decrementVisibility()
{
    if (m_visibilityCount <= 0)
        LOGGER_FATAL_ABORT("SafetyZone", "logic error: decrementing visibility of safety zone with count=0");
    --m_visibilityCount;
    setVisible(false);
}

bool SafetyZone::intersects(const SafetyZone& other) const
{
    const SafetyZoneDataProvider& a = dataOf(*this);
    const SafetyZoneDataProvider& b = dataOf(other);
    // A singular transform gets an inverse that is not a number instead of an exception; both mean the same, and
    // either zone's counts, not only the one that is inverted.
    const vek::Matrix<double> inverse = a.transform.GetInverse();
    // Maps b's mesh coordinates into a's. With pure shifts of 5 for a and 7 for b along one axis,
    // the result is a shift of 2.
    const vek::Matrix<double> relative = inverse * b.transform;
    // The inverse of b is computed for this check alone. The product is tested as well, because
    // two finite matrices can still overflow when multiplied.
    if (!isFinite(inverse) || !isFinite(b.transform.GetInverse()) || !isFinite(relative))
        throw std::domain_error("attempt to get inverse of non-invertible matrix");
    // Narrowing to float comes last, so that large offsets common to both zones cancel in double
    // precision first.
    return vek::MeshIntersectsMesh(*getMeshes().front(), *a.octree, a.transformToUnitCube, *other.getMeshes().front(),
                                   *b.octree, b.transformToUnitCube, vek::Matrix<float>(relative));
}

} // namespace Clearance
