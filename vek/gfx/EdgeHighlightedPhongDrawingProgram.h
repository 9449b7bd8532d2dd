#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

class EdgeHighlightedPhongDrawingPrograms;

// Phong lighting by a fixed number of directional lights plus the material's edge highlight term, weighted by
// how far the view-space normal turns from the viewing axis. Matrices come from the geometry buffer's device.
// One program per light count; each of the unclipped and the clipped variant compiles at its first draw.
// GL thread for Run.
class VEKGFX_EXPORT EdgeHighlightedPhongDrawingProgram : public MaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<EdgeHighlightedPhongDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                                      std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    EdgeHighlightedPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);
    ~EdgeHighlightedPhongDrawingProgram() override;

    bool HandlesMaterial(MaterialDescription const& i_material) const override;
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;

protected:
    // Throw std::domain_error for a world matrix without inverse, before anything is bound.
    void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) override;
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                           LightingSetupDescription const& i_lighting) override;

private:
    std::size_t m_numLights;
    std::unique_ptr<EdgeHighlightedPhongDrawingPrograms> mp_programs;
};

} // namespace vek
