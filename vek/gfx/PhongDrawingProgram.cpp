#include "vek/gfx/PhongDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/PhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"

namespace vek {

using shaders::MaterialAlphaModifier;
using shaders::PhongFragmentShader;
using shaders::StandardVertexShaderNormalTransform;

class PhongDrawingPrograms
{
public:
    using Programs =
        ClippableDrawingProgram<StandardVertexShaderNormalTransform, PhongFragmentShader, MaterialAlphaModifier>;

    PhongDrawingPrograms(
        std::shared_ptr<Device> const& ip_device,
        shaders::ProgramBlueprint<StandardVertexShaderNormalTransform, PhongFragmentShader, MaterialAlphaModifier>
            i_blueprint)
        : mp_programs(Programs::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Programs> mp_programs;
};

std::shared_ptr<PhongDrawingProgram> PhongDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                 std::size_t i_num_lights)
{
    return std::make_shared<PhongDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string PhongDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    return "Phong,Lights=" + std::to_string(i_num_lights);
}

PhongDrawingProgram::PhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights)), m_numLights(i_num_lights)
{
    StandardVertexShaderNormalTransform const vertexShader(VertexAttribute::Normal);
    PhongFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    auto blueprint = shaders::CreateProgramBlueprint(vertexShader, fragmentShader, MaterialAlphaModifier());
    mp_programs = std::make_unique<PhongDrawingPrograms>(GetDevice(), std::move(blueprint));
}

PhongDrawingProgram::~PhongDrawingProgram() = default;

bool PhongDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<PhongBasedMaterialDescription const*>(&i_material) != nullptr;
}

bool PhongDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

void PhongDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                     std::shared_ptr<ResourceLibrary> ip_resources,
                                     MaterialDescription const& i_material, LightingSetupDescription const& i_lighting)
{
    auto const& material = static_cast<PhongBasedMaterialDescription const&>(i_material);
    auto const program = mp_programs->mp_programs->GetUnclippedProgram();
    program->Run(std::move(ip_geometry), NormalTransformConfiguration(*ip_resources->GetDevice()),
                 PhongFragmentShader::ConfigurationType(material, i_lighting),
                 MaterialAlphaModifier::ConfigurationType(i_material));
}

void PhongDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                            std::shared_ptr<ResourceLibrary> ip_resources,
                                            MaterialDescription const& i_material,
                                            LightingSetupDescription const& i_lighting)
{
    auto const& material = static_cast<PhongBasedMaterialDescription const&>(i_material);
    PhongDrawingPrograms::Programs::ClippingRunner const run(mp_programs->mp_programs->GetClippedProgram(), i_plane);
    run(std::move(ip_geometry), NormalTransformConfiguration(*ip_resources->GetDevice()),
        PhongFragmentShader::ConfigurationType(material, i_lighting),
        MaterialAlphaModifier::ConfigurationType(i_material));
}

} // namespace vek
