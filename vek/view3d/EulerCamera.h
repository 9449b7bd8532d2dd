#pragma once

#include "VekView3DExport.h"
#include "vek/view3d/CameraClamper.h"
#include "vek/view3d/ICamera.h"

#include <memory>

namespace vek {

class EulerViewTransformationStrategy;

namespace view3d {

// A camera oriented by three angles (radians, turned about Y, then X, then Z), each clamped and kept in
// [-pi, pi). Pans are view-space units; PanX and PanY take NDC units through the projection.
// Threads: as ICamera.
class VEKVIEW3D_EXPORT EulerCamera : public ICamera
{
public:
    EulerCamera();
    ~EulerCamera() override;
    EulerCamera(EulerCamera const&) = delete;
    EulerCamera& operator=(EulerCamera const&) = delete;

    void RotateX(float i_angle);
    void RotateY(float i_angle);
    void RotateZ(float i_angle);
    float GetRotationX() const;
    float GetRotationY() const;
    float GetRotationZ() const;
    void SetRotationX(float i_angle);
    void SetRotationY(float i_angle);
    void SetRotationZ(float i_angle);

    // Zooms by exponential steps so that the anchor (x, y), in NDC, stays where it is on the screen.
    void Zoom(float i_delta, float i_x, float i_y);
    void ZoomLinear(float i_delta, float i_x, float i_y);
    float GetExponentialZoom() const;
    void SetExponentialZoom(float i_zoom);
    float GetLinearZoom() const override;
    // Raises LinearZoomChanged also when the value stays.
    void SetLinearZoom(float i_zoom) override;

    void PanX(float i_ndc);
    void PanY(float i_ndc);
    float GetPanX() const;
    float GetPanY() const;
    void SetPanX(float i_pan);
    void SetPanY(float i_pan);

    float GetScreenSpaceShiftX() const { return m_shiftX; }
    float GetScreenSpaceShiftY() const { return m_shiftY; }
    void SetScreenSpaceShiftX(float i_shift);
    void SetScreenSpaceShiftY(float i_shift);
    void InvalidateShiftTransform();

    void SetProjectionTransform(Matrix<float> i_projection) override;
    Matrix<float> GetInternalViewTransform() const override;
    Matrix<float> GetShiftTransform() const;

    // Current values are not clamped again until they next change.
    void SetClamper(CameraClamper const& i_clamper) { m_clamper = i_clamper; }
    CameraClamper const& GetClamper() const { return m_clamper; }

private:
    std::shared_ptr<EulerViewTransformationStrategy> const mp_strategy;
    float m_linearZoom;
    Matrix<float> m_projection;
    float m_shiftX;
    float m_shiftY;
    mutable Matrix<float> m_shiftTransform;
    mutable bool m_shiftValid;
    CameraClamper m_clamper;
};

} // namespace view3d
} // namespace vek
