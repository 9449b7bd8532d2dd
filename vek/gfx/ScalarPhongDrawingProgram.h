#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

// Phong lighting of scalar Phong materials: the colour looked up in the material's colour map at
// (vertex scalar + offset) x scale takes the place of the ambient colour. One program per light count; the
// matrices come from the resource library's device. A material without colour map is logged and drawn as nothing.
// The geometry needs a position, a normal and a scalar per vertex. GL thread for Run.
class VEKGFX_EXPORT ScalarPhongDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<ScalarPhongDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                             std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    ScalarPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
};

} // namespace vek
