#pragma once

#include <memory>

namespace vek {

class Device;

// Every GL resource that belongs to a device.
class IDeviceResource
{
public:
    virtual ~IDeviceResource() = default;
    virtual std::shared_ptr<Device> GetDevice() const = 0;
};

} // namespace vek
