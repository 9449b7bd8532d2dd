/*
 * Shows the panoramic picture as a textured quad in an offscreen 3D scene, together with implants,
 * abutments, nerves and restorative spaces straightened along the curve. The quad is made at the
 * first draw after a slice change and stands behind the meshes in y. Whenever the scene or the
 * view changes, the offscreen camera is zoomed and panned until the quad fills the rectangle the
 * 2D manipulator gives, and the overlay scenes receive the same transform, which keeps them
 * aligned with the picture. The slice frame, with x along the straightened curve and z up, is the
 * shared state behind the quad, the camera and the indicators.
 */
#include "ViewPanes/View2d/PanoramicViewController.h"

#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"
#include "VekComponents/Camera.h"
#include "VekComponents/ImageSource.h"
#include "VekComponents/MeshGenerators.h"
#include "VekComponents/RenderContext.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "VekComponents/ViewController.h"
#include "VekComponents/ViewManipulator.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View2d/PanoramicFixationScrewPresenter.h"
#include "ViewPanes/View2d/SliceViewData.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/View3d/PanoramicScene3dSurfacePresenter.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/ViewWidget.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/view3d/FullSceneViewingVolumeController.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/View3D.h"

#include <QCoreApplication>
#include <QPainter>

#include <exception>

namespace ViewPanes {
namespace View2d {

namespace {

using PointD = vek::Point<double, 3>;
using VectorD = vek::Vector<double, 3>;

// Entered from Qt: the straightened meshes of a curve the engine cannot follow throw where they are first used.
template <class Work> bool runGuarded(const char* what, Work&& work)
{
    // Returns false when the work threw, so that the caller can fall back. Only exceptions derived
    // from std::exception are caught, and steps the work had already taken are not undone.
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        LOGGER_ERROR("PanoramicViewController", what << ": " << error.what());
        return false;
    }
}

template <class T> const char* panoramicClassOf()
{
    return T::staticMetaObject.className();
}

// Adds up the boxes of the root's direct children, each moved into the root's space by its own
// transform. The result stays empty when the left-out node is the sole child or there are none.
vek::Rect<float, 3> boundsWithout(const vek::scenegraph::Subtree& root, const vek::scenegraph::Node* left_out)
{
    vek::Rect<float, 3> bounds;
    for (const std::shared_ptr<vek::scenegraph::Node>& child : root) {
        if (child.get() == left_out)
            continue;
        vek::Rect<float, 3> box = child->GetBounds();
        box.Transform(child->GetTransform());
        bounds += box;
    }
    return bounds;
}

} // namespace

std::unique_ptr<PanoramicViewController> PanoramicViewController::create()
{
    // Called from the shell's slots: nothing may escape.
    try {
        const std::optional<SliceViewData> data = SliceViewData::find(true);
        // No data is an ordinary case and is not logged, unlike the exceptions caught below.
        if (!data)
            return nullptr;
        auto controller = std::make_unique<PanoramicViewController>(*data->curve);
        // The slice set is given after construction, so the constructor must work without one; the
        // frame is computed when the current slice changes.
        controller->setSliceSet(VekComponents::SliceSetFactory::createPanoramicXray(
            data->imageBlock, data->origin, data->positionOffset, data->curve->GetPolyline()));
        controller->setOrientationIndicatorsText(QCoreApplication::translate("ViewPanes::View2d::View2dController", "R",
                                                                             "orientation: the patient's right side"),
                                                 QCoreApplication::translate("ViewPanes::View2d::View2dController", "L",
                                                                             "orientation: the patient's left side"));
        return controller;
    } catch (const std::exception& error) {
        LOGGER_ERROR("PanoramicViewController", "cannot create the view: " << error.what());
        return nullptr;
    }
}

// The slice frame starts as a unit square in the plane of x and z, which keeps its width and
// height non-zero until calculateSliceFrame has real slices to measure.
PanoramicViewController::PanoramicViewController(const vek::PolylineCurveLength<double>& curve)
    : View2dController(vantorel::SliceSetType::PanoramicXray),
      m_offscreenView(std::make_unique<VekComponents::ViewController>()),
      m_scenePresenterManager(std::make_unique<View3d::Scene3dPresenterManager>(*m_offscreenView)),
      m_sliceFrame(PointD(0, 0, 0), VectorD(1, 0, 0), VectorD(0, 0, 1), 1.0, 1.0)
{
    const std::shared_ptr<vek::scenegraph::Subtree> root = m_scenePresenterManager->getSceneTreeRoot();
    // Copied into several factories that outlive this constructor, hence the curve by value and
    // the root by shared pointer.
    const auto straightened =
        [curve,
         root](std::shared_ptr<Model::Dom::Surface> surface) -> std::unique_ptr<View3d::Scene3dSurfacePresenter> {
        return View3d::PanoramicScene3dSurfacePresenter::create(std::move(surface), curve, root);
    };
    m_scenePresenterManager->registerSurfacePresenterFactory(
        panoramicClassOf<Model::Dom::RestorativeSpace>(),
        [straightened](
            std::shared_ptr<Model::Dom::Surface> surface) -> std::unique_ptr<View3d::Scene3dSurfacePresenter> {
            const std::shared_ptr<Model::Dom::Screw> screw =
                std::static_pointer_cast<Model::Dom::RestorativeSpace>(surface)->getScrew();
            // Fixation screws appear as icons in this view, so their restorative space gets no
            // mesh. A restorative space without a screw is still straightened.
            if (screw && screw->getClassName() == panoramicClassOf<Model::Dom::FixationScrew>())
                return nullptr;
            return straightened(std::move(surface));
        });
    m_scenePresenterManager->registerSurfacePresenterFactory(panoramicClassOf<Model::Dom::Abutment>(), straightened);
    m_scenePresenterManager->registerSurfacePresenterFactory(panoramicClassOf<Model::Dom::Implant>(), straightened);
    m_scenePresenterManager->registerSurfacePresenterFactory(panoramicClassOf<Model::Dom::Nerve>(), straightened);

    // Fixation screws are too thin to outline here: they show as icons.
    getOverlayManager()->registerPresenterFactory(
        panoramicClassOf<Model::Dom::FixationScrew>(),
        [curve](std::shared_ptr<Model::Dom::Object> object) -> Overlay::ObjectOverlayItem* {
            auto* presenter =
                new PanoramicFixationScrewPresenter(std::static_pointer_cast<Model::Dom::FixationScrew>(object), curve);
            // The same priority the implant family has in the slice views.
            presenter->setPriority(Overlay::OverlayItem::Medium);
            return presenter;
        },
        true);

    // Has to follow the registrations above, as the items are made by the factories known at this
    // moment.
    m_scenePresenterManager->reloadItems();

    vek::view3d::View3D& view = *m_offscreenView->getVekView();
    view.SetBackground(vek::Color(0.0f, 0.0f, 0.0f, 1.0f));
    view.SetViewingVolumeController(vek::view3d::FullSceneViewingVolumeController::Create(false));
    VekComponents::ViewManipulator& manipulator = *m_offscreenView->getViewManipulator();
    // Resetting first makes the rotation below start from a known orientation.
    manipulator.resetNavigation();
    // The camera looks at the plane of x and z, where the picture lies.
    manipulator.rotate(0, -90);
    m_offscreenView->updateView();
    // The unpanned, unzoomed starting point to which updateView3dTransform returns each time.
    // Without it the pans of successive updates would add up.
    m_cameraTransform = m_offscreenView->getCamera()->getTransform();

    connect(this, &View2dController::currentSliceChanged, this, &PanoramicViewController::onCurrentSliceChanged);
    connect(m_scenePresenterManager.get(), &View3d::Scene3dPresenterManager::sceneUpdated, this,
            &PanoramicViewController::onScene3dUpdated);
}

PanoramicViewController::~PanoramicViewController()
{
    // Gives the offscreen view an empty scene before the members are destroyed, so that it does
    // not hold on to the presenters' nodes during teardown.
    m_offscreenView->getVekView()->SetSceneTree(vek::scenegraph::Subtree::Create());
}

// What the base controller finds wins; the 3D scene is asked only when that finds nothing. Null
// means that neither has an object at the point.
std::shared_ptr<Model::Dom::Object> PanoramicViewController::pick(const QPoint& point) const
{
    if (std::shared_ptr<Model::Dom::Object> object = ViewController::pick(point))
        return object;
    if (View3d::Scene3dSurfacePresenter* presenter = m_scenePresenterManager->pick(point, nullptr))
        return presenter->getSurface();
    return nullptr;
}

// The scene is attached before the base class connects, because connecting already selects a slice
// and places the scene. The viewing volume controller gets the same root as the view, since it
// fits the volume to the scene it is given. If attaching fails, the error is logged and the pane
// is still connected.
void PanoramicViewController::connectView()
{
    runGuarded("cannot show the panoramic scene", [this]() {
        const std::shared_ptr<vek::scenegraph::Subtree> root = m_scenePresenterManager->getSceneTreeRoot();
        vek::view3d::View3D& view = *m_offscreenView->getVekView();
        view.GetViewingVolumeController()->SetSceneTree(root);
        view.SetSceneTree(root);
    });
    View2dController::connectView();
}

// Undoes connectView in reverse: the base class lets go first, then the scene is detached. The
// view receives an empty tree, the viewing volume controller none.
void PanoramicViewController::disconnectView()
{
    ViewController::disconnectView();
    vek::view3d::View3D& view = *m_offscreenView->getVekView();
    view.GetViewingVolumeController()->SetSceneTree(nullptr);
    view.SetSceneTree(vek::scenegraph::Subtree::Create());
}

void PanoramicViewController::paintView(QPainter& painter)
{
    runGuarded("cannot paint the panoramic pane", [this, &painter]() { View2dController::paintView(painter); });
}

void PanoramicViewController::resizeView(const QSize& size)
{
    // The offscreen view goes first, because updateView3dTransform reads its size and would
    // otherwise fit the picture to the old one.
    m_offscreenView->resizeGL(size);
    View2dController::resizeView(size);
}

// Builds the quad on demand, so several slice or document changes before a paint cost one rebuild.
// When building or painting throws, the pane is filled with black instead of keeping whatever was
// drawn before.
void PanoramicViewController::drawSlice(QPainter& painter)
{
    const bool drawn = runGuarded("cannot draw the panoramic scene", [this, &painter]() {
        if (!m_sliceNode)
            createSliceNode();
        m_offscreenView->paintView(painter);
    });
    if (!drawn)
        painter.fillRect(QRect(QPoint(0, 0), getViewWidget()->size()), Qt::black);
}

// The rectangle passed in is ignored, and the picture's place is computed from the slice frame
// through the offscreen camera. With the origin at z = 10, a width of 120 and a height of 50, the
// top left corner is at z = 60 and the mapped vector is (120, 0, -50). The height is negated
// because view y runs downwards while z runs up, so at 4 pixels per unit the rectangle measures
// 480 by 200.
void PanoramicViewController::drawIndicators(QPainter& painter, const QRectF&)
{
    const vek::Matrix<double> toView = m_offscreenView->getTransformToView();
    const PointD topLeft = toView * (m_sliceFrame.GetOrigin() + m_sliceFrame.GetHeight() * m_sliceFrame.GetUp());
    const VectorD size = toView * VectorD(m_sliceFrame.GetWidth(), 0.0, -m_sliceFrame.GetHeight());
    View2dController::drawIndicators(painter, QRectF(topLeft[0], topLeft[1], size[0], size[1]));
}

void PanoramicViewController::setDefaultSlice()
{
    // The whole panoramic picture is treated as one slice, at index 0.
    setCurrentSlice(0);
}

void PanoramicViewController::updateViewTransform()
{
    runGuarded("cannot place the panoramic scene", [this]() { updateView3dTransform(); });
    // Done even when placing failed, so that the next paint does not reuse an outdated buffer.
    invalidateDrawBuffer();
}

void PanoramicViewController::updateBrightnessContrast()
{
    View2dController::updateBrightnessContrast();
    // The base class goes first, so that the picture read here already has the new brightness and
    // contrast.
    updateSliceNodeTexture();
}

// The quad's size and texture belong to the old slice, so it is dropped and drawSlice makes a new
// one. It is detached from its parent before the pointer is reset, because the scene tree also
// holds it and would go on drawing it.
void PanoramicViewController::onCurrentSliceChanged()
{
    calculateSliceFrame();
    if (m_sliceNode) {
        m_sliceNode->SetParent(nullptr);
        m_sliceNode.reset();
    }
}

// New or moved meshes can change the depth the picture needs. The quad is therefore moved first
// and the camera fitted afterwards, as the fit reads the y that the move stores in the slice
// frame.
void PanoramicViewController::onScene3dUpdated()
{
    runGuarded("cannot follow the panoramic scene", [this]() { updateSliceNodeTransform(); });
    updateViewTransform();
    update();
}

// The quad is built at the origin and put in place by its node transform alone, so a change of
// depth needs no new mesh or texture mapping. For a picture 200 wide and 100 high, the point 50
// along and 25 up samples the texture at (0.25, 0.75); v is flipped because image rows run from
// the top down.
void PanoramicViewController::createSliceNode()
{
    const double width = m_sliceFrame.GetWidth();
    const double height = m_sliceFrame.GetHeight();
    const vek::Frame<double> atOrigin(PointD(0, 0, 0), m_sliceFrame.GetRight(), m_sliceFrame.GetUp(), width, height);
    const std::shared_ptr<vek::FaceVertexMesh> quad = VekComponents::generateQuad(atOrigin);
    const auto source =
        vek::TriangleSourceFVMesh::Create(quad, vek::CreateRenderData(vek::CalculateFlatNormals(*quad)));

    // Kept as a member so that updateSliceNodeTexture can find this same texture again and reload
    // it.
    m_textureReference =
        vek::Texture2DReferenceBase<true>(std::make_shared<VekComponents::ImageSource>(getDrawableSliceImage()), false);
    // A point u along the frame and v up it samples the picture at (u / width, 1 - v / height).
    const vek::Matrix<double> modelToTexture =
        vek::Matrix<double>::Translate(0.0, 1.0, 0.0) * vek::Matrix<double>::Scale(1.0 / width, -1.0 / height, 1.0) *
        vek::Matrix<double>(atOrigin.GetOrigin(), atOrigin.GetRight(), atOrigin.GetUp(), atOrigin.GetNormal())
            .GetInverse();
    const std::shared_ptr<vek::TexturedMaterialDescription> material = vek::TexturedMaterialDescription::Create();
    material->SetTexture(m_textureReference);
    material->SetModelToTextureTransform(vek::Matrix<float>(modelToTexture));

    m_sliceNode = vek::scenegraph::Geometry::Create(source, nullptr);
    m_sliceNode->SetMaterialDescription(material);
    // The node must be in the tree before it is placed, and placed before the camera is fitted:
    // the second call reads the depth that the first one stores.
    m_sliceNode->SetParent(m_scenePresenterManager->getSceneTreeRoot());
    updateSliceNodeTransform();
    updateViewTransform();
}

// Before the first quad there is no texture to refresh, and createSliceNode will fetch the current
// picture itself. Otherwise the existing texture is reloaded in place, which leaves the quad and
// its material untouched.
void PanoramicViewController::updateSliceNodeTexture()
{
    if (m_textureReference.IsEmpty())
        return;
    const auto source = std::make_shared<VekComponents::ImageSource>(getDrawableSliceImage());
    VekComponents::RenderContext& context = *m_offscreenView->getRenderContext();
    // Loading a texture needs the current graphics context. The load is guarded so that the
    // release below is reached even when it throws.
    context.bind();
    runGuarded("cannot load the panoramic picture", [this, &context, &source]() {
        // Looks the texture up by the reference the material holds, so the new pixels reach the
        // quad without a change to the material.
        const std::shared_ptr<vek::Texture2D> texture =
            context.getVekRenderContext()->GetResources()->Get2DTextures().FindOrCreate(m_textureReference);
        texture->Load(*source, false);
    });
    context.release();
    m_offscreenView->updateView();
}

void PanoramicViewController::updateView3dTransform()
{
    // Connecting chooses the slice before the first resize: no transform maps onto a view without area yet, and
    // the resize places the scene.
    const QRectF target = getViewManipulator()->getViewSliceRect();
    const vek::view3d::View3D& view = *m_offscreenView->getVekView();
    if (view.GetWidth() <= 0 || view.GetHeight() <= 0 || target.isEmpty())
        return;

    VekComponents::Camera& camera = *m_offscreenView->getCamera();
    // Back to the saved camera at zoom 1, so that the extent measured next does not depend on the
    // previous fit.
    camera.setTransform(m_cameraTransform);
    camera.setZoom(1.0);

    const double width = m_sliceFrame.GetWidth();
    const double height = m_sliceFrame.GetHeight();
    const VectorD extent = m_offscreenView->getTransformToView() * VectorD(width, 0.0, -height);
    // The zoom is the ratio of wanted to measured width: a frame 300 pixels wide at zoom 1 and a
    // target of 600 give a zoom of 2. A zero extent would divide by zero, so the zoom then stays
    // at 1.
    if (extent[0] != 0.0)
        camera.setZoom(target.width() / extent[0]);

    const PointD& origin = m_sliceFrame.GetOrigin();
    const VectorD& up = m_sliceFrame.GetUp();
    // The transform is fetched again because the zoom has just changed it. The pan then moves the
    // frame's top left corner, in view pixels, onto that of the target.
    const PointD topLeft =
        m_offscreenView->getTransformToView() * PointD(0.0, origin[1] + height * up[1], origin[2] + height * up[2]);
    m_offscreenView->getViewManipulator()->pan(target.x() - topLeft[0], target.y() - topLeft[1], false);

    // Taken after the pan, so that the scene presenters and both overlay scenes work with the
    // final camera.
    m_scenePresenterManager->setViewTransform(
        vek::Matrix<double>(m_offscreenView->getVekView()->GetCamera()->GetViewTransform()));
    const Overlay::TransformProvider provider =
        Overlay::SimpleTransformProvider::create(m_offscreenView->getTransformToView());
    getObjectOverlayScene()->setViewTransformProvider(provider);
    getToolOverlayScene()->setViewTransformProvider(provider);
}

// Lays the slice's frames end to end into one flat frame: widths of 40, 60 and 25 give 125. Height
// and z origin are taken from the first frame. Without slices or frames the previous slice frame
// is kept. The y origin is set to 0 here and gets its real value when the quad is placed.
void PanoramicViewController::calculateSliceFrame()
{
    VekComponents::SliceSet* sliceSet = getSliceSet();
    if (!sliceSet || sliceSet->getCount() == 0)
        return;
    const std::vector<vek::Frame<double>>& frames = sliceSet->getFrames(getCurrentSlice());
    if (frames.empty())
        return;
    double width = 0.0;
    for (const vek::Frame<double>& frame : frames)
        width += frame.GetWidth();
    m_sliceFrame = vek::Frame<double>(PointD(0.0, 0.0, frames.front().GetOrigin()[2]), VectorD(1, 0, 0),
                                      VectorD(0, 0, 1), width, frames.front().GetHeight());
}

void PanoramicViewController::updateSliceNodeTransform()
{
    if (!m_sliceNode)
        return;
    // The picture itself is left out, or each update would push it one further back.
    const vek::Rect<float, 3> bounds = boundsWithout(*m_scenePresenterManager->getSceneTreeRoot(), m_sliceNode.get());
    // One unit beyond the far y side of the meshes, so that the picture never covers them: bounds
    // that start at y = -5 and extend over 12 put it at 8. With no meshes it stands at 1.
    const double y = bounds.IsEmpty() ? 1.0 : double(bounds.GetOrigin()[1]) + double(bounds.GetExtent()[1]) + 1.0;
    const PointD& origin = m_sliceFrame.GetOrigin();
    // Nothing to do when both the frame and the node are already at this place. Both are checked,
    // because a new quad starts without the transform even if the frame has the right y.
    if (origin[0] == 0.0 && origin[1] == y &&
        m_sliceNode->GetTransform() == vek::Matrix<float>::Translate(0, float(y), float(origin[2])))
        return;
    // The frame takes the same y as the node, since the camera fit and the indicators compute the
    // picture's place from the frame and not from the node.
    m_sliceFrame = vek::Frame<double>(PointD(0.0, y, origin[2]), m_sliceFrame.GetRight(), m_sliceFrame.GetUp(),
                                      m_sliceFrame.GetWidth(), m_sliceFrame.GetHeight());
    m_sliceNode->SetTransform(vek::Matrix<float>::Translate(0.0f, float(y), float(origin[2])));
}

} // namespace View2d
} // namespace ViewPanes
