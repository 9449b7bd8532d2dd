#pragma once

#include "VekView3DExport.h"
#include "vek/math3d/Range.h"

namespace vek {
namespace view3d {

// The limits a camera applies to every rotation, pan and zoom it accepts. The linear-zoom range is always
// derived from the exponential one. Clamping against an empty range throws std::logic_error.
class VEKVIEW3D_EXPORT CameraClamper
{
public:
    // Rotation X within [-pi/2, pi/2], exponential zoom within [1, 5], everything else free.
    CameraClamper();
    // All three rotations take i_rotation; the pans are free.
    CameraClamper(Range<float> const& i_rotation, Range<float> const& i_exponential_zoom);
    CameraClamper(Range<float> i_rotation_x, Range<float> i_rotation_y, Range<float> i_rotation_z, Range<float> i_pan_x,
                  Range<float> i_pan_y, Range<float> i_exponential_zoom);
    virtual ~CameraClamper();

    float ClampRotationX(float i_value) const { return m_rotationX.Clamp(i_value); }
    float ClampRotationY(float i_value) const { return m_rotationY.Clamp(i_value); }
    float ClampRotationZ(float i_value) const { return m_rotationZ.Clamp(i_value); }
    float ClampPanX(float i_value) const { return m_panX.Clamp(i_value); }
    float ClampPanY(float i_value) const { return m_panY.Clamp(i_value); }
    float ClampExpZoomLevel(float i_value) const { return m_exponentialZoom.Clamp(i_value); }
    float ClampLinZoomLevel(float i_value) const { return m_linearZoom.Clamp(i_value); }

    Range<float> const& GetExpZoomRange() const { return m_exponentialZoom; }
    Range<float> const& GetLinZoomRange() const { return m_linearZoom; }

private:
    void SetLinearZoomRange_();

    Range<float> m_rotationX;
    Range<float> m_rotationY;
    Range<float> m_rotationZ;
    Range<float> m_panX;
    Range<float> m_panY;
    Range<float> m_exponentialZoom;
    Range<float> m_linearZoom;
};

} // namespace view3d
} // namespace vek
