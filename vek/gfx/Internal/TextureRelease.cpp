/*
 * Creates texture objects and destroys them together with the bindings that the context state
 * still tracks for them.
 */
#include "vek/gfx/Internal/TextureRelease.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/gl/ContextState.h"

#include <stdexcept>

namespace vek {

std::unique_ptr<GLTexture> CreateTextureObject(std::shared_ptr<Device> const& ip_device, unsigned int i_type)
{
    if (!ip_device)
        throw std::invalid_argument("ip_device cannot be null");
    return std::make_unique<GLTexture>(i_type);
}

void ReleaseTextureObject(Device& io_device, std::unique_ptr<GLTexture>& io_texture) noexcept
{
    if (!io_texture)
        return;
    // Name and type are read while the object is alive, and the trackers are cleared before reset,
    // since GL may give a deleted name to a new texture.
    TextureBindingParameters const binding{io_texture->GetTexture(), io_texture->GetType()};
    for (auto& unit : io_device.GetContextState()->TextureBindings)
        unit.ReleaseObject(binding);
    io_texture.reset();
}

} // namespace vek
