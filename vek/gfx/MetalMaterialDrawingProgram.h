#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

// Phong lighting of metal materials plus the environment seen along the reflected view ray. One program per kind
// of environment map and light count; it draws only metal materials whose map is of its kind. The matrices come
// from the geometry buffer's device. GL thread for Run.
class VEKGFX_EXPORT MetalMaterialDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::runtime_error for a type outside the enumeration, std::invalid_argument for a
    // null device.
    static std::shared_ptr<MetalMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                               EnvironmentMapType i_type, std::size_t i_num_lights);
    static std::string GetProgramSignature(EnvironmentMapType i_type, std::size_t i_num_lights);

    MetalMaterialDrawingProgram(std::shared_ptr<Device> ip_device, EnvironmentMapType i_type, std::size_t i_num_lights);

    EnvironmentMapType GetEnvironmentMapType() const { return m_type; }
    bool HandlesMaterial(MaterialDescription const& i_material) const override;

private:
    EnvironmentMapType m_type;
};

} // namespace vek
