#pragma once

#include "VekGfxExport.h"

#include <memory>
#include <string>

namespace vek {

class Device;
class LightingSetupDescription;
class MaterialDescription;
class MaterialDrawingProgram;

// Makes the material programs of one kind for a device; registered with a DrawingProgramLibrary.
class VEKGFX_EXPORT MaterialDrawingProgramFactory
{
public:
    virtual ~MaterialDrawingProgramFactory() = 0;

    virtual bool Handles(MaterialDescription const& i_material) const = 0;
    // The signature of the program CreateDrawingProgram would make for these arguments.
    virtual std::string GetProgramSignature(MaterialDescription const& i_material,
                                            LightingSetupDescription const& i_lighting) const = 0;
    // May be empty, which lets an earlier registered factory try.
    virtual std::shared_ptr<MaterialDrawingProgram>
    CreateDrawingProgram(MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) = 0;

    std::shared_ptr<Device> GetDevice() const { return mp_device; }

protected:
    // Throws std::invalid_argument for a null device.
    explicit MaterialDrawingProgramFactory(std::shared_ptr<Device> ip_device);

private:
    std::shared_ptr<Device> mp_device;
};

} // namespace vek
