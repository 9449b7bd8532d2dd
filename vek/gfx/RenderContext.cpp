/*
 * Ties a device to its resource library and controls when the library reference is dropped. Both
 * pointers are checked at construction, so the destructor can use the device without a test.
 */
#include "vek/gfx/RenderContext.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"

#include <stdexcept>

namespace vek {

std::shared_ptr<RenderContext> RenderContext::Create(std::shared_ptr<Device> ip_device,
                                                     std::shared_ptr<ResourceLibrary> ip_resource_library)
{
    return std::make_shared<RenderContext>(std::move(ip_device), std::move(ip_resource_library));
}

RenderContext::RenderContext(std::shared_ptr<Device> ip_device, std::shared_ptr<ResourceLibrary> ip_resource_library)
    : mp_device(std::move(ip_device)), mp_resources(std::move(ip_resource_library))
{
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be a null pointer");
    if (!mp_resources)
        throw std::invalid_argument("ip_resource_library cannot be a null pointer");
}

RenderContext::~RenderContext()
{
    ScopedContextUser const user(mp_device->GetContext());
    // Reset by hand because members are destroyed only after this body, when the local context
    // user is already gone.
    mp_resources.reset();
}

} // namespace vek
