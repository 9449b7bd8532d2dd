#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

// Phong lighting of textured Phong materials: the material's texture, sampled at the vertices' texture
// coordinates, takes the place of the diffuse colour; a grey-scale texture spreads its red channel over red, green
// and blue. One program per light count; the matrices come from the geometry buffer's device, the texture from
// the resource library's cache. A material without texture is logged and drawn as nothing. The geometry needs a
// position, a normal and texture coordinates per vertex; a texture format value above 7 throws
// std::invalid_argument. GL thread for Run.
class VEKGFX_EXPORT TexturedPhongMaterialDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<TexturedPhongMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                                       std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    TexturedPhongMaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
};

} // namespace vek
