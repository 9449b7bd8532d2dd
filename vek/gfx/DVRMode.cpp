/*
 * Builds an immutable ray-casting mode from a transfer function image, an illumination mode and a
 * step-size factor, and lets a runner handle it through a visitor call.
 */
#include "vek/gfx/DVRMode.h"

#include "vek/gfx/IImageSource.h"
#include "vek/gfx/RaycastDrawingProgramRunner.h"

#include <stdexcept>

namespace vek {

namespace {

// The checks come before the reference, which would report a null image in its own words.
std::shared_ptr<IImageSource> CheckedTransferFunction(std::shared_ptr<IImageSource> ip_image, double i_factor)
{
    if (i_factor <= 0.0)
        throw std::invalid_argument("The step size factor should be > 0.");
    // Has to come before the height check, which dereferences the image.
    if (!ip_image)
        throw std::invalid_argument("ip_transfer_function_image can't be null");
    if (ip_image->GetSize().GetHeight() != 1)
        throw std::invalid_argument("ip_transfer_function_image should have a height of 1");
    return ip_image;
}

} // namespace

// Validation happens while m_transferFunction is initialised, so a bad argument throws before any
// DVRMode exists.
DVRMode::DVRMode(std::shared_ptr<IImageSource> ip_transfer_function_image, IlluminationMode i_illumination_mode,
                 double i_step_size_factor)
    : m_illuminationMode(i_illumination_mode), m_stepSizeFactor(i_step_size_factor),
      m_transferFunction(CheckedTransferFunction(std::move(ip_transfer_function_image), i_step_size_factor), false)
{
}

// Here *this has the static type DVRMode, which lets the runner's Visit overload be chosen without
// a cast.
void DVRMode::Accept(RaycastDrawingProgramRunner const& i_runner) const
{
    i_runner.Visit(*this);
}

} // namespace vek
