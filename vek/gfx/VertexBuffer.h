#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IDeviceResource.h"
#include "vek/gfx/VertexFormat.h"

#include <memory>

namespace vek {

class GLBuffer;

// An empty GL buffer paired with a vertex format; needs the device's context current to be made and dropped.
class VEKGFX_EXPORT VertexBuffer : private IDeviceResource
{
public:
    // Throws std::invalid_argument for a null device.
    static std::shared_ptr<VertexBuffer> Create(std::shared_ptr<Device> ip_device, VertexFormat i_format);
    ~VertexBuffer() override;

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    VertexFormat const& GetFormat() const { return m_format; }

private:
    VertexBuffer(std::shared_ptr<Device> ip_device, VertexFormat i_format);

    std::shared_ptr<Device> mp_device;
    std::unique_ptr<GLBuffer> mp_buffer;
    VertexFormat m_format;
};

} // namespace vek
