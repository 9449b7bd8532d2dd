#pragma once

#include "VekComponentsExport.h"
#include "vek/math3d/Rect.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <utility>

namespace vek {
template <typename T> class Frame;
namespace view3d {
class View3D;
}
} // namespace vek

namespace VekComponents {

class Camera;

// Turns user gestures into changes of an offscreen view's camera: panning by pixel deltas (optionally keeping a
// strip of the scene in view), zooming on a base-2 scale about an anchor, rotating by drags or angles, looking
// along a slice frame, and seven predefined orientations to step through. It changes only the camera; the view
// follows through the camera's events. Operations that use the bounds do nothing while they are empty.
//
// Threads: the UI thread.
class VEKCOMPONENTS_EXPORT ViewManipulator : public QObject
{
    Q_OBJECT

public:
    // Horizontal and vertical angles applied to the reset camera: 0 (30, -60), 1 (-90, -90), 2 (90, -90),
    // 3 (0, -90), 4 (180, -90), 5 (0, 0), 6 (0, 180). NoOrientation: none applied yet.
    enum PredefinedOrientation
    {
        Overview = 0,
        Right = 1,
        Left = 2,
        Front = 3,
        Back = 4,
        Top = 5,
        Bottom = 6,
        NoOrientation = 7,
    };
    Q_ENUM(PredefinedOrientation)

    ViewManipulator(vek::view3d::View3D& view, Camera& camera, QObject* parent);
    ~ViewManipulator() override;

    // Pixel deltas, x to the right and y downwards.
    Q_INVOKABLE void pan(double delta_x, double delta_y, bool is_limited = true);
    // The bounds in normalised device coordinates.
    vek::Rect<double, 3> getBoundsOnView() const;
    // Keeps the box's near edge from passing the margin line at the far border.
    static double limitPanningDelta(double delta, double low, double high, double margin);

    Q_INVOKABLE double getZoom() const;
    // zoom = 2^(log2(zoom) + zoom_factor), clamped.
    Q_INVOKABLE void zoom(double zoom_factor);
    void zoomByMouse(QPoint const& current, QPoint const& previous, QPoint const& anchor);
    std::pair<double, double> calculateDeltaPositionInViewRange(QPoint const& a, QPoint const& b) const;
    // Wheel angle delta as Qt reports it: one notch of 120 multiplies the zoom by 2^(1/12) about (x, y).
    void zoomByWheel(int x, int y, QPoint const& angle_delta);

    void rotateByMouse(QPoint const& current, QPoint const& previous);
    // Degrees.
    Q_INVOKABLE void rotate(double horizontal_angle, double vertical_angle);
    // Looks along the frame: its right, up and normal become the view's x, y and z; zoom 1.5.
    void transformToFrame(vek::Frame<double> const& frame);
    // Identity transform, zoom 1; the remembered orientation stays.
    Q_INVOKABLE void resetNavigation();

    // Orients and zooms 1.5, then moves the bounds' centre onto the rectangle's centre unless the rectangle is
    // null. NoOrientation or above is fatal.
    void applyPredefinedOrientation(PredefinedOrientation orientation, QRect const& rect);
    PredefinedOrientation getPredefinedOrientation() const;
    PredefinedOrientation getNextPredefinedOrientation() const;
    PredefinedOrientation getPreviousPredefinedOrientation() const;

    // The offset of the bounds' centre from the view centre in pixels, y downwards; (0, 0) for empty bounds.
    QPoint getSceneCenterPosition() const;
    // Used for fitting and pan limits instead of the scene tree's bounds while not empty.
    void setBounds(vek::Rect<double, 3> bounds);

private:
    void moveCameraByViewVector(double x, double y);

    vek::view3d::View3D& m_view;
    Camera& m_camera;
    PredefinedOrientation m_predefinedOrientation = NoOrientation;
    vek::Rect<double, 3> m_bounds;
};

} // namespace VekComponents
