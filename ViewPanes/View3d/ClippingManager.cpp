/*
 * Cuts the 3D scene at m_frame and closes the cuts with cap meshes. An update walks a subtree; for
 * each geometry it visits, it drops the old caps, sets the clip planes and, where a cap is due,
 * stores its nodes with a texture transform in m_clippingPlaneNodes. After the walk the caps in
 * that map are attached to the scene root and given a material. setActive and setFrame only store
 * their values, so a call to update has to follow for the scene to change, also when clipping is
 * switched off.
 */
#include "ViewPanes/View3d/ClippingManager.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Dom/Surface.h"
#include "VekComponents/GeometrySlicer.h"
#include "VekComponents/GeometryVisitor.h"
#include "ViewPanes/View3d/ClippingTextureProvider.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/math3d/Plane.h"

namespace ViewPanes {
namespace View3d {

namespace {

// Visit divides by the frame's width and height, so a frame needs non-zero values for both, like
// the 1.0 used here.
vek::Frame<double> defaultFrame()
{
    return vek::Frame<double>(vek::Point<double, 3>(0, 0, 0), vek::Vector<double, 3>(1, 0, 0),
                              vek::Vector<double, 3>(0, 1, 0), 1.0, 1.0);
}

} // namespace

ClippingManager::ClippingManager(VekComponents::ViewController& controller, SceneRootProvider sceneRootProvider,
                                 SurfaceByNodeProvider surfaceByNodeProvider)
    : m_sceneRootProvider(std::move(sceneRootProvider)), m_surfaceByNodeProvider(std::move(surfaceByNodeProvider)),
      m_textureProvider(std::make_unique<ClippingTextureProvider>(controller, nullptr)), m_frame(defaultFrame()),
      m_noClippingPlanes(vek::UserClipPlanes::Create())
{
    // The members are tested, since the parameters have been moved from by now.
    if (!m_sceneRootProvider)
        LOGGER_FATAL_ABORT("ClippingManager", "invalid (empty) scene root provider!");
    if (!m_surfaceByNodeProvider)
        LOGGER_FATAL_ABORT("ClippingManager", "invalid (empty) surface by node provider!");
    LOGGER_INFO("ClippingManager", "created.");
}

ClippingManager::~ClippingManager()
{
    LOGGER_INFO("ClippingManager", "destroyed.");
}

void ClippingManager::setActive(bool active)
{
    m_active = active;
    // The text is kept as it has always been logged.
    LOGGER_DEBUG("ClippingManager", "set sctive to: " << (active ? 1 : 0));
}

bool ClippingManager::isActive() const
{
    return m_active;
}

void ClippingManager::setFrame(const vek::Frame<double>& frame)
{
    m_frame = frame;
}

const vek::Frame<double>& ClippingManager::getFrame() const
{
    return m_frame;
}

ClippingTextureProvider* ClippingManager::getTextureProvider() const
{
    return m_textureProvider.get();
}

void ClippingManager::update()
{
    update(m_sceneRootProvider());
}

void ClippingManager::update(std::shared_ptr<vek::scenegraph::Subtree> subtree)
{
    if (subtree)
        subtree->Accept(*this);
    // Attaching waits until the walk is over, so new caps are not visited as scene geometry in the
    // same pass. Both steps run for a null subtree too and cover caps left from earlier updates.
    updateNodesParent();
    updateNodesTexture();
}

void ClippingManager::removeNodes()
{
    // Detached before the map is cleared, because the map is the manager's only record of which
    // nodes are its caps.
    for (auto& entry : m_clippingPlaneNodes)
        for (const auto& cap : entry.second.capNodes)
            cap->SetParent(nullptr);
    m_clippingPlaneNodes.clear();
}

void ClippingManager::removeNodes(std::shared_ptr<vek::scenegraph::Subtree> subtree)
{
    if (!subtree)
        return;
    VekComponents::GeometryVisitor visitor([this](vek::scenegraph::Geometry& geometry) {
        removeNodes(std::static_pointer_cast<vek::scenegraph::Node>(geometry.shared_from_this()));
    });
    subtree->Accept(visitor);
}

void ClippingManager::removeNodes(std::shared_ptr<vek::scenegraph::Node> node)
{
    const auto found = m_clippingPlaneNodes.find(node);
    if (found == m_clippingPlaneNodes.end())
        return;
    for (const auto& cap : found->second.capNodes)
        cap->SetParent(nullptr);
    m_clippingPlaneNodes.erase(found);
}

// The pointer itself is the key: the same text at another address would not match in Visit. A
// subclass needs its own entry, as Visit looks up the name from the object's most derived
// meta-object.
void ClippingManager::addIgnoreClippingSurfaceClass(const char* className)
{
    m_ignoredClippingSurfaceClasses.insert(className);
}

bool ClippingManager::isIgnoredClippingSurfaceClass(const char* className) const
{
    return m_ignoredClippingSurfaceClasses.count(className) != 0;
}

void ClippingManager::addIgnoreTexturingSurfaceClass(const char* className)
{
    m_ignoredTexturingSurfaceClasses.insert(className);
}

bool ClippingManager::isIgnoredTexturingSurfaceClass(const char* className) const
{
    return m_ignoredTexturingSurfaceClasses.count(className) != 0;
}

void ClippingManager::Visit(vek::scenegraph::Subtree& subtree)
{
    // A copy: visiting may change the children.
    const std::vector<std::shared_ptr<vek::scenegraph::Node>> children(subtree.begin(), subtree.end());
    for (const auto& child : children)
        child->Accept(*this);
}

void ClippingManager::Visit(vek::scenegraph::Geometry& geometry)
{
    const std::shared_ptr<vek::scenegraph::Node> node = geometry.shared_from_this();
    // Old caps go first on every path, so a geometry that is now hidden or ignored, or visited
    // while inactive, keeps none. They are children of the scene root, so this can change the list
    // that Visit(Subtree) is walking.
    removeNodes(node);
    if (!m_active) {
        geometry.SetUserClipPlanes(m_noClippingPlanes);
        return;
    }
    const std::shared_ptr<Model::Dom::Surface> surface = m_surfaceByNodeProvider(node);
    if (!surface || !surface->isVisible() || isIgnoredClippingSurfaceClass(surface->metaObject()->className())) {
        geometry.SetUserClipPlanes(m_noClippingPlanes);
        return;
    }

    // The geometry's world transform, from its own up through its ancestors.
    vek::Matrix<double> world(geometry.GetTransform());
    for (auto ancestor = geometry.GetParent(); ancestor; ancestor = ancestor->GetParent())
        world *= vek::Matrix<double>(ancestor->GetTransform());

    // The clip plane is set in the geometry's own coordinates, so the world frame is taken back
    // through the inverse. With the frame at z = 5, normal +z, and a geometry shifted by 2 along
    // z, the local plane lies at z = 3 with normal -z, and lower z stays.
    const vek::Frame<double> local = world.GetInverse() * m_frame;
    const vek::Plane<double> plane(-local.GetNormal(), local.GetOrigin());
    geometry.SetUserClipPlanes(vek::UserClipPlanes::Create(
        vek::Plane<float>(float(plane.GetA()), float(plane.GetB()), float(plane.GetC()), float(-plane.GetD()))));

    // An open surface has no inside to fill; it is clipped but gets no cap.
    if (!surface->isClosed() || isIgnoredTexturingSurfaceClass(surface->metaObject()->className()))
        return;
    // The factors apply from right to left. For a frame 200 wide and 100 high, a world point 50
    // along right and 25 along up becomes (50, 25) in frame axes, (0.25, -0.25) after scaling and
    // (0.25, 0.75) after the shift.
    const vek::Matrix<double> frameAxes(m_frame.GetOrigin(), m_frame.GetRight(), m_frame.GetUp(), m_frame.GetNormal());
    // u runs from 0 to 1 along right across the width, v from 1 down to 0 along up across the height.
    const vek::Matrix<double> modelToTexture =
        vek::Matrix<double>::Translate(0, 1, 0) *
        vek::Matrix<double>::Scale(1 / m_frame.GetWidth(), -1 / m_frame.GetHeight(), 1) * frameAxes.GetInverse() *
        world;
    auto* slicer = Core::ObjectsPool::getInstance().find<VekComponents::GeometrySlicer>(true);
    ClippingPlaneNode& entry = m_clippingPlaneNodes[node];
    entry.modelToTexture = modelToTexture;
    entry.capNodes = slicer->generateMesh(surface->getGeometrySources(), world, plane);
}

void ClippingManager::updateNodesParent()
{
    const auto root = m_sceneRootProvider();
    for (const auto& entry : m_clippingPlaneNodes)
        for (const auto& cap : entry.second.capNodes)
            if (!cap->GetParent())
                cap->SetParent(root);
}

void ClippingManager::updateNodesTexture()
{
    if (!m_active)
        return;
    if (m_textureProvider->isTextureAvailable()) {
        // Each entry needs its own material because modelToTexture belongs to one geometry. The
        // image is uploaded at most once in this loop, as later createTexture calls find the
        // texture up to date.
        for (const auto& entry : m_clippingPlaneNodes) {
            auto material = vek::TexturedMaterialDescription::Create();
            material->SetTexture(m_textureProvider->createTexture());
            material->SetModelToTextureTransform(vek::Matrix<float>(entry.second.modelToTexture));
            for (const auto& cap : entry.second.capNodes)
                if (auto* geometry = dynamic_cast<vek::scenegraph::Geometry*>(cap.get())) {
                    geometry->SetMaterialDescription(material);
                    geometry->SetBackfaceMaterialDescription(material);
                }
        }
        return;
    }
    const auto material = vek::PhongMaterialDescription::Create();
    for (const auto& entry : m_clippingPlaneNodes)
        for (const auto& cap : entry.second.capNodes)
            if (auto* geometry = dynamic_cast<vek::scenegraph::Geometry*>(cap.get())) {
                geometry->SetMaterialDescription(material);
                geometry->SetBackfaceMaterialDescription(material);
            }
}

} // namespace View3d
} // namespace ViewPanes
