#include "vek/gfx/DefaultMaterialDrawingPrograms.h"

#include <stdexcept>

namespace vek {

void DefaultMaterialDrawingPrograms::RegisterFactories(std::shared_ptr<Device> const& ip_device, DrawingProgramLibrary&)
{
    if (!ip_device)
        throw std::invalid_argument("ip_device cannot be null");
}

} // namespace vek
