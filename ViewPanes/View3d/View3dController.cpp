/*
 * Joins a scene rendered by the engine with two overlay scenes and keeps them in step. The
 * constructor builds the presenters, hands their scene tree to the engine, sets zoom limits and
 * bounds, and then connects the signals. Changes in the scene, the overlays or the reference plane
 * lead to update(), and painting draws the engine's picture before the overlays. A camera change
 * is passed on to the overlay scenes and both presenter managers, so that all of them work with
 * the same view. Picking and visibility queries combine the object overlay scene with the scene
 * presenter manager.
 */
#include "ViewPanes/View3d/View3dController.h"

#include "Core/Initializer.h"
#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PlasterModel.h"
#include "Model/Dom/Prosthesis.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Sinus.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Surface.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/UntypedObject.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UsageTrace/UxLogMessageCallback.h"
#include "VekComponents/Camera.h"
#include "VekComponents/ViewController.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/Settings.h"
#include "ViewPanes/View3d/BoundsController.h"
#include "ViewPanes/View3d/Overlay3dPresenterManager.h"
#include "ViewPanes/View3d/ReferencePlanePresenter.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "ViewPanes/ViewPanesModule.h"
#include "ViewPanes/ViewWidget.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/math3d/Frame.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/View3D.h"

#include <QCoreApplication>
#include <QPainter>

#include <exception>

namespace ViewPanes {
namespace View3d {

namespace {

// Shown by paintView() just before the application quits. It has a single accepting button, so the
// user has nothing to choose.
const UiCommons::MessageDialogTemplate rendering_error_dialog_template = UiCommons::declareMessageDialog(
    Core::getInitializer<ViewPanesModule>(),
    {QStringLiteral("RM-4"),
     QMessageBox::Critical,
     QString(),
     QObject::tr("VANTOREL Editor will be terminated. The graphics system does not support minimal "
                 "requirements.<br><br>Please update your video card drivers or <a href='%1'>contact&nbsp;our&nbsp;"
                 "support&nbsp;team</a>.")
         .arg(QStringLiteral("{-SUPPORTURL-}"), 0, QLatin1Char(' ')),
     {{{QObject::tr("Ok"), QMessageBox::AcceptRole, true, true, {}}, {}, {}, {}}},
     nullptr,
     {},
     UsageTrace::uxLogMessageCallback});

// Passed to Settings as the defaults, and used again as a pair when the limits read from there
// contradict each other.
constexpr double defaultMinimumZoom3d = 0.5;
constexpr double defaultMaximumZoom3d = 20.0;

// Maps picking priorities 0 to 3 onto the overlay scale, so that pick() can compare a surface with
// an overlay item. Any other value is fatal instead of being given an arbitrary rank, so a new
// engine priority needs its own case here.
Overlay::OverlayItem::Priority convertToOverlayPriority(vek::scenegraph::PickingPriority priority)
{
    switch (static_cast<int>(priority)) {
    case 0:
        return Overlay::OverlayItem::Low;
    case 1:
        return Overlay::OverlayItem::Medium;
    case 2:
        return Overlay::OverlayItem::High;
    case 3:
        return Overlay::OverlayItem::Top;
    default:
        LOGGER_FATAL_ABORT("View3dController", "Unknown picking priority, cannot convert it to overlay item priority.");
    }
}

} // namespace

View3dController::View3dController(QObject* parent)
    : ViewController(parent), m_vekViewController(std::make_unique<VekComponents::ViewController>())
{
    m_scenePresenterManager = std::make_unique<Scene3dPresenterManager>(*m_vekViewController);
    m_overlayManager = std::make_unique<Overlay3dPresenterManager>();
    // Needs the scene manager to exist already, because the plane presenter is given the root of
    // its tree.
    m_referencePlanePresenter = std::make_unique<ReferencePlanePresenter>(m_scenePresenterManager->getSceneTreeRoot());

    Scene3dPresenterManager& scene = *m_scenePresenterManager;
    // Each concrete surface type gets its own factory. All are registered before reloadItems(), so
    // that the reload runs with every one of these types known; a new surface type has to be added
    // to this list.
    scene.registerSurfacePresenterFactory<Model::Dom::Abutment>();
    scene.registerSurfacePresenterFactory<Model::Dom::Bone>();
    scene.registerSurfacePresenterFactory<Model::Dom::BoneGraft>();
    scene.registerSurfacePresenterFactory<Model::Dom::FixationScrew>();
    scene.registerSurfacePresenterFactory<Model::Dom::Implant>();
    scene.registerSurfacePresenterFactory<Model::Dom::Nerve>();
    scene.registerSurfacePresenterFactory<Model::Dom::PlasterModel>();
    scene.registerSurfacePresenterFactory<Model::Dom::Prosthesis>();
    scene.registerSurfacePresenterFactory<Model::Dom::RealTooth>();
    scene.registerSurfacePresenterFactory<Model::Dom::RestorativeSpace>();
    scene.registerSurfacePresenterFactory<Model::Dom::VantorelGuide>();
    scene.registerSurfacePresenterFactory<Model::Dom::Sinus>();
    scene.registerSurfacePresenterFactory<Model::Dom::SoftTissue>();
    scene.registerSurfacePresenterFactory<Model::Dom::Tube>();
    scene.registerSurfacePresenterFactory<Model::Dom::UntypedObject>();
    scene.registerSurfacePresenterFactory<Model::Dom::VirtualTooth>();
    scene.registerSurfacePresenterFactory<Model::Dom::WaxUpTooth>();
    scene.reloadItems();

    vek::view3d::View3D& view = *m_vekViewController->getVekView();
    view.SetSceneTree(scene.getSceneTreeRoot());
    // Made once the view draws the presenters' tree, so that it follows the scene the user sees.
    m_boundsController = std::make_unique<BoundsController>(view);

    double minimumZoom = Settings::getMinimumZoom(defaultMinimumZoom3d);
    double maximumZoom = Settings::getMaximumZoom(defaultMaximumZoom3d);
    // A minimum above the maximum would pin every zoom to one value.
    if (minimumZoom > maximumZoom) {
        LOGGER_WARN("View3dController", "minimum zoom " << minimumZoom << " exceeds maximum zoom " << maximumZoom
                                                        << ", using " << defaultMinimumZoom3d << " and "
                                                        << defaultMaximumZoom3d << ".");
        // Both limits go back together. Replacing one alone could leave the pair inverted: with a
        // minimum of 30 and a maximum of 25, the default maximum of 20 would still lie below the
        // minimum.
        minimumZoom = defaultMinimumZoom3d;
        maximumZoom = defaultMaximumZoom3d;
    }
    m_vekViewController->getCamera()->setZoomLimits(minimumZoom, maximumZoom);

    // The starting bounds are read directly, because boundsChanged is connected only below and
    // brings nothing but later changes.
    m_vekViewController->setVolumeBounds(m_boundsController->getScanBounds());
    m_vekViewController->updateView();

    connect(m_boundsController.get(), &BoundsController::boundsChanged, getViewManipulator(),
            &VekComponents::ViewManipulator::setBounds);
    connect(m_scenePresenterManager.get(), &Scene3dPresenterManager::sceneUpdated, this, &View3dController::update);
    connect(getObjectOverlayScene(), &Overlay::OverlayScene::sceneUpdated, this, &View3dController::update);
    connect(m_referencePlanePresenter.get(), &ReferencePlanePresenter::referencePlaneUpdated, this,
            &View3dController::update);
    connect(m_overlayManager.get(), &Overlay::OverlayPresenterManager::itemAdded, getObjectOverlayScene(),
            &Overlay::ObjectOverlayScene::addObjectItem);
    connect(m_overlayManager.get(), &Overlay::OverlayPresenterManager::itemRemoved, getObjectOverlayScene(),
            &Overlay::ObjectOverlayScene::removeObjectItem);
    connect(getToolOverlayScene(), &Overlay::OverlayScene::sceneUpdated, this, &View3dController::update);
    connect(m_vekViewController->getCamera(), &VekComponents::Camera::transformToWorldChanged, this,
            &View3dController::onViewTransformationChanged);

    // Comes after itemAdded has been connected, so that items announced during the reload reach
    // the object overlay scene.
    m_overlayManager->reloadItems();
}

View3dController::~View3dController()
{
    // The engine lets go of the presenters' tree before they go.
    m_vekViewController->getVekView()->SetSceneTree(vek::scenegraph::Subtree::Create());
    // Users go before what they use: the plane presenter was given the scene manager's tree root,
    // the bounds controller the engine's view, and the scene manager the engine view controller,
    // which therefore goes last. Keep this order when adding a member.
    m_referencePlanePresenter.reset();
    m_boundsController.reset();
    m_overlayManager.reset();
    m_scenePresenterManager.reset();
    m_vekViewController.reset();
}

VekComponents::ViewManipulator* View3dController::getViewManipulator() const
{
    return m_vekViewController->getViewManipulator();
}

// The scene presenter manager is the one source of the clipping state; the controller keeps no
// copy that could go stale.
bool View3dController::isClippingActive() const
{
    return m_scenePresenterManager->isClippingActive();
}

void View3dController::setClippingFrame(const vek::Frame<double>* frame,
                                        const vek::IBitmap<vek::PixelFormat::UInt8>* bitmap)
{
    // Read before and after the change, so that clippingActivated goes out only on a switch
    // between clipped and unclipped. Moving the frame while clipping stays active only repaints.
    // Both managers have the new frame by the time the signal is sent.
    const bool wasActive = isClippingActive();
    m_scenePresenterManager->setClippingFrame(frame, bitmap);
    m_overlayManager->setClippingFrame(frame);
    update();
    const bool active = isClippingActive();
    if (active != wasActive)
        emit clippingActivated(active);
}

bool View3dController::isObjectPresentedOnView(std::shared_ptr<Model::Dom::Object> object) const
{
    if (!object || !object->isVisible())
        return false;
    // Without clipping, the object's own visibility is enough. The tests below matter only while
    // the scene is clipped.
    if (!isClippingActive())
        return true;
    // A drawable overlay item settles the question before any geometry is looked at. It is also
    // the only way for an object that is not a surface to count as presented while clipped.
    Overlay::ObjectOverlayItem* item = getObjectOverlayScene()->findObjectItem(object);
    if (item && item->isDrawable())
        return true;
    auto* surface = qobject_cast<Model::Dom::Surface*>(object.get());
    if (!surface)
        return false;
    // Only the centre of the bounding box is tested, so a large surface that reaches into the
    // visible part still counts as absent when its centre is clipped away.
    const vek::Rect<float, 3> bounds = surface->getBounds();
    vek::Point<double, 3> centre;
    // Origin plus half the extent on each axis: an origin of 10 with an extent of 4 gives 12.
    for (int axis = 0; axis < 3; ++axis)
        centre[axis] = bounds.GetOrigin()[axis] + bounds.GetExtent()[axis] * 0.5;
    // The box does not include the surface's placement, so the transform is applied to the centre
    // before the clipping test.
    return m_scenePresenterManager->isVisibleInClipping(surface->getTransform() * centre);
}

std::shared_ptr<Model::Dom::Object> View3dController::pick(const QPoint& point) const
{
    // Both scenes are always asked, since the winner depends on the two priorities and not on
    // which scene is hit first. Either result may be null.
    auto* item = qobject_cast<Overlay::ObjectOverlayItem*>(getObjectOverlayScene()->pick(QPointF(point)));
    Scene3dSurfacePresenter* presenter = m_scenePresenterManager->pick(point, nullptr);
    if (item && presenter) {
        // The surface wins only when the item ranks strictly lower. On a tie the overlay item is
        // taken: a Medium item over a surface with picking priority 1 returns the item's object.
        if (item->getPriority() < convertToOverlayPriority(presenter->getPickingPriority()))
            return presenter->getSurface();
        return item->getObject();
    }
    if (item)
        return item->getObject();
    if (presenter)
        return presenter->getSurface();
    return nullptr;
}

QObject* View3dController::getManipulatorProperty() const
{
    return getViewManipulator();
}

QList<double> View3dController::getTransformProperty() const
{
    const vek::Matrix<float> transform = m_vekViewController->getVekView()->GetCamera()->GetViewTransform();
    QList<double> values;
    values.reserve(16);
    // Element (row, column) lands at index row * 4 + column, so (1, 2) is found at 6. Readers of
    // the property depend on this order.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            values.append(static_cast<double>(transform(row, column)));
    return values;
}

double View3dController::getZoomProperty() const
{
    return getViewManipulator()->getZoom();
}

void View3dController::connectView()
{
    // Sized before the base connects the paint signal, so that the first picture has the widget's size.
    m_vekViewController->resizeGL(QSize(getViewWidget()->width(), getViewWidget()->height()));
    ViewController::connectView();
}

void View3dController::paintView(QPainter& painter)
{
    ViewController::paintView(painter);
    // Qt does not support exceptions that pass through its event handling, so a rendering failure
    // is stopped here.
    try {
        m_vekViewController->paintView(painter);
    } catch (const std::exception& error) {
        LOGGER_ERROR("View3dController", "Exception occurred in rendering component: " << error.what());
        if (ViewWidget* widget = getViewWidget()) {
            // Disabled before the dialog opens, so that the pane takes no more mouse or key input
            // while the message is up.
            widget->setEnabled(false);
            rendering_error_dialog_template.exec(widget);
            // quit() only asks the event loop to end and then returns, so the overlays below are
            // still drawn in this call.
            QCoreApplication::quit();
        }
    }
    // Drawn after the engine's picture so that they lie on top of it, with the tool overlay above
    // the object overlay.
    getObjectOverlayScene()->draw(painter);
    getToolOverlayScene()->draw(painter);
}

void View3dController::resizeView(const QSize& size)
{
    ViewController::resizeView(size);
    m_vekViewController->resizeGL(size);
}

void View3dController::onViewTransformationChanged()
{
    // One provider serves both overlay scenes, so object and tool items are placed by the same
    // mapping.
    const Overlay::TransformProvider provider =
        Overlay::SimpleTransformProvider::create(m_vekViewController->getTransformToView());
    getObjectOverlayScene()->setViewTransformProvider(provider);
    getToolOverlayScene()->setViewTransformProvider(provider);
    // A separate matrix from the one above: the overlay scenes get the controller's transform to
    // the view, the managers the camera's view transform, converted to double.
    const vek::Matrix<double> viewTransform(m_vekViewController->getVekView()->GetCamera()->GetViewTransform());
    m_overlayManager->setViewTransform(viewTransform);
    m_scenePresenterManager->setViewTransform(viewTransform);
}

} // namespace View3d
} // namespace ViewPanes
