#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

// Unlit surfaces coloured from the texture of a textured material: each vertex's model position goes through the
// material's model-to-texture transform to a texture coordinate, so the geometry needs none of its own. The
// sample is scaled by the material's output scale and opacity. One program serves every lighting setup. A
// material without texture is logged and drawn as nothing. The matrices come from the resource library's device.
// GL thread for Run.
class VEKGFX_EXPORT TexturedMaterialDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<TexturedMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device);
    static std::string GetProgramSignature();

    explicit TexturedMaterialDrawingProgram(std::shared_ptr<Device> ip_device);

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
    // Every setup: the surfaces are unlit.
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;
};

} // namespace vek
