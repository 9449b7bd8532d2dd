/*
 * Computes the projection, frustum and picking rays of an orthographic camera, delaying the first
 * two until they are read. A change of size or zoom only marks the projection out of date.
 * RefreshProjection rebuilds it and then marks the frustum, so whatever reads either one must call
 * it first.
 */
#include "vek/gfx/OrthogonalCamera.h"

#include <stdexcept>

namespace vek {

// A zero size yields the identity projection, so the initial caches already match and neither is
// marked.
OrthogonalCamera::OrthogonalCamera()
    : m_view(), m_size(0.0f, 0.0f, 0.0f), m_zoom(1.0f), m_projectionOutOfDate(false), m_projection(),
      m_frustum(Matrix<float>()), m_frustumOutOfDate(false)
{
}

void OrthogonalCamera::SetViewingVolumeSize(Vector<float, 3> const& i_size)
{
    m_size = i_size;
    m_projectionOutOfDate = true;
}

void OrthogonalCamera::SetZoomLevel(float i_factor)
{
    if (i_factor == m_zoom)
        return;
    if (i_factor < 0.0f)
        throw std::invalid_argument("i_factor cannot be negative");
    m_zoom = i_factor;
    m_projectionOutOfDate = true;
}

void OrthogonalCamera::RefreshProjection() const
{
    if (!m_projectionOutOfDate)
        return;
    m_projection = CalculateProjectionTransform(m_size, m_zoom);
    m_projectionOutOfDate = false;
    m_frustumOutOfDate = true;
}

Matrix<float> const& OrthogonalCamera::GetProjectionTransform() const
{
    RefreshProjection();
    return m_projection;
}

Frustum<float> const& OrthogonalCamera::GetFrustum() const
{
    RefreshProjection();
    if (m_frustumOutOfDate) {
        m_frustum = Frustum<float>(m_projection);
        m_frustumOutOfDate = false;
    }
    return m_frustum;
}

Ray<float> OrthogonalCamera::CalculateRayThrough(float i_x, float i_y) const
{
    RefreshProjection();
    Matrix<float> const inverseView = m_view.GetInverse();
    Matrix<float> const unproject = inverseView * m_projection.GetInverse();
    // Device z of -1 is the near plane. The camera looks along negative view z, hence the
    // direction.
    return Ray<float>{unproject * Point<float, 3>(i_x, i_y, -1.0f), inverseView * Vector<float, 3>(0.0f, 0.0f, -1.0f)};
}

Matrix<float> OrthogonalCamera::CalculateProjectionTransform(Vector<float, 3> const& i_size, float i_zoom)
{
    if (i_size[0] <= 0.0f || i_size[1] <= 0.0f || i_size[2] <= 0.0f)
        return Matrix<float>();
    // Zoom leaves depth alone: a factor of 2 shows half the width and height over the same depth
    // range. The -1 makes device depth grow along the viewing direction.
    return Matrix<float>::Normalize(i_size[0], i_size[1], i_size[2]) * Matrix<float>::Scale(i_zoom, i_zoom, -1.0f);
}

} // namespace vek
