#include "vek/gfx/ToothMaterialDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/TextureWeightedBiasModifier.h"
#include "vek/gfx/Internal/shaders/ToothFragmentShader.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ToothMaterialDescription.h"

#include <stdexcept>

namespace vek {

using shaders::MaterialAlphaModifier;
using shaders::MultiModifier;
using shaders::PositionToTexCoordsModifier;
using shaders::StandardVertexShaderNormalTransform;
using shaders::TextureWeightedBiasModifier;
using shaders::ToothFragmentShader;

class ToothMaterialDrawingPrograms
{
public:
    using ScatteringModifier =
        MultiModifier<MultiModifier<PositionToTexCoordsModifier, TextureWeightedBiasModifier>, MaterialAlphaModifier>;
    using PlainPrograms =
        ClippableDrawingProgram<StandardVertexShaderNormalTransform, ToothFragmentShader, MaterialAlphaModifier>;
    using ScatteringPrograms =
        ClippableDrawingProgram<StandardVertexShaderNormalTransform, ToothFragmentShader, ScatteringModifier>;

    ToothMaterialDrawingPrograms(
        std::shared_ptr<Device> const& ip_device,
        shaders::ProgramBlueprint<StandardVertexShaderNormalTransform, ToothFragmentShader, MaterialAlphaModifier>
            i_plain,
        shaders::ProgramBlueprint<StandardVertexShaderNormalTransform, ToothFragmentShader, ScatteringModifier>
            i_scattering)
        : mp_plain(PlainPrograms::Create(ip_device, std::move(i_plain))),
          mp_scattering(ScatteringPrograms::Create(ip_device, std::move(i_scattering)))
    {
    }

    std::shared_ptr<PlainPrograms> mp_plain;
    std::shared_ptr<ScatteringPrograms> mp_scattering;
};

namespace {

// Subtracted where the thickness texture's red channel is 1: thick enamel keeps its red and loses its blue.
Color const c_scatteringBias(-0.025f, -0.05f, -0.1f, 0.0f);

} // namespace

std::shared_ptr<ToothMaterialDrawingProgram> ToothMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                                 std::size_t i_num_lights)
{
    return std::make_shared<ToothMaterialDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string ToothMaterialDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    return "Tooth,Lights=" + std::to_string(i_num_lights);
}

ToothMaterialDrawingProgram::ToothMaterialDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights)), m_numLights(i_num_lights)
{
    StandardVertexShaderNormalTransform const vertexShader(VertexAttribute::Normal);
    ToothFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    auto plain = shaders::CreateProgramBlueprint(vertexShader, fragmentShader, MaterialAlphaModifier());
    auto scattering =
        shaders::CreateProgramBlueprint(vertexShader, fragmentShader,
                                        ToothMaterialDrawingPrograms::ScatteringModifier(
                                            MultiModifier<PositionToTexCoordsModifier, TextureWeightedBiasModifier>(
                                                PositionToTexCoordsModifier(), TextureWeightedBiasModifier()),
                                            MaterialAlphaModifier()));
    mp_programs = std::make_unique<ToothMaterialDrawingPrograms>(GetDevice(), std::move(plain), std::move(scattering));
}

ToothMaterialDrawingProgram::~ToothMaterialDrawingProgram() = default;

bool ToothMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<ToothMaterialDescription const*>(&i_material) != nullptr;
}

bool ToothMaterialDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

void ToothMaterialDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                             std::shared_ptr<ResourceLibrary>, MaterialDescription const& i_material,
                                             LightingSetupDescription const& i_lighting)
{
    auto const& tooth = static_cast<ToothMaterialDescription const&>(i_material);
    auto const program = mp_programs->mp_plain->GetUnclippedProgram();
    std::shared_ptr<Device> const device = ip_geometry->GetDevice();
    program->Run(std::move(ip_geometry), NormalTransformConfiguration(*device),
                 ToothFragmentShader::ConfigurationType(tooth, i_lighting),
                 MaterialAlphaModifier::ConfigurationType(i_material));
}

void ToothMaterialDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                    Plane<float> const& i_plane, std::shared_ptr<ResourceLibrary>,
                                                    MaterialDescription const& i_material,
                                                    LightingSetupDescription const& i_lighting)
{
    auto const& tooth = static_cast<ToothMaterialDescription const&>(i_material);
    ToothMaterialDrawingPrograms::PlainPrograms::ClippingRunner const run(mp_programs->mp_plain->GetClippedProgram(),
                                                                          i_plane);
    std::shared_ptr<Device> const device = ip_geometry->GetDevice();
    run(std::move(ip_geometry), NormalTransformConfiguration(*device),
        ToothFragmentShader::ConfigurationType(tooth, i_lighting),
        MaterialAlphaModifier::ConfigurationType(i_material));
}

template <class RunProgram>
void ToothMaterialDrawingProgram::RunScattering(std::shared_ptr<IGeometryBuffer> const& ip_geometry,
                                                std::shared_ptr<ResourceLibrary> const& ip_resources,
                                                ToothMaterialDescription const& i_tooth,
                                                LightingSetupDescription const& i_lighting,
                                                std::shared_ptr<ITexture2D> const& ip_thickness, RunProgram&& i_run)
{
    if (!ip_resources)
        throw std::invalid_argument("ip_resources cannot be null");
    if (!ip_thickness)
        throw std::invalid_argument("ip_thickness cannot be null");
    SizePixels const allocation = ip_thickness->GetAllocationSize();
    if (allocation.GetWidth() == 0 || allocation.GetHeight() == 0)
        throw std::invalid_argument("ip_thickness must be of non-zero size");
    if (!ip_geometry)
        throw std::invalid_argument("ip_geometry cannot be null");

    std::shared_ptr<Device> const device = ip_geometry->GetDevice();
    StandardVertexShaderNormalTransform::ConfigurationType const vertex = NormalTransformConfiguration(*device);
    ToothFragmentShader::ConfigurationType const fragment(i_tooth, i_lighting);
    ScopedTextureBinding const binding(*device->GetContextState(), ip_thickness->GetInternalTexture());
    ToothMaterialDrawingPrograms::ScatteringModifier::ConfigurationType const modifier(
        {PositionToTexCoordsModifier::CreateConfiguration(ip_thickness->GetWorkingSize(), allocation),
         TextureWeightedBiasModifier::ConfigurationType(c_scatteringBias, binding.GetStage())},
        MaterialAlphaModifier::ConfigurationType(i_tooth));
    i_run(vertex, fragment, modifier);
}

void ToothMaterialDrawingProgram::RunWithSubsurfaceScattering(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                              std::shared_ptr<ResourceLibrary> ip_resources,
                                                              ToothMaterialDescription const& i_tooth,
                                                              LightingSetupDescription const& i_lighting,
                                                              std::shared_ptr<ITexture2D> ip_thickness)
{
    auto const program = mp_programs->mp_scattering->GetUnclippedProgram();
    RunScattering(ip_geometry, ip_resources, i_tooth, i_lighting, ip_thickness,
                  [&](auto const& i_vertex, auto const& i_fragment, auto const& i_modifier) {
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
    ToothMaterialDrawingPrograms::ScatteringPrograms::ClippingRunner const run(
        mp_programs->mp_scattering->GetClippedProgram(), i_plane);
    RunScattering(ip_geometry, ip_resources, i_tooth, i_lighting, ip_thickness,
                  [&](auto const& i_vertex, auto const& i_fragment, auto const& i_modifier) {
                      run(ip_geometry, i_vertex, i_fragment, i_modifier);
                  });
}

} // namespace vek
