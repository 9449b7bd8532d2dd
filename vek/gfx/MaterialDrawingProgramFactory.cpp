/*
 * Keeps the device for a factory of material programs and refuses to be built without one.
 */
#include "vek/gfx/MaterialDrawingProgramFactory.h"

#include <stdexcept>

namespace vek {

MaterialDrawingProgramFactory::MaterialDrawingProgramFactory(std::shared_ptr<Device> ip_device)
    : mp_device(std::move(ip_device))
{
    // Tests the member, since ip_device has already been moved from.
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be null");
}

MaterialDrawingProgramFactory::~MaterialDrawingProgramFactory() = default;

} // namespace vek
