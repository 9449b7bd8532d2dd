#pragma once

#include "VekGfxExport.h"

#include <memory>

namespace vek {

class Device;
class ResourceLibrary;

// A device and its resource library, handed to renderers together. Immutable.
class VEKGFX_EXPORT RenderContext
{
public:
    // Throws std::invalid_argument for a null device, then for a null library.
    static std::shared_ptr<RenderContext> Create(std::shared_ptr<Device> ip_device,
                                                 std::shared_ptr<ResourceLibrary> ip_resource_library);

    RenderContext(std::shared_ptr<Device> ip_device, std::shared_ptr<ResourceLibrary> ip_resource_library);
    // Releases the library with the device's context current, for the GL objects it may hold last.
    ~RenderContext();
    RenderContext(RenderContext const&) = delete;
    RenderContext& operator=(RenderContext const&) = delete;

    std::shared_ptr<Device> GetDevice() const { return mp_device; }
    std::shared_ptr<ResourceLibrary> GetResources() const { return mp_resources; }

private:
    std::shared_ptr<Device> mp_device;
    std::shared_ptr<ResourceLibrary> mp_resources;
};

} // namespace vek
