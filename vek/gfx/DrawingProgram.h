#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IDeviceResource.h"

#include <memory>
#include <string>

namespace vek {

class GLProgram;
class IGeometryBuffer;

// A way of drawing geometry, with its compiled programs; cached by its signature, which names its kind and
// compile-time parameters. Used on the thread with the device's context current.
class VEKGFX_EXPORT DrawingProgram : public IDeviceResource
{
public:
    ~DrawingProgram() override;

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    std::string const& GetSignature() const { return m_signature; }

protected:
    // Throws std::invalid_argument for a null device, then for an empty signature.
    DrawingProgram(std::shared_ptr<Device> ip_device, std::string i_signature);

    // Draws the geometry with the attributes of a linked program, bound for the span of the draw.
    void Run(std::shared_ptr<IGeometryBuffer> const& ip_geometry, GLProgram& i_program) const;

private:
    std::shared_ptr<Device> mp_device;
    std::string m_signature;
};

} // namespace vek
