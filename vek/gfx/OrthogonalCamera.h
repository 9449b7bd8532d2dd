#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Frustum.h"
#include "vek/gfx/Ray.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Vector.h"

namespace vek {

// An orthographic camera: a view transform, a viewing volume centred on the view origin and a zoom. The
// projection and the view-space frustum are rebuilt lazily when read after a change.
class VEKGFX_EXPORT OrthogonalCamera
{
public:
    OrthogonalCamera();

    void SetViewTransform(Matrix<float> const& i_view) { m_view = i_view; }
    Matrix<float> const& GetViewTransform() const { return m_view; }

    void SetViewingVolumeSize(Vector<float, 3> const& i_size);
    Vector<float, 3> const& GetViewingVolumeSize() const { return m_size; }

    // Throws std::invalid_argument for a negative factor, changing nothing.
    void SetZoomLevel(float i_factor);
    float GetZoomLevel() const { return m_zoom; }

    Matrix<float> const& GetProjectionTransform() const;
    Frustum<float> const& GetFrustum() const;

    // The world-space picking ray through (x, y) in normalised device coordinates, starting on the near plane;
    // its direction is not normalised. A singular view transform throws the inverse's std::domain_error.
    Ray<float> CalculateRayThrough(float i_x, float i_y) const;

    // The identity when a size component is not positive.
    static Matrix<float> CalculateProjectionTransform(Vector<float, 3> const& i_size, float i_zoom);

private:
    void RefreshProjection() const;

    Matrix<float> m_view;
    Vector<float, 3> m_size;
    float m_zoom;
    mutable bool m_projectionOutOfDate;
    mutable Matrix<float> m_projection;
    mutable Frustum<float> m_frustum;
    mutable bool m_frustumOutOfDate;
};

} // namespace vek
