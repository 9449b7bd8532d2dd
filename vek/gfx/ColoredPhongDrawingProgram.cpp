#include "vek/gfx/ColoredPhongDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/shaders/ColoredPhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"

namespace vek {

using shaders::ColoredPhongFragmentShader;
using shaders::MaterialAlphaModifier;
using shaders::StandardVertexShaderNormalTransform;

class ColoredPhongDrawingPrograms
{
public:
    using Programs =
        ClippableDrawingProgram<StandardVertexShaderNormalTransform, ColoredPhongFragmentShader, MaterialAlphaModifier>;

    ColoredPhongDrawingPrograms(
        std::shared_ptr<Device> const& ip_device,
        shaders::ProgramBlueprint<StandardVertexShaderNormalTransform, ColoredPhongFragmentShader, MaterialAlphaModifier>
            i_blueprint)
        : mp_programs(Programs::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Programs> mp_programs;
};

std::shared_ptr<ColoredPhongDrawingProgram> ColoredPhongDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                               std::uint64_t i_num_lights)
{
    return std::make_shared<ColoredPhongDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string ColoredPhongDrawingProgram::GetProgramSignature(std::uint64_t i_num_lights)
{
    return "ColoredPhong,Lights=" + std::to_string(i_num_lights);
}

ColoredPhongDrawingProgram::ColoredPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::uint64_t i_num_lights)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights)), m_numLights(i_num_lights)
{
    StandardVertexShaderNormalTransform const vertexShader(VertexAttribute::Normal | VertexAttribute::VertexColor);
    ColoredPhongFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    auto blueprint = shaders::CreateProgramBlueprint(vertexShader, fragmentShader, MaterialAlphaModifier());
    mp_programs = std::make_unique<ColoredPhongDrawingPrograms>(GetDevice(), std::move(blueprint));
}

ColoredPhongDrawingProgram::~ColoredPhongDrawingProgram() = default;

bool ColoredPhongDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<PhongBasedMaterialDescription const*>(&i_material) != nullptr;
}

bool ColoredPhongDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

void ColoredPhongDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                            std::shared_ptr<ResourceLibrary> ip_resources,
                                            MaterialDescription const& i_material,
                                            LightingSetupDescription const& i_lighting)
{
    auto const& material = static_cast<PhongBasedMaterialDescription const&>(i_material);
    mp_programs->mp_programs->GetUnclippedProgram()->Run(
        std::move(ip_geometry), NormalTransformConfiguration(*ip_resources->GetDevice()),
        ColoredPhongFragmentShader::ConfigurationType(material, i_lighting),
        MaterialAlphaModifier::ConfigurationType(i_material));
}

void ColoredPhongDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                   Plane<float> const& i_plane,
                                                   std::shared_ptr<ResourceLibrary> ip_resources,
                                                   MaterialDescription const& i_material,
                                                   LightingSetupDescription const& i_lighting)
{
    auto const& material = static_cast<PhongBasedMaterialDescription const&>(i_material);
    ColoredPhongDrawingPrograms::Programs::ClippingRunner const run(mp_programs->mp_programs->GetClippedProgram(),
                                                                    i_plane);
    run(std::move(ip_geometry), NormalTransformConfiguration(*ip_resources->GetDevice()),
        ColoredPhongFragmentShader::ConfigurationType(material, i_lighting),
        MaterialAlphaModifier::ConfigurationType(i_material));
}

} // namespace vek
