#pragma once

#include "VekView3DExport.h"
#include "vek/gfx/Event.h"
#include "vek/gfx/ThreadAffineObject.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

namespace vek {
namespace view3d {

// What a 3D view looks through: an orientation, a pan, a zoom, a centre the scene turns about and a
// screen-space shift of the finished picture. The projection belongs to the view, which hands it back through
// SetProjectionTransform whenever the linear zoom or the viewing volume changes.
// Linear zoom L and exponential zoom E: L = 2^(E - 1), so one step of E doubles L.
// Threads: the thread that made the camera only; events are raised on it, synchronously.
class VEKVIEW3D_EXPORT ICamera : public ThreadAffineObject
{
public:
    using CameraEvent = EventBase<InvokableEventHandler<ICamera, void>>;

    ICamera();
    ~ICamera() override;

    CameraEvent& ViewTransformChangedEvent() { return m_viewTransformChanged; }
    CameraEvent& LinearZoomChangedEvent() { return m_linearZoomChanged; }
    void RaiseViewTransformChanged();
    void RaiseLinearZoomChanged();

    // The internal view transform after a translation that brings the centre to the origin.
    Matrix<float> GetViewTransform() const;
    // Raises nothing: whoever moves the centre asks for the redraw.
    void SetCenter(Point<float, 3> const& i_center);
    Point<float, 3> GetCenter() const { return m_center; }

    static float ZoomExponentialToLinear(float i_exponential);
    static float ZoomLinearToExponential(float i_linear);

    virtual void SetProjectionTransform(Matrix<float> i_projection);
    virtual float GetLinearZoom() const = 0;
    virtual void SetLinearZoom(float i_zoom) = 0;
    // The view transform without the centre translation.
    virtual Matrix<float> GetInternalViewTransform() const = 0;

private:
    Event<ICamera, void> m_viewTransformChanged;
    Event<ICamera, void> m_linearZoomChanged;
    Point<float, 3> m_center;
};

} // namespace view3d
} // namespace vek
