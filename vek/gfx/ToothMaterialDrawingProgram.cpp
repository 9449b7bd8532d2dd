/*
 * Draws teeth in two ways: a plain lit pass through the paired base class, and a scattering pass
 * that also reads a thickness texture. Both public scattering overloads pick a program, clipped or
 * not, and hand ToothScatteringPrograms::Run a callback. Run checks the arguments, builds the
 * shader values, binds the texture and calls back while the binding is alive.
 */
#include "vek/gfx/ToothMaterialDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/TextureWeightedBiasModifier.h"
#include "vek/gfx/Internal/shaders/ToothFragmentShader.h"
#include "vek/gfx/ToothMaterialDescription.h"

#include <stdexcept>

namespace vek {

namespace {

using ToothValues = LitMaterialValues<shaders::ToothFragmentShader, ToothMaterialDescription>;
using ToothPair = MaterialProgramPairOf<ToothValues, MatrixDevice::Geometry>;

using ToothScatteringModifier = shaders::MultiModifier<
    shaders::MultiModifier<shaders::PositionToTexCoordsModifier, shaders::TextureWeightedBiasModifier>,
    shaders::MaterialAlphaModifier>;

// Subtracted where the thickness texture's red channel is 1: thick enamel keeps its red and loses its blue.
Color const c_scatteringBias(-0.025f, -0.05f, -0.1f, 0.0f);

} // namespace

// The scattering variant, unclipped and clipped: its runs take a thickness texture that the material runs do not.
class ToothScatteringPrograms
{
public:
    using Programs = ClippableDrawingProgram<ToothValues::Vertex, ToothValues::Fragment, ToothScatteringModifier>;

    // The vertex shader asks for normals but no texture coordinates, since the thickness is looked
    // up by screen position. The nesting of the modifiers, position and bias inside, alpha
    // outside, fixes the nesting of the configuration that Run has to build.
    ToothScatteringPrograms(std::shared_ptr<Device> const& ip_device, std::size_t i_num_lights)
        : mp_programs(Programs::Create(
              ip_device,
              shaders::CreateProgramBlueprint(
                  ToothValues::Vertex(VertexAttribute::Normal), ToothValues::Fragment(static_cast<int>(i_num_lights)),
                  ToothScatteringModifier(
                      shaders::MultiModifier<shaders::PositionToTexCoordsModifier,
                                             shaders::TextureWeightedBiasModifier>(
                          shaders::PositionToTexCoordsModifier(), shaders::TextureWeightedBiasModifier()),
                      shaders::MaterialAlphaModifier()))))
    {
    }

    // Checks the arguments, makes the run's values, binds the thickness texture and draws with i_draw.
    template <class Draw>
    static void Run(std::shared_ptr<IGeometryBuffer> const& ip_geometry,
                    std::shared_ptr<ResourceLibrary> const& ip_resources, ToothMaterialDescription const& i_tooth,
                    LightingSetupDescription const& i_lighting, std::shared_ptr<ITexture2D> const& ip_thickness,
                    Draw&& i_draw)
    {
        // All tests come before the texture is bound, so a refused call changes no binding.
        if (!ip_resources)
            throw std::invalid_argument("ip_resources cannot be null");
        if (!ip_thickness)
            throw std::invalid_argument("ip_thickness cannot be null");
        SizePixels const allocation = ip_thickness->GetAllocationSize();
        // One zero side is enough: a 512 by 0 texture is refused like a 0 by 0 one. The allocation
        // is tested, not the working size.
        if (allocation.GetWidth() == 0 || allocation.GetHeight() == 0)
            throw std::invalid_argument("ip_thickness must be of non-zero size");
        if (!ip_geometry)
            throw std::invalid_argument("ip_geometry cannot be null");

        // The matrices come from the geometry's own device, which is why a null geometry has to be
        // ruled out first.
        std::shared_ptr<Device> const device = ip_geometry->GetDevice();
        ToothValues::Vertex::ConfigurationType const vertex = NormalTransformConfiguration(*device);
        ToothValues::Fragment::ConfigurationType const fragment(i_tooth, i_lighting);
        // Must precede the modifier, which takes its texture unit from the binding, and must
        // outlive the draw; as a local declared before i_draw is called it does both.
        ScopedTextureBinding const binding(*device->GetContextState(), ip_thickness->GetInternalTexture());
        // The braces mirror ToothScatteringModifier: the inner pair holds the lookup and the bias,
        // the outer member the material's opacity. The lookup gets both sizes because a texture's
        // working size and its allocation are separate values.
        ToothScatteringModifier::ConfigurationType const modifier(
            {shaders::PositionToTexCoordsModifier::CreateConfiguration(ip_thickness->GetWorkingSize(), allocation),
             shaders::TextureWeightedBiasModifier::ConfigurationType(c_scatteringBias, binding.GetStage())},
            shaders::MaterialAlphaModifier::ConfigurationType(i_tooth));
        i_draw(vertex, fragment, modifier);
    }

    std::shared_ptr<Programs> mp_programs;
};

std::shared_ptr<ToothMaterialDrawingProgram> ToothMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                                 std::size_t i_num_lights)
{
    return std::make_shared<ToothMaterialDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string ToothMaterialDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    // Four lights give "Tooth,Lights=4"; the light count goes into the shader blueprint, so it has
    // to be part of the name.
    return "Tooth,Lights=" + std::to_string(i_num_lights);
}

// The base class is initialised before mp_scattering, and ip_device has been moved into it by
// then; the helper therefore takes the device from GetDevice() and not from the parameter.
ToothMaterialDrawingProgram::ToothMaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
    : PairedMaterialDrawingProgram(
          std::move(ip_device), GetProgramSignature(i_num_lights), i_num_lights,
          [i_num_lights](std::shared_ptr<Device> const& ip_checked) {
              return ToothPair::Create(ip_checked, ToothValues::CreateBlueprint(VertexAttribute::Normal, i_num_lights));
          }),
      mp_scattering(std::make_unique<ToothScatteringPrograms>(GetDevice(), i_num_lights))
{
}

// Defined here, where ToothScatteringPrograms is complete, as std::unique_ptr needs to delete it;
// the header has a forward declaration only.
ToothMaterialDrawingProgram::~ToothMaterialDrawingProgram() = default;

bool ToothMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    // Also true for types derived from ToothMaterialDescription; a mismatch gives null, not an
    // exception.
    return dynamic_cast<ToothMaterialDescription const*>(&i_material) != nullptr;
}

void ToothMaterialDrawingProgram::RunWithSubsurfaceScattering(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                              std::shared_ptr<ResourceLibrary> ip_resources,
                                                              ToothMaterialDescription const& i_tooth,
                                                              LightingSetupDescription const& i_lighting,
                                                              std::shared_ptr<ITexture2D> ip_thickness)
{
    auto const& program = mp_scattering->mp_programs->GetUnclippedProgram();
    ToothScatteringPrograms::Run(ip_geometry, ip_resources, i_tooth, i_lighting, ip_thickness,
                                 [&](auto const& i_vertex, auto const& i_fragment, auto const& i_modifier) {
                                     // Called back inside Run, before it returns, so capturing
                                     // program and ip_geometry by reference holds.
                                     program->Run(ip_geometry, i_vertex, i_fragment, i_modifier);
                                 });
}

void ToothMaterialDrawingProgram::RunWithSubsurfaceScattering(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                              Plane<float> const& i_plane,
                                                              std::shared_ptr<ResourceLibrary> ip_resources,
                                                              ToothMaterialDescription const& i_tooth,
                                                              LightingSetupDescription const& i_lighting,
                                                              std::shared_ptr<ITexture2D> ip_thickness)
{
    // The runner pairs the clipped program with the plane, so the callback below takes the same
    // three values as in the unclipped overload.
    ToothScatteringPrograms::Programs::ClippingRunner const clipped(mp_scattering->mp_programs->GetClippedProgram(),
                                                                    i_plane);
    ToothScatteringPrograms::Run(ip_geometry, ip_resources, i_tooth, i_lighting, ip_thickness,
                                 [&](auto const& i_vertex, auto const& i_fragment, auto const& i_modifier) {
                                     clipped(ip_geometry, i_vertex, i_fragment, i_modifier);
                                 });
}

} // namespace vek
