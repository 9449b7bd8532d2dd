/*
 * Links the surfaces of the object index to what one 3D pane draws. SurfacesIndex signals drive
 * the flow: an added surface goes through its class's factory, the presenter is attached to the
 * surface under this manager's key, and the clipping manager is updated for its sub-tree; removal
 * undoes this in reverse. Lookups by object read that attachment, while lookups by scene node,
 * which picking and clipping use, search the indexed surfaces. Factories have to be registered
 * before reloadItems(), because a surface that arrives without one is passed over. Changes to what
 * is drawn end in sceneUpdated().
 */
#include "ViewPanes/View3d/Scene3dPresenterManager.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Surface.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionIndex.h"
#include "VekComponents/ViewController.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/View3d/ClippingManager.h"
#include "ViewPanes/View3d/ClippingTextureProvider.h"
#include "ViewPanes/View3d/SurfacesIndex.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/scenegraph/Node.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/math3d/Frame.h"
#include "vek/view3d/View3D.h"

#include <QPoint>

#include <cstdint>
#include <exception>

namespace ViewPanes {
namespace View3d {

namespace {

// Red, green, blue and alpha as fractions of one, so 87 / 255 gives a green of about 0.34.
const vek::Color highlight_color(253.0f / 255.0f, 87.0f / 255.0f, 0.0f, 1.0f);

// Compares the doubles exactly, with no tolerance: a frame that differs only by rounding counts as
// a new one and makes setClippingFrame() rebuild the clipping.
bool sameFrame(const vek::Frame<double>& a, const vek::Frame<double>& b)
{
    return a.GetOrigin() == b.GetOrigin() && a.GetRight() == b.GetRight() && a.GetUp() == b.GetUp() &&
           a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

} // namespace

// Being a static object with a constructor, it is ready only after this unit's static
// initialisation, so no manager may be made while other statics are still being set up.
const QString Scene3dPresenterManager::property_key_prefix = QStringLiteral("Scene3dPresenterManager=0x");

// The key is the prefix plus the manager's address as 16 zero-padded hex digits: address 0x7f10
// gives "Scene3dPresenterManager=0x0000000000007f10". It is unique among living managers, which
// lets several panes attach presenters to one surface. The clipping manager gets the scene root
// through a callback rather than a copy, because clearScene() replaces the root.
Scene3dPresenterManager::Scene3dPresenterManager(VekComponents::ViewController& controller)
    : m_presenterKey(QString("%1%2")
                         .arg(property_key_prefix)
                         .arg(static_cast<quint64>(reinterpret_cast<std::uintptr_t>(this)), 16, 16, QChar('0'))),
      m_viewController(controller), m_sceneRoot(vek::scenegraph::Subtree::Create()),
      m_hoverHighlightGroup(vek::HighlightGroupDescription::Create(highlight_color, 8)),
      m_highlightFilter(Core::ObjectsPool::getInstance().find<HighlightableObjectsFilter>(true)),
      m_surfacesIndex(
          std::make_unique<SurfacesIndex>(*Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true))),
      m_clippingManager(std::make_unique<ClippingManager>(
          controller, [this] { return m_sceneRoot; },
          [this](std::shared_ptr<vek::scenegraph::Node> node) -> std::shared_ptr<Model::Dom::Surface> {
              // Searches m_surfacesIndex, which is why the index is declared, and so built, before
              // the clipping manager.
              Scene3dSurfacePresenter* presenter = findPresenterByNode(std::move(node));
              return presenter ? presenter->getSurface() : nullptr;
          }))
{
    // Filled in before the index signals are connected, so the list is complete when the first
    // surface reaches the clipping manager.
    for (const char* className :
         {Model::Dom::Abutment::staticMetaObject.className(), Model::Dom::FixationScrew::staticMetaObject.className(),
          Model::Dom::Implant::staticMetaObject.className(), Model::Dom::Tube::staticMetaObject.className(),
          Model::Dom::RestorativeSpace::staticMetaObject.className(),
          Model::Dom::VantorelGuide::staticMetaObject.className(),
          Model::Dom::VirtualTooth::staticMetaObject.className()})
        m_clippingManager->addIgnoreTexturingSurfaceClass(className);

    // Hovering is shared through the objects pool, so an object hovered elsewhere is highlighted
    // in this pane too if it has a presenter here.
    auto* hovering = Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true);
    connect(&hovering->getSelectionIndex(), &Model::Selection::SelectionIndex::selected, this,
            &Scene3dPresenterManager::onObjectHovered);
    connect(&hovering->getSelectionIndex(), &Model::Selection::SelectionIndex::deselected, this,
            &Scene3dPresenterManager::onObjectUnhovered);
    // Connected last because both slots use the clipping manager.
    connect(m_surfacesIndex.get(), &SurfacesIndex::added, this, &Scene3dPresenterManager::onSurfaceAdded);
    connect(m_surfacesIndex.get(), &SurfacesIndex::removed, this, &Scene3dPresenterManager::onSurfaceRemoved);
}

Scene3dPresenterManager::~Scene3dPresenterManager()
{
    // The presenters live in the surfaces' attachment maps and would outlast the manager, so they
    // are taken out here, while the index and the key still exist.
    clearScene();
}

void Scene3dPresenterManager::registerSurfacePresenterFactory(const char* className, PresenterFactory factory)
{
    // A second registration for the same pointer replaces the first; presenters already made stay
    // as they are.
    m_factories[className] = std::move(factory);
}

void Scene3dPresenterManager::reloadItems()
{
    // Surfaces arrive through onSurfaceAdded(), which keeps a presenter that is already attached.
    // The signal below follows even when nothing was added.
    m_surfacesIndex->reload();
    emit sceneUpdated();
}

std::shared_ptr<vek::scenegraph::Subtree> Scene3dPresenterManager::getSceneTreeRoot() const
{
    // A copy held by the caller goes stale once clearScene() has put a new root in place.
    return m_sceneRoot;
}

void Scene3dPresenterManager::setViewTransform(const vek::Matrix<double>& transform)
{
    // Only stores the matrix: no presenter is touched and sceneUpdated() is not emitted.
    if (transform != m_viewTransform)
        m_viewTransform = transform;
}

const vek::Matrix<double>& Scene3dPresenterManager::getViewTransform() const
{
    return m_viewTransform;
}

Scene3dSurfacePresenter* Scene3dPresenterManager::pick(const QPoint& position, vek::Point<float, 3>* picked_point)
{
    vek::view3d::View3D* view = m_viewController.getVekView();
    std::shared_ptr<vek::scenegraph::Node> node;
    // Reached from mouse handlers, where an exception would end the program: an engine refusal is no hit.
    try {
        // The overload is chosen by whether the caller wants the hit position; picked_point may be
        // null.
        if (picked_point)
            node = view->Pick(*picked_point, float(position.x()), float(position.y()));
        else
            node = view->Pick(float(position.x()), float(position.y()), 1.0f);
    } catch (const std::exception& error) {
        LOGGER_WARN("Scene3dPresenterManager", "picking failed: " << error.what());
        return nullptr;
    }
    if (!node)
        return nullptr;
    // A hit on a node that belongs to no presenter also ends as null.
    return findPresenterByNode(node);
}

Scene3dSurfacePresenter* Scene3dPresenterManager::findPresenter(std::shared_ptr<Model::Dom::Object> object) const
{
    if (!object)
        LOGGER_FATAL_ABORT("Scene3dPresenterManager", "cannot find presenter for null object!");
    return findPresenterByObject(object.get());
}

Scene3dSurfacePresenter* Scene3dPresenterManager::findPresenterByObject(Model::Dom::Object* object) const
{
    // Gives a borrowed pointer, null when this pane has no presenter for the object. The
    // attachment map owns the presenter, so the pointer must not be kept past the surface's
    // removal.
    return object->getAttachedObject<Scene3dSurfacePresenter>(m_presenterKey);
}

std::vector<Scene3dSurfacePresenter*>
Scene3dPresenterManager::findPresenters(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object)
        LOGGER_FATAL_ABORT("Scene3dPresenterManager", "cannot find presenters for null object!");
    std::vector<Scene3dSurfacePresenter*> presenters;
    const auto& attached = object->getAttachedObjects();
    // The map is sorted by key, so the keys with the prefix lie side by side: lower_bound finds
    // the first of them and the loop stops at the first key without it. The cast drops attachments
    // of other types.
    for (auto entry = attached.lower_bound(property_key_prefix);
         entry != attached.end() && entry->first.startsWith(property_key_prefix, Qt::CaseSensitive); ++entry)
        if (auto* presenter = qobject_cast<Scene3dSurfacePresenter*>(entry->second.get()))
            presenters.push_back(presenter);
    return presenters;
}

Scene3dSurfacePresenter* Scene3dPresenterManager::findPresenterByNode(std::shared_ptr<vek::scenegraph::Node> node) const
{
    // A linear search through each presenter's sub-tree. Indexed surfaces without a registered
    // factory have no presenter and are skipped.
    for (const std::shared_ptr<Model::Dom::Surface>& surface : *m_surfacesIndex) {
        Scene3dSurfacePresenter* presenter = findPresenterByObject(surface.get());
        if (presenter && presenter->isNodePresent(node))
            return presenter;
    }
    return nullptr;
}

void Scene3dPresenterManager::setClippingFrame(const vek::Frame<double>* frame,
                                               const vek::IBitmap<vek::PixelFormat::UInt8>* bitmap)
{
    const bool active = m_clippingManager->isActive();
    if (!frame && !active)
        return;
    // Only the frame is compared, not the bitmap. To show new pixels on an unchanged frame, a
    // caller first has to switch clipping off with a null frame.
    if (frame && active && sameFrame(*frame, m_clippingManager->getFrame()))
        return;
    // The order matters: the old clipping nodes go before the state changes, and update() runs
    // last, once the active flag, the frame and the texture all describe the new cut. With a null
    // frame only the flag changes.
    m_clippingManager->removeNodes();
    m_clippingManager->setActive(frame != nullptr);
    if (frame) {
        m_clippingManager->setFrame(*frame);
        m_clippingManager->getTextureProvider()->updateSourceData(frame, bitmap);
    }
    m_clippingManager->update();
    emit sceneUpdated();
}

bool Scene3dPresenterManager::isClippingActive() const
{
    return m_clippingManager->isActive();
}

bool Scene3dPresenterManager::isVisibleInClipping(const vek::Point<double, 3>& point) const
{
    if (!m_clippingManager->isActive())
        return true;
    const vek::Frame<double>& frame = m_clippingManager->getFrame();
    // The sign of the distance along the normal decides. With the origin at zero and the normal
    // (0, 0, 1), the point (0, 0, -2) gives -2 and is visible, (0, 0, 3) gives 3 and is not, and a
    // point on the plane gives 0 and is not.
    return vek::Dot(point - frame.GetOrigin(), frame.GetNormal()) < 0;
}

void Scene3dPresenterManager::clearScene()
{
    // Later users of the root callback see the new, empty root. The old presenters still hang
    // under the previous one until their attachments are removed below.
    m_sceneRoot = vek::scenegraph::Subtree::Create();
    for (const std::shared_ptr<Model::Dom::Surface>& surface : *m_surfacesIndex) {
        // Without the disconnect, the surface's signals would stay bound to this manager, and a
        // surface added again would be connected twice.
        if (auto* presenter = findPresenterByObject(surface.get()))
            disconnectPresenter(*surface, *presenter);
        surface->removeAttachedObject(m_presenterKey);
    }
}

void Scene3dPresenterManager::onObjectHovered(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object || !m_highlightFilter->isHighlightable(object))
        return;
    // No sceneUpdated() is needed here: the presenter emits geometryUpdated(), which
    // onGeometryUpdated() passes on.
    if (auto* presenter = findPresenterByObject(object.get()))
        presenter->addToHighlightGroup(m_hoverHighlightGroup);
}

void Scene3dPresenterManager::onObjectUnhovered(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object || !m_highlightFilter->isHighlightable(object))
        return;
    if (auto* presenter = findPresenterByObject(object.get()))
        presenter->removeFromHighlightGroup(m_hoverHighlightGroup);
}

void Scene3dPresenterManager::onSurfaceAdded(std::shared_ptr<Model::Dom::Surface> surface)
{
    // A surface reported twice keeps its first presenter and its single set of connections.
    if (surface->getAttachedObject(m_presenterKey))
        return;
    // Only the exact class matches; a subclass has its own meta-object and needs its own
    // registration.
    const auto factory = m_factories.find(surface->metaObject()->className());
    if (factory == m_factories.end())
        return;
    // A factory may decline a surface by returning null.
    std::unique_ptr<Scene3dSurfacePresenter> presenter = factory->second(surface);
    if (!presenter)
        return;
    // Connected after the factory has run, so updates emitted while the presenter initialises are
    // not forwarded; the one sceneUpdated() at the end covers them.
    connect(presenter.get(), &Scene3dSurfacePresenter::geometryUpdated, this,
            &Scene3dPresenterManager::onGeometryUpdated);
    // The presenter connected to the same surface signals in its initialize(), and Qt calls slots
    // in the order of connection. Its sub-tree is therefore already shown, hidden or moved when
    // the slots here update the clipping.
    connect(surface.get(), &Model::Dom::Object::visibilityChanged, this,
            &Scene3dPresenterManager::onSurfaceVisibilityChanged);
    connect(surface.get(), &Model::Dom::Surface::transformChanged, this,
            &Scene3dPresenterManager::onSurfaceTransformChanged);
    // Fetched before the move below, which leaves the local pointer empty.
    const std::shared_ptr<vek::scenegraph::Subtree> root = presenter->getRenderGeometryRoot();
    surface->setAttachedObject(m_presenterKey, std::move(presenter));
    m_clippingManager->update(root);
    emit sceneUpdated();
}

void Scene3dPresenterManager::onSurfaceRemoved(std::shared_ptr<Model::Dom::Surface> surface)
{
    Scene3dSurfacePresenter* presenter = findPresenterByObject(surface.get());
    if (!presenter)
        return;
    disconnectPresenter(*surface, *presenter);
    // Has to precede the removal of the attachment, which gives up the presenter that supplies
    // this sub-tree.
    m_clippingManager->removeNodes(presenter->getRenderGeometryRoot());
    surface->removeAttachedObject(m_presenterKey);
    emit sceneUpdated();
}

void Scene3dPresenterManager::disconnectPresenter(Model::Dom::Surface& surface, Scene3dSurfacePresenter& presenter)
{
    // Mirrors the three connections of onSurfaceAdded(); one added there belongs here too. The
    // presenter's own connections to the surface are left alone.
    disconnect(&presenter, &Scene3dSurfacePresenter::geometryUpdated, this,
               &Scene3dPresenterManager::onGeometryUpdated);
    disconnect(&surface, &Model::Dom::Object::visibilityChanged, this,
               &Scene3dPresenterManager::onSurfaceVisibilityChanged);
    disconnect(&surface, &Model::Dom::Surface::transformChanged, this,
               &Scene3dPresenterManager::onSurfaceTransformChanged);
}

void Scene3dPresenterManager::onGeometryUpdated()
{
    emit sceneUpdated();
}

void Scene3dPresenterManager::onSurfaceVisibilityChanged(bool)
{
    // The signal carries no surface, so it comes from sender(), which is null when this is called
    // directly instead of by a signal.
    auto* surface = qobject_cast<Model::Dom::Surface*>(sender());
    if (!surface)
        return;
    if (Scene3dSurfacePresenter* presenter = findPresenterByObject(surface))
        m_clippingManager->update(presenter->getRenderGeometryRoot());
}

void Scene3dPresenterManager::onSurfaceTransformChanged(const vek::Matrix<double>&, const vek::Matrix<double>&)
{
    auto* surface = qobject_cast<Model::Dom::Surface*>(sender());
    if (!surface)
        return;
    // The cut depends on where the surface lies relative to the frame, so a move needs a clipping
    // update for this sub-tree.
    if (Scene3dSurfacePresenter* presenter = findPresenterByObject(surface))
        m_clippingManager->update(presenter->getRenderGeometryRoot());
}

} // namespace View3d
} // namespace ViewPanes
