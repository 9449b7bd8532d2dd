#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDrawingProgram.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vek {

class MaterialProgramPair;

// What the material drawing programs share: the checked runs go to one pair of programs, unclipped and clipped
// (MaterialProgramPairOf), and the lighting setups handled are those of one light count. A program over it adds
// its signature, the materials it handles and how its values are made. GL thread for Run.
class VEKGFX_EXPORT PairedMaterialDrawingProgram : public MaterialDrawingProgram
{
public:
    ~PairedMaterialDrawingProgram() override;

    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;

protected:
    using PairFactory = std::function<std::unique_ptr<MaterialProgramPair>(std::shared_ptr<Device> const&)>;

    // Throws std::invalid_argument for a null device, before i_make_pair is called. Makes no GL call.
    PairedMaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::string i_signature, std::size_t i_num_lights,
                                 PairFactory const& i_make_pair);

    std::size_t GetNumberOfLights() const { return m_numLights; }

    void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) final;
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                           LightingSetupDescription const& i_lighting) final;

private:
    std::size_t m_numLights;
    std::unique_ptr<MaterialProgramPair> mp_pair;
};

} // namespace vek
