#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

// Phong lighting by a fixed number of directional lights plus the material's edge highlight term, weighted by
// how far the view-space normal turns from the viewing axis. Matrices come from the geometry buffer's device; a
// world matrix without inverse throws std::domain_error before anything is bound. One program per light count;
// each of the unclipped and the clipped variant compiles at its first draw. GL thread for Run.
class VEKGFX_EXPORT EdgeHighlightedPhongDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<EdgeHighlightedPhongDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                                      std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    EdgeHighlightedPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
};

} // namespace vek
