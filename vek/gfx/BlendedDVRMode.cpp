/*
 * Builds the settings for ray casting through two blended transfer functions, checking every
 * source before it is kept as a texture reference. The first image and the step size are left to
 * the wrapped DVRMode; the second image and the blend volume go through the helpers here.
 */
#include "vek/gfx/BlendedDVRMode.h"

#include "vek/gfx/IImageSource.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/RaycastDrawingProgramRunner.h"

#include <stdexcept>

namespace vek {

namespace {

// Checked before the references, which would report null sources in their own words.
std::shared_ptr<IImageSource> CheckedTransferFunction1(std::shared_ptr<IImageSource> ip_image)
{
    if (!ip_image)
        throw std::invalid_argument("ip_transfer_function_image_1 can't be null");
    if (ip_image->GetSize().GetHeight() != 1)
        throw std::invalid_argument("ip_transfer_function_image_1 should have a height of 1");
    return ip_image;
}

std::shared_ptr<IVolumeSource> CheckedBlendVolume(std::shared_ptr<IVolumeSource> ip_volume)
{
    if (!ip_volume)
        throw std::invalid_argument("ip_blend_volume can't be null");
    return ip_volume;
}

} // namespace

// Members initialise in declaration order, so m_mode checks the factor and the first image before
// either helper runs. Reordering the fields would change which error a caller with several bad
// arguments gets.
BlendedDVRMode::BlendedDVRMode(std::shared_ptr<IImageSource> ip_transfer_function_image_0,
                               std::shared_ptr<IImageSource> ip_transfer_function_image_1,
                               std::shared_ptr<IVolumeSource> ip_blend_volume,
                               DVRMode::IlluminationMode i_illumination_mode, double i_step_size_factor)
    : m_mode(std::move(ip_transfer_function_image_0), i_illumination_mode, i_step_size_factor),
      m_transferFunction1(CheckedTransferFunction1(std::move(ip_transfer_function_image_1)), false),
      m_blendVolume(CheckedBlendVolume(std::move(ip_blend_volume)), false)
{
}

void BlendedDVRMode::Accept(RaycastDrawingProgramRunner const& i_runner) const
{
    // *this has its concrete type here, so overload resolution picks the Visit meant for this
    // mode.
    i_runner.Visit(*this);
}

} // namespace vek
