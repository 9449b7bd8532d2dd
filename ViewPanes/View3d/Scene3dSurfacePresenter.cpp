/*
 * Builds and updates the scene nodes for one surface. Construction picks the priority and the
 * material factory; initialize() then creates the sub-tree, fills it and subscribes to the
 * surface, so it must run before any method that uses the sub-tree. Materials and picking priority
 * are set on the single geometries, while transform and visibility act once on their common root.
 * The update methods read the surface's present state instead of signal arguments, so the first
 * set-up and later changes share the same code.
 */
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"

#include "Core/Memory.h"
#include "Logger/Log.h"
#include "Model/Dom/Surface.h"
#include "VekComponents/GeometryVisitor.h"
#include "ViewPanes/View3d/MaterialFactory.h"
#include "ViewPanes/View3d/PickingPriorityProvider.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"

namespace ViewPanes {
namespace View3d {

std::unique_ptr<Scene3dSurfacePresenter>
Scene3dSurfacePresenter::create(std::shared_ptr<Model::Dom::Surface> surface,
                                std::shared_ptr<vek::scenegraph::Subtree> parent)
{
    auto presenter = std::make_unique<Scene3dSurfacePresenter>(std::move(surface), std::move(parent));
    // Kept out of the constructor because virtual calls made there would not reach an override.
    // Until it runs, m_renderGeometryRoot is null.
    presenter->initialize();
    return presenter;
}

// The surface is held weakly: its attachment map owns the presenter, so a strong pointer back
// would form a cycle that frees neither. The argument is copied, not moved, because the later
// initialisers and the log still need it, and it must not be null.
Scene3dSurfacePresenter::Scene3dSurfacePresenter(std::shared_ptr<Model::Dom::Surface> surface,
                                                 std::shared_ptr<vek::scenegraph::Subtree> parent)
    : m_surface(surface), m_parent(std::move(parent)),
      m_pickingPriority(PickingPriorityProvider::getPickingPriority(surface)),
      m_materialFactory(MaterialFactoryProvider::getMaterialFactory(surface))
{
    // Tested once here, since updateGeometryMaterials() calls the function without a check.
    if (!m_materialFactory)
        LOGGER_FATAL_ABORT("Scene3dSurfacePresenter", "material factory function cannot be empty!");
    LOGGER_INFO("Scene3dSurfacePresenter",
                "creating for surface " << surface->getClassName() << " with name '" << surface->getName() << "'");
}

Scene3dSurfacePresenter::~Scene3dSurfacePresenter()
{
    // Uses lock() instead of getSurface(), which is fatal for a lost surface: the presenter may be
    // dying together with its surface, and Qt then drops the connections itself.
    if (const auto surface = m_surface.lock())
        disconnect(surface.get(), nullptr, this, nullptr);
    // Takes the sub-tree out of the scene even if others still share it. The root is null if
    // initialize() never ran.
    if (m_renderGeometryRoot)
        m_renderGeometryRoot->SetParent(nullptr);
}

std::shared_ptr<Model::Dom::Surface> Scene3dSurfacePresenter::getSurface() const
{
    return Core::getShared(m_surface);
}

vek::scenegraph::PickingPriority Scene3dSurfacePresenter::getPickingPriority() const
{
    return m_pickingPriority;
}

std::shared_ptr<vek::scenegraph::Subtree> Scene3dSurfacePresenter::getRenderGeometryRoot() const
{
    return m_renderGeometryRoot;
}

const std::vector<std::shared_ptr<vek::scenegraph::Geometry>>& Scene3dSurfacePresenter::getRenderGeometry() const
{
    return m_renderGeometry;
}

MaterialFactoryProvider::MaterialFactoryFunction Scene3dSurfacePresenter::getMaterialFactory() const
{
    return m_materialFactory;
}

bool Scene3dSurfacePresenter::isNodePresent(std::shared_ptr<vek::scenegraph::Node> node) const
{
    return isNodePresent(m_renderGeometryRoot, std::move(node));
}

bool Scene3dSurfacePresenter::isNodePresent(std::shared_ptr<vek::scenegraph::Node> root,
                                            std::shared_ptr<vek::scenegraph::Node> node) const
{
    // Searches depth first and compares leaves only: a Subtree, whether the root or a nested one,
    // is never a match itself. For a root with geometries A and B, asking for B compares A, then
    // B, and returns true; asking for the root returns false.
    if (const auto subtree = std::dynamic_pointer_cast<vek::scenegraph::Subtree>(root)) {
        for (const auto& child : *subtree)
            if (isNodePresent(child, node))
                return true;
        return false;
    }
    return root == node;
}

void Scene3dSurfacePresenter::addToHighlightGroup(std::shared_ptr<vek::HighlightGroupDescription> group)
{
    // Walks the sub-tree from its root instead of m_renderGeometry. The group is captured by
    // reference, so the visitor must not outlive this call.
    VekComponents::GeometryVisitor visitor(
        [&group](vek::scenegraph::Geometry& geometry) { geometry.AddToHighlightGroup(group); });
    m_renderGeometryRoot->Accept(visitor);
    emit geometryUpdated();
}

void Scene3dSurfacePresenter::removeFromHighlightGroup(std::shared_ptr<vek::HighlightGroupDescription> group)
{
    VekComponents::GeometryVisitor visitor(
        [&group](vek::scenegraph::Geometry& geometry) { geometry.RemoveFromHighlightGroup(group); });
    m_renderGeometryRoot->Accept(visitor);
    emit geometryUpdated();
}

void Scene3dSurfacePresenter::initialize()
{
    // Must exist before createRenderGeometry(), which hangs the geometries under it. The updates
    // follow because they loop over the stored result, and visibility comes last so that the
    // sub-tree enters the scene complete.
    m_renderGeometryRoot = vek::scenegraph::Subtree::Create();
    m_renderGeometry = createRenderGeometry();
    updatePickingPriority();
    updateGeometryMaterials();
    updateGeometryTransform();
    updateGeometryVisibility();

    // By member pointer, not as slots: an override runs when the signal arrives.
    const auto surface = getSurface();
    // Colour and opacity share one slot because each material is built from both. A second
    // initialize() would connect again and run each update twice per change.
    connect(surface.get(), &Model::Dom::Object::colorChanged, this, &Scene3dSurfacePresenter::updateGeometryMaterials);
    connect(surface.get(), &Model::Dom::Object::opacityChanged, this,
            &Scene3dSurfacePresenter::updateGeometryMaterials);
    connect(surface.get(), &Model::Dom::Object::visibilityChanged, this,
            &Scene3dSurfacePresenter::updateGeometryVisibility);
    connect(surface.get(), &Model::Dom::Surface::transformChanged, this,
            &Scene3dSurfacePresenter::updateGeometryTransform);
}

std::vector<std::shared_ptr<vek::scenegraph::Geometry>> Scene3dSurfacePresenter::createRenderGeometry()
{
    std::vector<std::shared_ptr<vek::scenegraph::Geometry>> geometries;
    for (const auto& source : getSurface()->getRenderGeometrySources()) {
        // One geometry per source, in the order of the sources; a surface without sources gets an
        // empty sub-tree. An override should use m_renderGeometryRoot as the parent too, or its
        // geometries miss the transform and visibility set there.
        auto geometry = vek::scenegraph::Geometry::Create(source, source);
        geometry->SetParent(m_renderGeometryRoot);
        geometries.push_back(std::move(geometry));
    }
    return geometries;
}

void Scene3dSurfacePresenter::updatePickingPriority()
{
    // Reaches only the geometries returned by createRenderGeometry(), not other nodes put under
    // the root.
    for (const auto& geometry : m_renderGeometry)
        geometry->SetPickingPriority(m_pickingPriority);
    emit geometryUpdated();
}

void Scene3dSurfacePresenter::updateGeometryMaterials()
{
    const auto surface = getSurface();
    const QColor color = surface->getColor();
    const double opacity = surface->getOpacity();
    for (const auto& geometry : m_renderGeometry) {
        // Each geometry gets its own call of the factory. The back face is set along with it so
        // that both sides follow the same colour and opacity.
        geometry->SetMaterialDescription(m_materialFactory(color, opacity));
        geometry->SetBackfaceMaterialDescription(MaterialFactory::createBackfaceMaterial(color, opacity));
    }
    emit geometryUpdated();
}

void Scene3dSurfacePresenter::updateGeometryTransform()
{
    // The model keeps doubles and the scene graph takes floats, so precision is lost here, in the
    // copy only.
    m_renderGeometryRoot->SetTransform(vek::Matrix<float>(getSurface()->getTransform()));
    emit geometryUpdated();
}

void Scene3dSurfacePresenter::updateGeometryVisibility()
{
    // Hiding detaches the sub-tree but keeps it, and later colour or transform changes still reach
    // it, so showing it again needs no rebuild.
    m_renderGeometryRoot->SetParent(getSurface()->isVisible() ? m_parent : nullptr);
    emit geometryUpdated();
}

} // namespace View3d
} // namespace ViewPanes
