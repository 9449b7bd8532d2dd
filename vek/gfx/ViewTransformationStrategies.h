#pragma once

#include "VekGfxExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Quaternionf.h"
#include "vek/math3d/Vector.h"

namespace vek {

// A view transform from Euler angles (radians, each kept in [-pi, pi)) and a pan: a point is turned about Y,
// then X, then Z, then moved by the pan. Setting a value equal to the stored one keeps the cached transform.
class VEKGFX_EXPORT EulerViewTransformationStrategy
{
public:
    EulerViewTransformationStrategy();

    void SetRotationX(float i_angle);
    void SetRotationY(float i_angle);
    void SetRotationZ(float i_angle);
    float GetRotationX() const { return m_rotationX; }
    float GetRotationY() const { return m_rotationY; }
    float GetRotationZ() const { return m_rotationZ; }
    void SetPanX(float i_pan);
    void SetPanY(float i_pan);
    float GetPanX() const { return m_panX; }
    float GetPanY() const { return m_panY; }

    Matrix<float> const& GetViewTransform() const;

    // Into [-pi, pi), in float arithmetic.
    static float Normalize(float i_angle);
    static Matrix<float> CalculateViewTransform(float i_rx, float i_ry, float i_rz, float i_pan_x, float i_pan_y);

private:
    void Store(float& io_value, float i_value);

    float m_rotationX;
    float m_rotationY;
    float m_rotationZ;
    float m_panX;
    float m_panY;
    mutable bool m_outOfDate;
    mutable Matrix<float> m_view;
};

// A view transform from an orientation and a pan; the view-axis rotations turn about the axes as the viewer
// sees them.
class VEKGFX_EXPORT QuaternionViewTransformationStrategy
{
public:
    QuaternionViewTransformationStrategy();

    void RotateViewX(float i_angle);
    void RotateViewY(float i_angle);
    void RotateViewZ(float i_angle);
    void Rotate(Vector<float, 3> const& i_axis, float i_angle);
    void SetOrientation(Quaternionf const& i_orientation);
    Quaternionf GetOrientation() const { return m_orientation; }
    void SetPanX(float i_pan);
    void SetPanY(float i_pan);
    float GetPanX() const { return m_panX; }
    float GetPanY() const { return m_panY; }

    Matrix<float> const& GetViewTransform() const;

    static float Normalize(float i_angle) { return EulerViewTransformationStrategy::Normalize(i_angle); }
    static Matrix<float> CalculateViewTransform(float i_pan_x, float i_pan_y, Quaternionf const& i_orientation);

private:
    Quaternionf m_orientation;
    float m_panX;
    float m_panY;
    mutable bool m_outOfDate;
    mutable Matrix<float> m_view;
};

} // namespace vek
