/*
 * Puts one set of argument checks in front of both ways to draw with a material program. Each
 * public Run passes plain pointers to Check and then hands the arguments to a hook that a derived
 * class supplies, CheckedRun or, with a plane, CheckedRunClipped. A hook reached this way can
 * count on non-null pointers and on a material and lighting setup the program has said it handles.
 */
#include "vek/gfx/MaterialDrawingProgram.h"

#include "vek/math3d/Plane.h"

#include <stdexcept>

namespace vek {

MaterialDrawingProgram::MaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::string i_signature)
    : DrawingProgram(std::move(ip_device), std::move(i_signature))
{
}

// Pure in the class, yet defined here because the destructor of a derived class calls it.
MaterialDrawingProgram::~MaterialDrawingProgram() = default;

void MaterialDrawingProgram::Check(IGeometryBuffer const* ip_geometry, ResourceLibrary const* ip_resources,
                                   MaterialDescription const& i_material,
                                   LightingSetupDescription const& i_lighting) const
{
    if (!ip_geometry)
        throw std::invalid_argument("ip_geometry cannot be null");
    if (!ip_resources)
        throw std::invalid_argument("ip_resources cannot be null");
    // The derived class decides: a metal program made for black maps, for example, refuses a metal
    // material with a cube map.
    if (!HandlesMaterial(i_material))
        throw std::domain_error("program does not handle the specified material");
    if (!HandlesLightingSetup(i_lighting))
        throw std::domain_error("program does not handle the specified lighting setup");
}

void MaterialDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                 std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                                 LightingSetupDescription const& i_lighting)
{
    // Must come before the moves below, which would leave null pointers to test.
    Check(ip_geometry.get(), ip_resources.get(), i_material, i_lighting);
    CheckedRun(std::move(ip_geometry), std::move(ip_resources), i_material, i_lighting);
}

void MaterialDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                 std::shared_ptr<ResourceLibrary> ip_resources, MaterialDescription const& i_material,
                                 LightingSetupDescription const& i_lighting)
{
    Check(ip_geometry.get(), ip_resources.get(), i_material, i_lighting);
    CheckedRunClipped(std::move(ip_geometry), i_plane, std::move(ip_resources), i_material, i_lighting);
}

} // namespace vek
