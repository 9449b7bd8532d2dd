/*
 * Converts mouse, wheel and angle input into transforms and zoom values for the camera. Pixel
 * input is scaled to normalised device coordinates (NDC), where the view spans -1 to 1 with y
 * upwards, and carried into world space through the inverses of the projection and camera
 * transforms. Those are read from the view anew in each operation, so a later step of a gesture
 * builds on what the earlier one left. Pan limits and the fitting to a rectangle both rest on the
 * bounds projected to NDC.
 */
#include "VekComponents/ViewManipulator.h"

#include "Logger/Log.h"
#include "VekComponents/Camera.h"
#include "vek/gfx/scenegraph/Node.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Matrix.h"
#include "vek/view3d/View3D.h"

#include <cmath>

namespace VekComponents {

namespace {

constexpr double manipulatorPi = 3.141592653589793;
constexpr double degreesToRadians = 0.017453292519943295;
constexpr double panMargin = 0.2;

struct OrientationAngles
{
    double horizontal;
    double vertical;
};

// The value of a PredefinedOrientation is the index here, so the entries must keep the order of
// the enum.
constexpr OrientationAngles orientationAngles[] = {
    {30, -60}, {-90, -90}, {90, -90}, {0, -90}, {180, -90}, {0, 0}, {0, 180},
};

vek::Rect<float, 3> toFloat(vek::Rect<double, 3> const& box)
{
    const auto& origin = box.GetOrigin();
    const auto& extent = box.GetExtent();
    return vek::Rect<float, 3>(vek::Point<float, 3>(float(origin[0]), float(origin[1]), float(origin[2])),
                               vek::Vector<float, 3>(float(extent[0]), float(extent[1]), float(extent[2])));
}

vek::Rect<double, 3> toDouble(vek::Rect<float, 3> const& box)
{
    const auto& origin = box.GetOrigin();
    const auto& extent = box.GetExtent();
    return vek::Rect<double, 3>(vek::Point<double, 3>(origin[0], origin[1], origin[2]),
                                vek::Vector<double, 3>(extent[0], extent[1], extent[2]));
}

} // namespace

// The view and the camera are held by reference, not owned: both must outlive the manipulator.
ViewManipulator::ViewManipulator(vek::view3d::View3D& view, Camera& camera, QObject* parent)
    : QObject(parent), m_view(view), m_camera(camera)
{
}

ViewManipulator::~ViewManipulator() = default;

vek::Rect<double, 3> ViewManipulator::getBoundsOnView() const
{
    const vek::Matrix<float> toView = m_view.GetProjectionTransform() * m_view.GetCamera()->GetViewTransform();
    vek::Rect<float, 3> box;
    // Bounds from setBounds win over those of the scene tree. With neither, the box stays as
    // constructed; callers test the result with IsEmpty.
    if (!m_bounds.IsEmpty())
        box = toFloat(m_bounds);
    else if (const auto sceneTree = m_view.GetSceneTree())
        box = sceneTree->GetBounds();
    box.Transform(toView);
    return toDouble(box);
}

// The edges are on a scale where the view runs from 0 to 2. With margin 0.2 and low 1.5, a delta
// of 0.5 would put the low edge at 2.0, past 1.8, so 0.3 is returned. With high 0.5, a delta of
// -0.6 becomes -0.3, which leaves the high edge at 0.2.
double ViewManipulator::limitPanningDelta(double delta, double low, double high, double margin)
{
    if (delta > 0 && delta + low > 2 - margin)
        return 2 - margin - low;
    if (delta < 0 && delta + high < margin)
        return margin - high;
    return delta;
}

void ViewManipulator::pan(double delta_x, double delta_y, bool is_limited)
{
    if (delta_x == 0 && delta_y == 0)
        return;
    // Empty bounds stop unlimited panning too.
    const vek::Rect<double, 3> bounds = getBoundsOnView();
    if (bounds.IsEmpty())
        return;
    const double width = m_view.GetWidth();
    const double height = m_view.GetHeight();
    // The view is 2 NDC units wide: 100 pixels in an 800 pixel view give 0.25. The y delta is
    // negated because pixels count downwards.
    double nx = delta_x / width * 2;
    double ny = -delta_y / height * 2;
    if (is_limited) {
        // 0.2 NDC units along the shorter side, the same pixel distance along the longer one.
        const double marginX = width > height ? panMargin * height / width : panMargin;
        // In a view of 800 by 400, marginX is 0.1 and marginY 0.2, which is 40 pixels either way.
        const double marginY = width > height ? panMargin : panMargin * width / height;
        const auto& origin = bounds.GetOrigin();
        const auto& extent = bounds.GetExtent();
        // Adding 1 moves the edges from -1..1 to the 0..2 scale of limitPanningDelta; the deltas
        // are differences and need no shift.
        nx = limitPanningDelta(nx, float(origin[0]) + 1, float(origin[0] + extent[0]) + 1, marginX);
        ny = limitPanningDelta(ny, float(origin[1]) + 1, float(origin[1] + extent[1]) + 1, marginY);
    }
    const vek::Matrix<double> inverseProjection = vek::Matrix<double>(m_view.GetProjectionTransform()).GetInverse();
    // One component is taken per axis and z is set to 0, so the shift stays in the view plane
    // until the inverse camera transform turns it into world space.
    const double scaleX = (inverseProjection * vek::Vector<double, 3>(1, 0, 0))[0];
    const double scaleY = (inverseProjection * vek::Vector<double, 3>(0, 1, 0))[1];
    const vek::Matrix<double> inverseView = vek::Matrix<double>(m_view.GetCamera()->GetViewTransform()).GetInverse();
    const vek::Vector<double, 3> translation = inverseView * vek::Vector<double, 3>(nx * scaleX, ny * scaleY, 0);
    m_camera.addTransform(vek::Matrix<double>::Translate(translation));
}

double ViewManipulator::getZoom() const
{
    return m_camera.getZoom();
}

void ViewManipulator::zoom(double zoom_factor)
{
    // Equal steps multiply the zoom by equal ratios: 1 doubles it, -1 halves it.
    m_camera.setZoom(std::pow(2.0, std::log2(m_camera.getZoom()) + zoom_factor));
}

// x and y are in NDC with y upwards; 2 spans the whole view.
void ViewManipulator::moveCameraByViewVector(double x, double y)
{
    // Moving the camera by the view-space image of an NDC vector moves the picture by that vector.
    const vek::Matrix<float> toWorld =
        m_view.GetCamera()->GetViewTransform().GetInverse() * m_view.GetProjectionTransform().GetInverse();
    const vek::Vector<float, 3> translation = toWorld * vek::Vector<float, 3>(float(x), float(y), 0.0f);
    m_camera.addTransform(vek::Matrix<double>::Translate(translation[0], translation[1], translation[2]));
}

void ViewManipulator::zoomByMouse(QPoint const& current, QPoint const& previous, QPoint const& anchor)
{
    const double width = m_view.GetWidth();
    const double height = m_view.GetHeight();
    const double anchorX = anchor.x() / width * 2 - 1;
    const double anchorY = anchor.y() / height * 2 - 1;
    // Brings the anchor to the view centre before the zoom changes. An anchor at pixel 600 of 800
    // has anchorX 0.5, so the picture moves by -0.5; anchorY is measured downwards, hence its
    // opposite sign.
    moveCameraByViewVector(-anchorX, anchorY);
    const auto limits = m_camera.getZoomLimits();
    // An upward drag over the full height asks for the whole range between the limits, a downward
    // one over half the height for minus half of it.
    m_camera.addZoom((limits.second - limits.first) * (previous.y() - current.y()) / height);
    // The projection carries the zoom, so both transforms are read again to bring the anchor point back.
    moveCameraByViewVector(anchorX, -anchorY);
}

// Here y stays positive downwards, unlike in pan. A difference of 200 pixels in an 800 pixel view
// gives 0.5.
std::pair<double, double> ViewManipulator::calculateDeltaPositionInViewRange(QPoint const& a, QPoint const& b) const
{
    return {(a.x() - b.x()) / double(m_view.GetWidth()) * 2, (a.y() - b.y()) / double(m_view.GetHeight()) * 2};
}

void ViewManipulator::zoomByWheel(int x, int y, QPoint const& angle_delta)
{
    const int delta = angle_delta.y();
    if (delta == 0)
        return;
    // At a limit the moves to the anchor and back would only cancel out, so the camera is left
    // alone.
    const auto limits = m_camera.getZoomLimits();
    if ((delta < 0 && m_camera.getZoom() == limits.first) || (delta > 0 && m_camera.getZoom() == limits.second))
        return;
    const double anchorX = x / double(m_view.GetWidth()) * 2 - 1;
    const double anchorY = y / double(m_view.GetHeight()) * 2 - 1;
    moveCameraByViewVector(-anchorX, anchorY);
    // Qt counts in eighths of a degree: 120 * 0.125 is 15 degrees, and 15 / 360 * 2 adds 1/12 to
    // the exponent. A full turn of the wheel multiplies the zoom by 4.
    m_camera.setZoom(std::pow(2.0, std::log2(m_camera.getZoom()) + delta * 0.125 / 360 * 2));
    moveCameraByViewVector(anchorX, -anchorY);
}

void ViewManipulator::rotateByMouse(QPoint const& current, QPoint const& previous)
{
    const vek::Matrix<double> inverseView = vek::Matrix<double>(m_view.GetCamera()->GetViewTransform()).GetInverse();
    // The view's x axis in world coordinates, so that a vertical drag tips the scene about the
    // screen's horizontal whatever the current orientation.
    const vek::Vector<double, 3> axis = vek::GetNormalized(inverseView * vek::Vector<double, 3>(1, 0, 0));
    const auto vertical = vek::Matrix<double>::Rotate(axis, (current.y() - previous.y()) / double(m_view.GetHeight()) *
                                                                2 * manipulatorPi);
    // Horizontal drags turn about the world's z axis; half the view's width gives half a turn.
    const auto horizontal = vek::Matrix<double>::Rotate(
        vek::Vector<double, 3>(0, 0, 1), (current.x() - previous.x()) / double(m_view.GetWidth()) * 2 * manipulatorPi);
    // In this product the turn about z acts on a point first. The axis of the other turn was taken
    // from the camera before either was applied.
    m_camera.addTransform(vertical * horizontal);
}

// Composed as in rotateByMouse and relative to the current camera: a second call turns further.
void ViewManipulator::rotate(double horizontal_angle, double vertical_angle)
{
    const vek::Matrix<double> inverseView = vek::Matrix<double>(m_view.GetCamera()->GetViewTransform()).GetInverse();
    const vek::Vector<double, 3> axis = vek::GetNormalized(inverseView * vek::Vector<double, 3>(1, 0, 0));
    const auto vertical = vek::Matrix<double>::Rotate(axis, vertical_angle * degreesToRadians);
    const auto horizontal =
        vek::Matrix<double>::Rotate(vek::Vector<double, 3>(0, 0, 1), horizontal_angle * degreesToRadians);
    m_camera.addTransform(vertical * horizontal);
}

void ViewManipulator::transformToFrame(vek::Frame<double> const& frame)
{
    // The origin is zero, so only the frame's directions count, not its position. The matrix takes
    // x, y and z to the frame's axes; its inverse takes those axes back to x, y and z.
    const vek::Matrix<double> axes(vek::Point<double, 3>(0, 0, 0), frame.GetRight(), frame.GetUp(), frame.GetNormal());
    m_camera.setTransform(axes.GetInverse());
    m_camera.setZoom(1.5);
}

// Only the camera is touched, so stepping through the predefined orientations goes on from the
// last one applied.
void ViewManipulator::resetNavigation()
{
    m_camera.setTransform(vek::Matrix<double>());
    m_camera.setZoom(1.0);
}

void ViewManipulator::applyPredefinedOrientation(PredefinedOrientation orientation, QRect const& rect)
{
    // Keeps the index within the table, whose last entry is Bottom.
    if (orientation < Overview || orientation >= NoOrientation)
        LOGGER_FATAL_ABORT("ViewManipulator", "trying to apply undefined orientation");
    // rotate adds to the current transform, so the camera must be reset first for the table's
    // angles to be absolute.
    m_camera.setTransform(vek::Matrix<double>());
    m_camera.setZoom(1.0);
    rotate(orientationAngles[orientation].horizontal, orientationAngles[orientation].vertical);
    m_camera.setZoom(1.5);
    // Stored ahead of the early returns, so the orientation is remembered even when nothing is
    // centred.
    m_predefinedOrientation = orientation;

    if (rect.isNull())
        return;
    // Must be read after the rotation and the zoom, since the projected centre depends on both.
    const vek::Rect<double, 3> bounds = getBoundsOnView();
    if (bounds.IsEmpty())
        return;
    const double centreX = bounds.GetOrigin()[0] + bounds.GetExtent()[0] / 2;
    const double centreY = bounds.GetOrigin()[1] + bounds.GetExtent()[1] / 2;
    const float width = m_view.GetWidth();
    const float height = m_view.GetHeight();
    // The rectangle's centre in NDC. In a view of 800 by 600, left 400 and width 400 give rectX
    // 0.5; top 0 and height 300 give rectY 0.5, the upper half.
    const float rectX = (2.0f * rect.left() + rect.width() - width) / width;
    const float rectY = (height - 2.0f * rect.top() - rect.height()) / height;
    moveCameraByViewVector(rectX - centreX, rectY - centreY);
}

ViewManipulator::PredefinedOrientation ViewManipulator::getPredefinedOrientation() const
{
    return m_predefinedOrientation;
}

// Bottom and NoOrientation both lead to Overview.
ViewManipulator::PredefinedOrientation ViewManipulator::getNextPredefinedOrientation() const
{
    return m_predefinedOrientation < Bottom ? PredefinedOrientation(m_predefinedOrientation + 1) : Overview;
}

ViewManipulator::PredefinedOrientation ViewManipulator::getPreviousPredefinedOrientation() const
{
    // From NoOrientation this gives Bottom as well.
    return m_predefinedOrientation <= Overview ? Bottom : PredefinedOrientation(m_predefinedOrientation - 1);
}

QPoint ViewManipulator::getSceneCenterPosition() const
{
    const vek::Rect<double, 3> bounds = getBoundsOnView();
    if (bounds.IsEmpty())
        return QPoint(0, 0);
    const double width = m_view.GetWidth();
    const double height = m_view.GetHeight();
    // An NDC centre of (0.25, 0.5) in a view of 800 by 600 gives (100, -150); fractions of a pixel
    // are cut off towards zero.
    return QPoint(static_cast<int>((bounds.GetOrigin()[0] + bounds.GetExtent()[0] / 2) * width / 2),
                  static_cast<int>(-(bounds.GetOrigin()[1] + bounds.GetExtent()[1] / 2) * height / 2));
}

// World coordinates, as getBoundsOnView projects them. The camera does not move; the next
// operation that needs bounds picks them up.
void ViewManipulator::setBounds(vek::Rect<double, 3> bounds)
{
    m_bounds = bounds;
}

} // namespace VekComponents
