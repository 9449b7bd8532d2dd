#include "vek/gfx/PlasterMaterialDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/OrenNayarFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PlasterMaterialDescription.h"

namespace vek {

using shaders::MaterialAlphaModifier;
using shaders::OrenNayarFragmentShader;
using shaders::StandardVertexShaderNormalTransform;

class PlasterMaterialDrawingPrograms
{
public:
    using Programs =
        ClippableDrawingProgram<StandardVertexShaderNormalTransform, OrenNayarFragmentShader, MaterialAlphaModifier>;

    PlasterMaterialDrawingPrograms(
        std::shared_ptr<Device> const& ip_device,
        shaders::ProgramBlueprint<StandardVertexShaderNormalTransform, OrenNayarFragmentShader, MaterialAlphaModifier>
            i_blueprint)
        : mp_programs(Programs::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Programs> mp_programs;
};

namespace {

// The roughness of plaster, as the square of the facet slope's standard deviation in radians.
constexpr float c_squaredSigma = 0.15f;

OrenNayarFragmentShader::ConfigurationType PlasterConfiguration(MaterialDescription const& i_material,
                                                                LightingSetupDescription const& i_lighting)
{
    OrenNayarFragmentShader::ConfigurationType configuration(i_lighting);
    configuration.squaredSigma = c_squaredSigma;
    configuration.ambient = Color(0.0f, 0.0f, 0.0f, 1.0f);
    configuration.diffuse = static_cast<PlasterMaterialDescription const&>(i_material).GetColor();
    return configuration;
}

} // namespace

std::shared_ptr<PlasterMaterialDrawingProgram> PlasterMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                                     std::size_t i_num_lights)
{
    return std::make_shared<PlasterMaterialDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string PlasterMaterialDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    return "Plaster,Lights=" + std::to_string(i_num_lights);
}

PlasterMaterialDrawingProgram::PlasterMaterialDrawingProgram(std::shared_ptr<Device> ip_device,
                                                             std::size_t i_num_lights)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights)), m_numLights(i_num_lights)
{
    StandardVertexShaderNormalTransform const vertexShader(VertexAttribute::Normal);
    OrenNayarFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    auto blueprint = shaders::CreateProgramBlueprint(vertexShader, fragmentShader, MaterialAlphaModifier());
    mp_programs = std::make_unique<PlasterMaterialDrawingPrograms>(GetDevice(), std::move(blueprint));
}

PlasterMaterialDrawingProgram::~PlasterMaterialDrawingProgram() = default;

bool PlasterMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<PlasterMaterialDescription const*>(&i_material) != nullptr;
}

bool PlasterMaterialDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

void PlasterMaterialDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                               std::shared_ptr<ResourceLibrary>, MaterialDescription const& i_material,
                                               LightingSetupDescription const& i_lighting)
{
    auto const program = mp_programs->mp_programs->GetUnclippedProgram();
    std::shared_ptr<Device> const device = ip_geometry->GetDevice();
    program->Run(std::move(ip_geometry), NormalTransformConfiguration(*device),
                 PlasterConfiguration(i_material, i_lighting), MaterialAlphaModifier::ConfigurationType(i_material));
}

void PlasterMaterialDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                      Plane<float> const& i_plane, std::shared_ptr<ResourceLibrary>,
                                                      MaterialDescription const& i_material,
                                                      LightingSetupDescription const& i_lighting)
{
    PlasterMaterialDrawingPrograms::Programs::ClippingRunner const run(mp_programs->mp_programs->GetClippedProgram(),
                                                                       i_plane);
    std::shared_ptr<Device> const device = ip_geometry->GetDevice();
    run(std::move(ip_geometry), NormalTransformConfiguration(*device), PlasterConfiguration(i_material, i_lighting),
        MaterialAlphaModifier::ConfigurationType(i_material));
}

} // namespace vek
