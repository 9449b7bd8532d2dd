#include "vek/gfx/ScalarPhongDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/ScalarPhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/Texture2D.h"
#include "vek/logging/DefaultLog.h"

#include <ostream>

namespace vek {

using shaders::MaterialAlphaModifier;
using shaders::ScalarPhongFragmentShader;
using shaders::StandardVertexShaderNormalTransform;

class ScalarPhongDrawingPrograms
{
public:
    using Programs =
        ClippableDrawingProgram<StandardVertexShaderNormalTransform, ScalarPhongFragmentShader, MaterialAlphaModifier>;

    ScalarPhongDrawingPrograms(std::shared_ptr<Device> const& ip_device,
                               shaders::ProgramBlueprint<StandardVertexShaderNormalTransform,
                                                         ScalarPhongFragmentShader, MaterialAlphaModifier>
                                   i_blueprint)
        : mp_programs(Programs::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Programs> mp_programs;
};

namespace {

// Computes the run's values and binds the colour map for the span of i_run. The cache makes textures from an
// image source only, so a material without colour map is logged and skipped before any GL work.
template <class RunProgram>
void RunWithColorMap(ResourceLibrary const& i_resources, MaterialDescription const& i_material,
                     LightingSetupDescription const& i_lighting, RunProgram&& i_run)
{
    auto const& material = static_cast<ScalarPhongMaterialDescription const&>(i_material);
    if (material.GetTexture1D().IsEmpty()) {
        DefaultLog::Start(Log::Warning) << "Attempting to run ScalarPhongDrawingProgram without texture" << std::endl;
        return;
    }
    std::shared_ptr<Device> const device = i_resources.GetDevice();
    StandardVertexShaderNormalTransform::ConfigurationType const vertex = NormalTransformConfiguration(*device);
    ScalarPhongFragmentShader::ConfigurationType fragment(material, i_lighting);
    MaterialAlphaModifier::ConfigurationType const alpha(i_material);
    std::shared_ptr<Texture2D> const colorMap = i_resources.Get2DTextures().FindOrCreate(material.GetTexture1D());
    if (!colorMap) {
        i_run(vertex, fragment, alpha);
        return;
    }
    ScopedTextureBinding const binding(*device->GetContextState(), colorMap->GetInternalTexture());
    fragment.mappingTextureUnit = binding.GetStage();
    i_run(vertex, fragment, alpha);
}

} // namespace

std::shared_ptr<ScalarPhongDrawingProgram> ScalarPhongDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                             std::size_t i_num_lights)
{
    return std::make_shared<ScalarPhongDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string ScalarPhongDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    return "ScalarPhong,Lights=" + std::to_string(i_num_lights);
}

ScalarPhongDrawingProgram::ScalarPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights)), m_numLights(i_num_lights)
{
    // The fragment shader reads the scalar besides the normal, so the vertex stage forwards both.
    StandardVertexShaderNormalTransform const vertexShader(VertexAttribute::Normal | VertexAttribute::VertexScalar);
    ScalarPhongFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    auto blueprint = shaders::CreateProgramBlueprint(vertexShader, fragmentShader, MaterialAlphaModifier());
    mp_programs = std::make_unique<ScalarPhongDrawingPrograms>(GetDevice(), std::move(blueprint));
}

ScalarPhongDrawingProgram::~ScalarPhongDrawingProgram() = default;

bool ScalarPhongDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<ScalarPhongMaterialDescription const*>(&i_material) != nullptr;
}

bool ScalarPhongDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

void ScalarPhongDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                           std::shared_ptr<ResourceLibrary> ip_resources,
                                           MaterialDescription const& i_material,
                                           LightingSetupDescription const& i_lighting)
{
    auto const program = mp_programs->mp_programs->GetUnclippedProgram();
    RunWithColorMap(*ip_resources, i_material, i_lighting,
                    [&](auto const& i_vertex, auto const& i_fragment, auto const& i_alpha) {
                        program->Run(ip_geometry, i_vertex, i_fragment, i_alpha);
                    });
}

void ScalarPhongDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                  Plane<float> const& i_plane,
                                                  std::shared_ptr<ResourceLibrary> ip_resources,
                                                  MaterialDescription const& i_material,
                                                  LightingSetupDescription const& i_lighting)
{
    ScalarPhongDrawingPrograms::Programs::ClippingRunner const run(mp_programs->mp_programs->GetClippedProgram(),
                                                                   i_plane);
    RunWithColorMap(*ip_resources, i_material, i_lighting,
                    [&](auto const& i_vertex, auto const& i_fragment, auto const& i_alpha) {
                        run(ip_geometry, i_vertex, i_fragment, i_alpha);
                    });
}

} // namespace vek
