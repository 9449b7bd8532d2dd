#pragma once

#include "vek/gfx/Internal/GLTexture.h"

#include <memory>

namespace vek {

class Device;

// Makes the GL object of a texture that is about to be destroyed, deleting its name first from every texture
// unit's binding tracker, so that no unit is believed bound to a deleted texture.
std::unique_ptr<GLTexture> CreateTextureObject(std::shared_ptr<Device> const& ip_device, unsigned int i_type);
void ReleaseTextureObject(Device& io_device, std::unique_ptr<GLTexture>& io_texture) noexcept;

// Texture rows padded to OpenGL's default unpack alignment of 4, which the engine never changes.
inline std::size_t AlignedRowStride(std::size_t i_row_bytes)
{
    return (i_row_bytes + 3) / 4 * 4;
}

} // namespace vek
