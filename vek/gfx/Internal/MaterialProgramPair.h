#pragma once

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/math3d/Plane.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace vek {

class LightingSetupDescription;
class MaterialDescription;

// The programs of one material drawing program, unclipped and clipped, behind its checked runs. Only
// PairedMaterialDrawingProgram holds one; MaterialProgramPairOf below makes it. GL thread for Run.
class MaterialProgramPair
{
public:
    virtual ~MaterialProgramPair() = default;

    // Draws unclipped for a null plane. The arguments have been checked by MaterialDrawingProgram::Run.
    virtual void Run(std::shared_ptr<IGeometryBuffer> const& ip_geometry, Plane<float> const* ip_plane,
                     ResourceLibrary const& i_resources, MaterialDescription const& i_material,
                     LightingSetupDescription const& i_lighting) = 0;
};

// Which device's view, projection and world a program reads. In the application both are the one device; the
// programs written first took the resource library's, the later ones the geometry buffer's, and tests that give
// the two apart pin each program to its own.
enum class MatrixDevice
{
    Geometry,
    Resources
};

// The one body of the material drawing programs. Values is a program's own part:
//   using Vertex, Fragment, Modifier: its shader types;
//   template <class Draw> static void Run(std::shared_ptr<Device> const& ip_device, ResourceLibrary const&,
//                                         MaterialDescription const&, LightingSetupDescription const&, Draw&&);
// which makes the run's values from the device of `matrices`, binds what they need for the span of the draw and
// calls the draw once with (vertex, fragment, modifier) values, or not at all to draw nothing.
template <class Values, MatrixDevice matrices> class MaterialProgramPairOf final : public MaterialProgramPair
{
public:
    using Programs =
        ClippableDrawingProgram<typename Values::Vertex, typename Values::Fragment, typename Values::Modifier>;
    using Blueprint =
        shaders::ProgramBlueprint<typename Values::Vertex, typename Values::Fragment, typename Values::Modifier>;

    // Makes no GL call.
    static std::unique_ptr<MaterialProgramPair> Create(std::shared_ptr<Device> const& ip_device, Blueprint i_blueprint)
    {
        return std::make_unique<MaterialProgramPairOf>(Programs::Create(ip_device, std::move(i_blueprint)));
    }

    explicit MaterialProgramPairOf(std::shared_ptr<Programs> ip_programs) : mp_programs(std::move(ip_programs)) {}

    void Run(std::shared_ptr<IGeometryBuffer> const& ip_geometry, Plane<float> const* ip_plane,
             ResourceLibrary const& i_resources, MaterialDescription const& i_material,
             LightingSetupDescription const& i_lighting) override
    {
        std::shared_ptr<Device> const device =
            matrices == MatrixDevice::Geometry ? ip_geometry->GetDevice() : i_resources.GetDevice();
        if (!ip_plane) {
            auto const& program = mp_programs->GetUnclippedProgram();
            Values::Run(device, i_resources, i_material, i_lighting,
                        [&](auto const& i_vertex, auto const& i_fragment, auto const& i_modifier) {
                            program->Run(ip_geometry, i_vertex, i_fragment, i_modifier);
                        });
            return;
        }
        typename Programs::ClippingRunner const clipped(mp_programs->GetClippedProgram(), *ip_plane);
        Values::Run(device, i_resources, i_material, i_lighting,
                    [&](auto const& i_vertex, auto const& i_fragment, auto const& i_modifier) {
                        clipped(ip_geometry, i_vertex, i_fragment, i_modifier);
                    });
    }

private:
    std::shared_ptr<Programs> mp_programs;
};

// The values of the lit programs that read nothing but the material and the lights: the device's normal
// transform, fragment shader F's values of the material as a Description, and the material's opacity.
template <class F, class Description> struct LitMaterialValues
{
    using Vertex = shaders::StandardVertexShaderNormalTransform;
    using Fragment = F;
    using Modifier = shaders::MaterialAlphaModifier;

    // The vertex stage forwards i_attributes besides the position.
    static shaders::ProgramBlueprint<Vertex, Fragment, Modifier> CreateBlueprint(Flags<VertexAttribute> i_attributes,
                                                                                 std::size_t i_num_lights)
    {
        return shaders::CreateProgramBlueprint(Vertex(i_attributes), Fragment(static_cast<int>(i_num_lights)),
                                               Modifier());
    }

    template <class Draw>
    static void Run(std::shared_ptr<Device> const& ip_device, ResourceLibrary const&,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting, Draw&& i_draw)
    {
        i_draw(NormalTransformConfiguration(*ip_device),
               typename Fragment::ConfigurationType(static_cast<Description const&>(i_material), i_lighting),
               Modifier::ConfigurationType(i_material));
    }
};

} // namespace vek
