/*
 * Ties a newly made GL buffer to the device and the vertex format it is meant for.
 */
#include "vek/gfx/VertexBuffer.h"

#include "vek/gfx/Internal/GLBuffer.h"

#include <stdexcept>

namespace vek {

VertexBuffer::VertexBuffer(std::shared_ptr<Device> ip_device, VertexFormat i_format)
    : mp_device(std::move(ip_device)), m_format(std::move(i_format))
{
    // Checked before the GL buffer is made, so a null device throws without creating one.
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be null");
    mp_buffer = std::make_unique<GLBuffer>();
}

VertexBuffer::~VertexBuffer() = default;

std::shared_ptr<VertexBuffer> VertexBuffer::Create(std::shared_ptr<Device> ip_device, VertexFormat i_format)
{
    return std::shared_ptr<VertexBuffer>(new VertexBuffer(std::move(ip_device), std::move(i_format)));
}

} // namespace vek
