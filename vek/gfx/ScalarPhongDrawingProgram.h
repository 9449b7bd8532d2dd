#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

class ScalarPhongDrawingPrograms;

// Phong lighting of scalar Phong materials: the colour looked up in the material's colour map at
// (vertex scalar + offset) x scale takes the place of the ambient colour. One program per light count; the
// matrices come from the resource library's device. GL thread for Run.
class VEKGFX_EXPORT ScalarPhongDrawingProgram : public MaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<ScalarPhongDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                             std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    ScalarPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);
    ~ScalarPhongDrawingProgram() override;

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;

protected:
    // A material without colour map is logged and drawn as nothing. The geometry needs a position, a normal and
    // a scalar per vertex.
    void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) override;
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                           LightingSetupDescription const& i_lighting) override;

private:
    std::size_t m_numLights;
    std::unique_ptr<ScalarPhongDrawingPrograms> mp_programs;
};

} // namespace vek
