/*
 * Builds the set of limits for a camera's rotation, pan and zoom. The shorter constructors
 * delegate to the one taking six ranges, so the linear zoom range is computed in a single place.
 */
#include "vek/view3d/CameraClamper.h"

#include "vek/view3d/ICamera.h"
#include "vek/view3d/internal/ControllerMath.h"

#include <limits>

namespace vek {
namespace view3d {

namespace {

constexpr float c_infinity = std::numeric_limits<float>::infinity();

// Infinite bounds let the ordinary Clamp call serve for unlimited axes too, with no special case.
Range<float> Free()
{
    return Range<float>(-c_infinity, c_infinity);
}

} // namespace

CameraClamper::CameraClamper()
    : CameraClamper(Range<float>(-Internal::c_halfPi, Internal::c_halfPi), Free(), Free(), Free(), Free(),
                    Range<float>(1.0f, 5.0f))
{
}

CameraClamper::CameraClamper(Range<float> const& i_rotation, Range<float> const& i_exponential_zoom)
    : CameraClamper(i_rotation, i_rotation, i_rotation, Free(), Free(), i_exponential_zoom)
{
}

CameraClamper::CameraClamper(Range<float> i_rotation_x, Range<float> i_rotation_y, Range<float> i_rotation_z,
                             Range<float> i_pan_x, Range<float> i_pan_y, Range<float> i_exponential_zoom)
    : m_rotationX(i_rotation_x), m_rotationY(i_rotation_y), m_rotationZ(i_rotation_z), m_panX(i_pan_x), m_panY(i_pan_y),
      m_exponentialZoom(i_exponential_zoom), m_linearZoom(1.0f, 1.0f)
{
    // Replaces the placeholder range of 1 to 1 from the initializer list.
    SetLinearZoomRange_();
}

CameraClamper::~CameraClamper() = default;

void CameraClamper::SetLinearZoomRange_()
{
    // Converting just the two bounds relies on the conversion keeping their order.
    m_linearZoom = Range<float>(ICamera::ZoomExponentialToLinear(m_exponentialZoom.GetLower()),
                                ICamera::ZoomExponentialToLinear(m_exponentialZoom.GetUpper()));
}

} // namespace view3d
} // namespace vek
