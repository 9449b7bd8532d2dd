#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/IFrameBuffer.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace vek {

// The frame buffer a render pass draws onto: the one its caller pushed last. The default frame buffer of an
// empty stack has no size the engine knows, and the passes size their buffers after the target.
inline std::shared_ptr<IFrameBuffer> GetPassTarget(Device const& i_device, char const* ip_pass)
{
    std::shared_ptr<IFrameBuffer> target = i_device.FrameBuffers.Top();
    if (!target)
        throw std::logic_error(std::string(ip_pass) + " needs its target frame buffer pushed on the device");
    return target;
}

} // namespace vek
