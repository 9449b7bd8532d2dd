#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

// Matte plaster of one colour: Oren-Nayar diffuse light at a fixed roughness, without ambient light or highlights,
// scaled by the material's output scale and given its opacity. One program per light count; each of the unclipped
// and the clipped variant compiles at its first draw. The matrices come from the geometry buffer's device; the
// resources are not read. GL thread for Run.
class VEKGFX_EXPORT PlasterMaterialDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<PlasterMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                                 std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    PlasterMaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
};

} // namespace vek
