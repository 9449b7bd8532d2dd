#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/PairedMaterialDrawingProgram.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

class ITexture2D;
class ToothScatteringPrograms;
class ToothMaterialDescription;

// Teeth: Phong colours derived from the one tooth colour, plus a highlight where a light grazes the surface, scaled
// by the material's output scale and given its opacity. One program per light count. Besides the plain run through
// Run, opaque teeth are drawn with subsurface scattering: a thickness texture read at each fragment's screen
// position darkens the tooth, blue most and red least. The matrices come from the geometry buffer's device; the
// resources are not read. Each of the four variants compiles at its first draw. GL thread for every run.
class VEKGFX_EXPORT ToothMaterialDrawingProgram : public PairedMaterialDrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<ToothMaterialDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                               std::size_t i_num_lights);
    static std::string GetProgramSignature(std::size_t i_num_lights);

    ToothMaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights);
    ~ToothMaterialDrawingProgram() override;

    bool HandlesMaterial(MaterialDescription const& i_material) const override;

    // Throws std::invalid_argument, before any GL work, for null resources, a null thickness texture, one whose
    // allocation has no area, and a null geometry, tested in that order; std::out_of_range, nothing drawn, when
    // a program with lights gets a setup of another count (the light count is not tested beforehand). Texture
    // unit 0 holds the thickness texture during the draw only.
    void RunWithSubsurfaceScattering(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                     std::shared_ptr<ResourceLibrary> ip_resources,
                                     ToothMaterialDescription const& i_tooth,
                                     LightingSetupDescription const& i_lighting,
                                     std::shared_ptr<ITexture2D> ip_thickness);
    // Keeps what lies on the positive side of a plane in clip coordinates.
    void RunWithSubsurfaceScattering(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                     std::shared_ptr<ResourceLibrary> ip_resources,
                                     ToothMaterialDescription const& i_tooth,
                                     LightingSetupDescription const& i_lighting,
                                     std::shared_ptr<ITexture2D> ip_thickness);

private:
    std::unique_ptr<ToothScatteringPrograms> mp_scattering;
};

} // namespace vek
