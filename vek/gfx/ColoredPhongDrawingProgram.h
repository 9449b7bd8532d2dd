#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

// Phong lighting of surfaces whose colour comes from their vertices: the vertex colour (without its alpha) is
// added to the material's ambient colour; the material's output scale and opacity apply last. One program per
// light count; each of the unclipped and the clipped variant compiles at its first draw. The matrices come from
// the resource library's device. GL thread for Run.
class VEKGFX_EXPORT ColoredPhongDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<ColoredPhongDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                              std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    ColoredPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);

    // Any Phong-based material.
    bool HandlesMaterial(MaterialDescription const& i_material) const override;
};

} // namespace vek
