#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDrawingProgram.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vek {

class ColoredPhongDrawingPrograms;

// Phong lighting of surfaces whose colour comes from their vertices: the vertex colour (without its alpha) is
// added to the material's ambient colour; the material's output scale and opacity apply last. One program per
// light count; each of the unclipped and the clipped variant compiles at its first draw. GL thread for Run.
class VEKGFX_EXPORT ColoredPhongDrawingProgram : public MaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<ColoredPhongDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                              std::uint64_t i_num_lights);
    static std::string GetProgramSignature(std::uint64_t i_num_lights);

    ColoredPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::uint64_t i_num_lights);
    ~ColoredPhongDrawingProgram() override;

    // Any Phong-based material.
    bool HandlesMaterial(MaterialDescription const& i_material) const override;
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;

protected:
    void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) override;
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                           LightingSetupDescription const& i_lighting) override;

private:
    std::uint64_t m_numLights;
    std::unique_ptr<ColoredPhongDrawingPrograms> mp_programs;
};

} // namespace vek
