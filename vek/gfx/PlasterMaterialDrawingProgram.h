#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

class PlasterMaterialDrawingPrograms;

// Matte plaster of one colour: Oren-Nayar diffuse light at a fixed roughness, without ambient light or highlights,
// scaled by the material's output scale and given its opacity. One program per light count; each of the unclipped
// and the clipped variant compiles at its first draw. The matrices come from the geometry buffer's device; the
// resources are not read. GL thread for Run.
class VEKGFX_EXPORT PlasterMaterialDrawingProgram : public MaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<PlasterMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                                 std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    PlasterMaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);
    ~PlasterMaterialDrawingProgram() override;

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;

protected:
    void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) override;
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                           LightingSetupDescription const& i_lighting) override;

private:
    std::size_t m_numLights;
    std::unique_ptr<PlasterMaterialDrawingPrograms> mp_programs;
};

} // namespace vek
