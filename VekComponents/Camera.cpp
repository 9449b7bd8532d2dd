/*
 * Keeps a view transform and a zoom in double precision, while the engine's overrides read and
 * write the same state in float. Relative changes and the engine's zoom requests go through the
 * plain setters, so clamping and notification happen in one place. State is stored before anyone
 * is told, so listeners read the new values.
 */
#include "VekComponents/Camera.h"

#include <limits>

namespace VekComponents {

// For double, min() is the smallest positive normal value, not the most negative one, so the
// default limits keep the zoom above zero.
Camera::Camera() : m_zoomLimits(std::numeric_limits<double>::min(), std::numeric_limits<double>::max()) {}

Camera::~Camera() = default;

const vek::Matrix<double>& Camera::getTransform() const
{
    return m_transform;
}

void Camera::setTransform(vek::Matrix<double> transform)
{
    m_transform = std::move(transform);
    RaiseViewTransformChanged();
    emit transformToWorldChanged();
}

void Camera::addTransform(vek::Matrix<double> transform)
{
    setTransform(m_transform * transform);
}

double Camera::getZoom() const
{
    return m_zoom;
}

void Camera::setZoom(double zoom)
{
    // Written so that NaN fails the first comparison and takes the maximum.
    const double belowMaximum = zoom < m_zoomLimits.second ? zoom : m_zoomLimits.second;
    // The minimum is applied last and wins over crossed limits: with (5, 2), a request of 3
    // becomes 2, then 5.
    m_zoom = belowMaximum > m_zoomLimits.first ? belowMaximum : m_zoomLimits.first;
    RaiseLinearZoomChanged();
    emit transformToWorldChanged();
}

void Camera::addZoom(double delta)
{
    setZoom(m_zoom + delta);
}

std::pair<double, double> Camera::getZoomLimits() const
{
    return m_zoomLimits;
}

void Camera::setZoomLimits(double minimum, double maximum)
{
    m_zoomLimits = {minimum, maximum};
}

void Camera::SetProjectionTransform(vek::Matrix<float>)
{
    emit transformToWorldChanged();
}

float Camera::GetLinearZoom() const
{
    return static_cast<float>(m_zoom);
}

void Camera::SetLinearZoom(float i_zoom)
{
    setZoom(i_zoom);
}

vek::Matrix<float> Camera::GetInternalViewTransform() const
{
    return vek::Matrix<float>(m_transform);
}

} // namespace VekComponents
