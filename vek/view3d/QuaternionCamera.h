#pragma once

#include "VekView3DExport.h"
#include "vek/math3d/Quaternionf.h"
#include "vek/view3d/CameraClamper.h"
#include "vek/view3d/ICamera.h"

#include <memory>

namespace vek {

class QuaternionViewTransformationStrategy;

namespace view3d {

// A camera with a free orientation. Its pans read and write NDC units through a pan scale taken from the
// projection, so its clamper's pan ranges are NDC ranges; its rotation ranges are never applied.
// Threads: as ICamera.
class VEKVIEW3D_EXPORT QuaternionCamera : public ICamera
{
public:
    QuaternionCamera();
    ~QuaternionCamera() override;
    QuaternionCamera(QuaternionCamera const&) = delete;
    QuaternionCamera& operator=(QuaternionCamera const&) = delete;

    static float ZoomExponentialToLinear(float i_exponential)
    {
        return ICamera::ZoomExponentialToLinear(i_exponential);
    }
    static float ZoomLinearToExponential(float i_linear) { return ICamera::ZoomLinearToExponential(i_linear); }

    // About the view's own axes.
    void RotateViewX(float i_angle);
    void RotateViewY(float i_angle);
    void RotateViewZ(float i_angle);
    void Rotate(Vector<float, 3> const& i_axis, float i_angle);
    void SetOrientation(Quaternionf const& i_orientation);
    Quaternionf GetOrientation() const;

    void Zoom(float i_delta, float i_x, float i_y);
    void ZoomLinear(float i_delta, float i_x, float i_y);
    float GetExponentialZoom() const;
    void SetExponentialZoom(float i_zoom);
    float GetLinearZoom() const override;
    void SetLinearZoom(float i_zoom) override;

    void PanX(float i_ndc);
    void PanY(float i_ndc);
    float GetPanX() const;
    float GetPanY() const;
    void SetPanX(float i_ndc);
    void SetPanY(float i_ndc);

    float GetScreenSpaceShiftX() const { return m_shiftX; }
    float GetScreenSpaceShiftY() const { return m_shiftY; }
    void SetScreenSpaceShiftX(float i_shift);
    void SetScreenSpaceShiftY(float i_shift);
    void InvalidateShiftTransform();

    // Stores the projection first; a projection without inverse then throws, leaving pan scale and shift alone.
    void SetProjectionTransform(Matrix<float> i_projection) override;
    Matrix<float> GetInternalViewTransform() const override;
    Matrix<float> GetShiftTransform() const;

    void SetClamper(CameraClamper const& i_clamper) { m_clamper = i_clamper; }
    CameraClamper const& GetClamper() const { return m_clamper; }

private:
    std::shared_ptr<QuaternionViewTransformationStrategy> const mp_strategy;
    float m_linearZoom;
    Matrix<float> m_projection;
    float m_shiftX;
    float m_shiftY;
    mutable Matrix<float> m_shiftTransform;
    mutable bool m_shiftValid;
    CameraClamper m_clamper;
    float m_panScaleX;
    float m_panScaleY;
};

} // namespace view3d
} // namespace vek
