#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class TexturedMaterialDrawingPrograms;

// Unlit surfaces coloured from the texture of a textured material: each vertex's model position goes through the
// material's model-to-texture transform to a texture coordinate, so the geometry needs none of its own. The
// sample is scaled by the material's output scale and opacity. One program serves every lighting setup.
// GL thread for Run.
class VEKGFX_EXPORT TexturedMaterialDrawingProgram : public MaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<TexturedMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device);
    static std::string GetProgramSignature();

    explicit TexturedMaterialDrawingProgram(std::shared_ptr<Device> ip_device);
    ~TexturedMaterialDrawingProgram() override;

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;

protected:
    // A material without texture is logged and drawn as nothing.
    void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) override;
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                           LightingSetupDescription const& i_lighting) override;

private:
    std::unique_ptr<TexturedMaterialDrawingPrograms> mp_programs;
};

} // namespace vek
