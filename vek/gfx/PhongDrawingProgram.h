#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

// Phong lighting of any Phong-based material by a fixed number of directional lights, scaled by the material's
// output scale and given its opacity. One program per light count; each of the unclipped and the clipped variant
// compiles at its first draw. The matrices come from the resource library's device. GL thread for Run.
class VEKGFX_EXPORT PhongDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<PhongDrawingProgram> Create(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    PhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
};

} // namespace vek
