/*
 * Forwards the checked runs of a material drawing program to its program pair, which draws clipped
 * or unclipped depending on whether it gets a plane. The light count fixed at construction decides
 * which lighting setups are handled.
 */
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/LightingSetupDescription.h"

namespace vek {

// The base is initialised first and takes over ip_device, which is empty after the move; the
// factory therefore gets the device from GetDevice().
PairedMaterialDrawingProgram::PairedMaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::string i_signature,
                                                           std::size_t i_num_lights, PairFactory const& i_make_pair)
    : MaterialDrawingProgram(std::move(ip_device), std::move(i_signature)), m_numLights(i_num_lights),
      mp_pair(i_make_pair(GetDevice()))
{
}

// Defined here, where MaterialProgramPair is a complete type, as the unique_ptr needs for deleting
// it.
PairedMaterialDrawingProgram::~PairedMaterialDrawingProgram() = default;

bool PairedMaterialDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

void PairedMaterialDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                              std::shared_ptr<ResourceLibrary> ip_resources,
                                              MaterialDescription const& i_material,
                                              LightingSetupDescription const& i_lighting)
{
    // The null plane selects the unclipped program.
    mp_pair->Run(ip_geometry, nullptr, *ip_resources, i_material, i_lighting);
}

void PairedMaterialDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                     Plane<float> const& i_plane,
                                                     std::shared_ptr<ResourceLibrary> ip_resources,
                                                     MaterialDescription const& i_material,
                                                     LightingSetupDescription const& i_lighting)
{
    // The pointer is good only for this call, since the plane belongs to the caller.
    mp_pair->Run(ip_geometry, &i_plane, *ip_resources, i_material, i_lighting);
}

} // namespace vek
