#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"

namespace vek {

// The vertex values of the lit material programs, from the device's current view, projection and world.
// Throws std::domain_error for a world without inverse.
inline shaders::StandardVertexShaderNormalTransform::ConfigurationType
NormalTransformConfiguration(Device const& i_device)
{
    return shaders::StandardVertexShaderNormalTransform::ConfigurationType(
        i_device.GetViewProjection() * i_device.GetWorld(),
        i_device.GetViewNormals() * i_device.GetWorld().GetNormalTransform());
}

} // namespace vek
