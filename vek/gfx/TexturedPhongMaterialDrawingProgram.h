#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class TexturedPhongMaterialDrawingPrograms;

// Phong lighting of textured Phong materials: the material's texture, sampled at the vertices' texture
// coordinates, takes the place of the diffuse colour; a grey-scale texture spreads its red channel over red, green
// and blue. One program per light count; the matrices come from the geometry buffer's device, the texture from
// the resource library's cache. GL thread for Run.
class VEKGFX_EXPORT TexturedPhongMaterialDrawingProgram : public MaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<TexturedPhongMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                                       unsigned long i_num_lights);
    static std::string GetProgramSignature(unsigned long i_num_lights);

    TexturedPhongMaterialDrawingProgram(std::shared_ptr<Device> ip_device, unsigned long i_num_lights);
    ~TexturedPhongMaterialDrawingProgram() override;

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;

protected:
    // A material without texture is logged and drawn as nothing. The geometry needs a position, a normal and
    // texture coordinates per vertex. Throws std::invalid_argument for a texture format value above 7.
    void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) override;
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                           LightingSetupDescription const& i_lighting) override;

private:
    unsigned long m_numLights;
    std::unique_ptr<TexturedPhongMaterialDrawingPrograms> mp_programs;
};

} // namespace vek
