#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class IGeometryBuffer;
class LightingSetupDescription;
class MaterialDescription;
class ResourceLibrary;
template <typename T> class Plane;

// A program that draws surfaces with a kind of material under a lighting setup. GL thread for Run.
class VEKGFX_EXPORT MaterialDrawingProgram : public DrawingProgram
{
public:
    ~MaterialDrawingProgram() override = 0;

    virtual bool HandlesMaterial(MaterialDescription const& i_material) const = 0;
    virtual bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const = 0;

    // Throws std::invalid_argument for a null geometry or resource library, then std::domain_error for a material
    // and then for a lighting setup the program does not handle.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
             MaterialDescription const& i_material, LightingSetupDescription const& i_lighting);
    // Clipped by a plane in clip coordinates.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
             std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
             LightingSetupDescription const& i_lighting);

protected:
    MaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::string i_signature);

    virtual void CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ResourceLibrary> ip_resources,
                            MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) = 0;
    virtual void CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                   std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                                   LightingSetupDescription const& i_lighting) = 0;

private:
    void Check(IGeometryBuffer const* ip_geometry, ResourceLibrary const* ip_resources,
               MaterialDescription const& i_material, LightingSetupDescription const& i_lighting) const;
};

} // namespace vek
