/*
 * Shows the current slice of a tracked 2D view as a translucent quad in the 3D scene while the
 * mouse is over that view. Tracking builds the plane, then connects to the view's slice changes,
 * which rebuild it, and to its widget's enter and leave signals, which attach or detach it.
 * Whether the plane is shown is not stored anywhere: it is shown exactly when its node has a
 * parent.
 */
#include "ViewPanes/View3d/ReferencePlanePresenter.h"

#include "Logger/Log.h"
#include "VekComponents/MeshGenerators.h"
#include "VekComponents/SliceSet.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/ViewWidget.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/math3d/Frame.h"

namespace ViewPanes {
namespace View3d {

namespace {

const vek::Color& axialPlaneColor()
{
    static const vek::Color color(1.0f, 0.0f, 0.0f, 1.0f);
    return color;
}

const vek::Color& crossSectionalPlaneColor()
{
    static const vek::Color color(0.0f, 0.0f, 1.0f, 1.0f);
    return color;
}

// Used as opacity and as output scale alike, so the colour is weighted by the opacity: 1.0 becomes
// 0.25.
constexpr float referencePlaneOpacity = 0.25f;

} // namespace

ReferencePlanePresenter::ReferencePlanePresenter(std::shared_ptr<vek::scenegraph::Subtree> sceneRoot)
    : m_sceneRoot(std::move(sceneRoot))
{
}

ReferencePlanePresenter::~ReferencePlanePresenter()
{
    clearConnections();
}

// The overload chooses the colour: red for axial views, blue for cross-sectional ones. The former
// view is let go first, so one view at most is tracked.
void ReferencePlanePresenter::startTrackingView(View2d::AxialViewController* view)
{
    stopTrackingView();
    setView2dController(view, axialPlaneColor());
}

void ReferencePlanePresenter::startTrackingView(View2d::CrossSectionalViewController* view)
{
    stopTrackingView();
    setView2dController(view, crossSectionalPlaneColor());
}

void ReferencePlanePresenter::stopTrackingView()
{
    clearConnections();
    if (m_planeNode)
        m_planeNode->SetParent(nullptr);
}

// Safe to repeat, and a handle whose sender is already gone does no harm: disconnect() then just
// returns false.
void ReferencePlanePresenter::clearConnections()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
}

void ReferencePlanePresenter::setView2dController(View2d::View2dController* view, const vek::Color& color)
{
    if (!view)
        LOGGER_FATAL_ABORT("ReferencePlanePresenter", "view controller is null!");
    updateReferencePlane(view, color);
    clearConnections();
    // The lambda may hold the raw view pointer because the view is also the sender: the connection
    // ends with it.
    m_connections.push_back(connect(view, &View2d::View2dController::currentSliceChanged, this,
                                    [this, view, color]() { updateReferencePlane(view, color); }));
    ViewWidget* widget = view->getViewWidget();
    m_connections.push_back(
        connect(widget, &ViewWidget::mouseEnter, this, [this]() { setReferencePlaneVisible(true); }));
    m_connections.push_back(
        connect(widget, &ViewWidget::mouseLeave, this, [this]() { setReferencePlaneVisible(false); }));
}

void ReferencePlanePresenter::updateReferencePlane(View2d::View2dController* view, const vek::Color& color)
{
    const std::vector<vek::Frame<double>>& frames = view->getSliceSet()->getFrames(view->getCurrentSlice());
    // The plane is a single flat quad, so a slice made of several frames, or of none, cannot be
    // shown.
    if (frames.size() != 1)
        LOGGER_FATAL_ABORT("ReferencePlanePresenter", "single frame is expected");

    m_quadMesh = VekComponents::generateQuad(frames.front());
    m_renderSource =
        vek::TriangleSourceFVMesh::Create(m_quadMesh, vek::CreateRenderData(vek::CalculateFlatNormals(*m_quadMesh)));
    // Take the old node out of the scene before its pointer is overwritten below.
    if (m_planeNode)
        m_planeNode->SetParent(nullptr);
    m_planeNode = vek::scenegraph::Geometry::Create(m_renderSource, nullptr);

    const std::shared_ptr<vek::PhongMaterialDescription> material = vek::PhongMaterialDescription::Create();
    material->SetSmoothness(0.0f);
    material->SetOpacity(referencePlaneOpacity);
    material->SetOutputScale(referencePlaneOpacity);
    // Only the ambient part has a colour; with black diffuse and specular the plane is tinted
    // evenly, whatever its angle to the light.
    material->SetAmbientColor(color);
    material->SetDiffuseColor(vek::Color(0.0f, 0.0f, 0.0f, 1.0f));
    material->SetSpecularColor(vek::Color(0.0f, 0.0f, 0.0f, 1.0f));
    m_planeNode->SetMaterialDescription(material);
    // The same material on both sides keeps the plane visible from behind.
    m_planeNode->SetBackfaceMaterialDescription(material);

    // If the mouse is already inside the widget, no new enter signal will come, so the fresh node
    // is attached here.
    const ViewWidget* widget = view->getViewWidget();
    if (widget && widget->testAttribute(Qt::WA_UnderMouse))
        m_planeNode->SetParent(m_sceneRoot);
    emit referencePlaneUpdated();
}

// Does nothing before the first plane exists, and signals only when the visibility really changes.
void ReferencePlanePresenter::setReferencePlaneVisible(bool visible)
{
    if (!m_planeNode)
        return;
    const bool shown = m_planeNode->GetParent() != nullptr;
    if (visible == shown)
        return;
    m_planeNode->SetParent(visible ? m_sceneRoot : nullptr);
    emit referencePlaneUpdated();
}

} // namespace View3d
} // namespace ViewPanes
