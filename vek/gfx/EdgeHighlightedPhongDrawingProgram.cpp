#include "vek/gfx/EdgeHighlightedPhongDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/EdgeHighlightedPhongMaterialDescription.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/shaders/EdgeHighlightModifier.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/PhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/VertexAttributeDefinitions.h"
#include "vek/gfx/LightingSetupDescription.h"

namespace vek {

using shaders::EdgeHighlightModifier;
using shaders::MaterialAlphaModifier;
using shaders::PhongFragmentShader;
using shaders::StandardVertexShaderNormalTransform;
using EdgeHighlightChain = shaders::MultiModifier<EdgeHighlightModifier, MaterialAlphaModifier>;

class EdgeHighlightedPhongDrawingPrograms
{
public:
    using Programs =
        ClippableDrawingProgram<StandardVertexShaderNormalTransform, PhongFragmentShader, EdgeHighlightChain>;

    EdgeHighlightedPhongDrawingPrograms(
        std::shared_ptr<Device> const& ip_device,
        shaders::ProgramBlueprint<StandardVertexShaderNormalTransform, PhongFragmentShader, EdgeHighlightChain>
            i_blueprint)
        : mp_programs(Programs::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Programs> mp_programs;
};

namespace {

EdgeHighlightChain::ConfigurationType ChainConfiguration(MaterialDescription const& i_material)
{
    // Run has tested the material's type.
    auto const& material = static_cast<EdgeHighlightedPhongMaterialDescription const&>(i_material);
    return EdgeHighlightChain::ConfigurationType(
        EdgeHighlightModifier::ConfigurationType(material.GetEdgeHighlightFactorPower(),
                                                 material.GetEdgeHighlightTerm()),
        MaterialAlphaModifier::ConfigurationType(i_material));
}

PhongFragmentShader::ConfigurationType FragmentConfiguration(MaterialDescription const& i_material,
                                                             LightingSetupDescription const& i_lighting)
{
    return PhongFragmentShader::ConfigurationType(static_cast<PhongBasedMaterialDescription const&>(i_material),
                                                  i_lighting);
}

} // namespace

std::shared_ptr<EdgeHighlightedPhongDrawingProgram>
EdgeHighlightedPhongDrawingProgram::Create(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
{
    return std::make_shared<EdgeHighlightedPhongDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string EdgeHighlightedPhongDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    return "EdgeHighlightedPhong,NumLights=" + std::to_string(i_num_lights);
}

EdgeHighlightedPhongDrawingProgram::EdgeHighlightedPhongDrawingProgram(std::shared_ptr<Device> ip_device,
                                                                       std::size_t i_num_lights)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights)), m_numLights(i_num_lights)
{
    StandardVertexShaderNormalTransform const vertexShader(VertexAttribute::Normal);
    PhongFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    EdgeHighlightChain const chain(EdgeHighlightModifier(shaders::VariableReference(
                                       shaders::GetVertexAttributeDefinition(VertexAttribute::Normal, true))),
                                   MaterialAlphaModifier());
    auto blueprint = shaders::CreateProgramBlueprint(vertexShader, fragmentShader, chain);
    mp_programs = std::make_unique<EdgeHighlightedPhongDrawingPrograms>(GetDevice(), std::move(blueprint));
}

EdgeHighlightedPhongDrawingProgram::~EdgeHighlightedPhongDrawingProgram() = default;

bool EdgeHighlightedPhongDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<EdgeHighlightedPhongMaterialDescription const*>(&i_material) != nullptr;
}

bool EdgeHighlightedPhongDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

void EdgeHighlightedPhongDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                    std::shared_ptr<ResourceLibrary>,
                                                    MaterialDescription const& i_material,
                                                    LightingSetupDescription const& i_lighting)
{
    auto const vertex = NormalTransformConfiguration(*ip_geometry->GetDevice());
    mp_programs->mp_programs->GetUnclippedProgram()->Run(
        std::move(ip_geometry), vertex, FragmentConfiguration(i_material, i_lighting), ChainConfiguration(i_material));
}

void EdgeHighlightedPhongDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                           Plane<float> const& i_plane,
                                                           std::shared_ptr<ResourceLibrary>,
                                                           MaterialDescription const& i_material,
                                                           LightingSetupDescription const& i_lighting)
{
    auto const vertex = NormalTransformConfiguration(*ip_geometry->GetDevice());
    EdgeHighlightedPhongDrawingPrograms::Programs::ClippingRunner const run(
        mp_programs->mp_programs->GetClippedProgram(), i_plane);
    run(std::move(ip_geometry), vertex, FragmentConfiguration(i_material, i_lighting), ChainConfiguration(i_material));
}

} // namespace vek
