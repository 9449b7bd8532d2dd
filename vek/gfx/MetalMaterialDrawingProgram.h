#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/MaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

class MetalMaterialDrawingPrograms;

// Phong lighting of metal materials plus the environment seen along the reflected view ray. One program per kind
// of environment map and light count; it draws only metal materials whose map is of its kind. The matrices come
// from the geometry buffer's device. GL thread for Run.
class VEKGFX_EXPORT MetalMaterialDrawingProgram : public MaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::runtime_error for a type outside the enumeration, std::invalid_argument for a
    // null device.
    static std::shared_ptr<MetalMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                               EnvironmentMapType i_type, std::size_t i_num_lights);
    static std::string GetProgramSignature(EnvironmentMapType i_type, std::size_t i_num_lights);

    MetalMaterialDrawingProgram(std::shared_ptr<Device> ip_device, EnvironmentMapType i_type, std::size_t i_num_lights);
    ~MetalMaterialDrawingProgram() override;

    EnvironmentMapType GetEnvironmentMapType() const { return m_type; }
    bool HandlesMaterial(MaterialDescription const& i_material) const override;
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override;

protected:
    void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) override;
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                           LightingSetupDescription const& i_lighting) override;

private:
    template <class RunProgram>
    void RunWithEnvironment(IGeometryBuffer const& i_geometry, ResourceLibrary const& i_resources,
                            MaterialDescription const& i_material, LightingSetupDescription const& i_lighting,
                            RunProgram&& i_run);

    EnvironmentMapType m_type;
    std::size_t m_numLights;
    std::unique_ptr<MetalMaterialDrawingPrograms> mp_programs;
};

} // namespace vek
