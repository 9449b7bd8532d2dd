#include "vek/gfx/MetalMaterialDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/CubeMap.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MetalMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"

#include <stdexcept>

namespace vek {

using shaders::MaterialAlphaModifier;
using shaders::MetalMaterialFragmentShader;
using shaders::StandardVertexShaderNormalTransform;

class MetalMaterialDrawingPrograms
{
public:
    using Programs = ClippableDrawingProgram<StandardVertexShaderNormalTransform, MetalMaterialFragmentShader,
                                             MaterialAlphaModifier>;

    MetalMaterialDrawingPrograms(std::shared_ptr<Device> const& ip_device,
                                 shaders::ProgramBlueprint<StandardVertexShaderNormalTransform,
                                                           MetalMaterialFragmentShader, MaterialAlphaModifier>
                                     i_blueprint)
        : mp_programs(Programs::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Programs> mp_programs;
};

namespace {

std::shared_ptr<ITexture> GetTexture(ResourceLibrary const& i_resources, EnvironmentMap const& i_map)
{
    switch (i_map.GetType()) {
    case EnvironmentMapType::CubeMap:
        return i_resources.GetCubeMaps().FindOrCreate(i_map.GetCubeMapSource());
    case EnvironmentMapType::LongLat:
        return i_resources.Get2DTextures().FindOrCreate(Texture2DReferenceBase<true>(i_map.GetImageSource(), true));
    case EnvironmentMapType::Black:
        return nullptr;
    }
    throw std::runtime_error("unexpected EnvironmentMapType");
}

} // namespace

std::shared_ptr<MetalMaterialDrawingProgram> MetalMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                                 EnvironmentMapType i_type,
                                                                                 std::size_t i_num_lights)
{
    return std::make_shared<MetalMaterialDrawingProgram>(std::move(ip_device), i_type, i_num_lights);
}

std::string MetalMaterialDrawingProgram::GetProgramSignature(EnvironmentMapType i_type, std::size_t i_num_lights)
{
    std::string environment;
    switch (i_type) {
    case EnvironmentMapType::Black:
        environment = ",Env=Black";
        break;
    case EnvironmentMapType::LongLat:
        environment = ",Env=LongLat";
        break;
    case EnvironmentMapType::CubeMap:
        environment = ",Env=CubeMap";
        break;
    default:
        throw std::runtime_error("unexpected EnvironmentMapType");
    }
    return "Metal" + environment + ",Lights=" + std::to_string(i_num_lights);
}

MetalMaterialDrawingProgram::MetalMaterialDrawingProgram(std::shared_ptr<Device> ip_device, EnvironmentMapType i_type,
                                                         std::size_t i_num_lights)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_type, i_num_lights)), m_type(i_type),
      m_numLights(i_num_lights)
{
    StandardVertexShaderNormalTransform const vertexShader(VertexAttribute::Normal);
    MetalMaterialFragmentShader const fragmentShader(static_cast<int>(i_num_lights), i_type);
    auto blueprint = shaders::CreateProgramBlueprint(vertexShader, fragmentShader, MaterialAlphaModifier());
    mp_programs = std::make_unique<MetalMaterialDrawingPrograms>(GetDevice(), std::move(blueprint));
}

MetalMaterialDrawingProgram::~MetalMaterialDrawingProgram() = default;

bool MetalMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    auto const* metal = dynamic_cast<MetalMaterialDescription const*>(&i_material);
    return metal != nullptr && metal->GetEnvironmentMap().GetType() == m_type;
}

bool MetalMaterialDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

template <class RunProgram>
void MetalMaterialDrawingProgram::RunWithEnvironment(IGeometryBuffer const& i_geometry,
                                                     ResourceLibrary const& i_resources,
                                                     MaterialDescription const& i_material,
                                                     LightingSetupDescription const& i_lighting, RunProgram&& i_run)
{
    auto const& material = static_cast<MetalMaterialDescription const&>(i_material);
    std::shared_ptr<Device> const device = i_geometry.GetDevice();
    StandardVertexShaderNormalTransform::ConfigurationType const vertex = NormalTransformConfiguration(*device);
    MetalMaterialFragmentShader::ConfigurationType fragment(material, i_lighting);
    MaterialAlphaModifier::ConfigurationType const alpha(i_material);
    // The reflection is turned back into world space: back faces flip their normals, not the view, so the
    // inverse is that of the view's own normal matrix.
    Matrix<float> viewNormals = device->GetViewNormals();
    if (device->GetInvertedNormals())
        viewNormals = Matrix<float>::Scale(-1.0f) * viewNormals;
    fragment.viewInverse = viewNormals.GetInverse();

    std::shared_ptr<ITexture> const texture = GetTexture(i_resources, material.GetEnvironmentMap());
    if (!texture) {
        i_run(vertex, fragment, alpha);
        return;
    }
    ScopedTextureBinding const binding(*device->GetContextState(), texture->GetInternalTexture());
    fragment.environmentMapUnit = binding.GetStage();
    i_run(vertex, fragment, alpha);
}

void MetalMaterialDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                             std::shared_ptr<ResourceLibrary> ip_resources,
                                             MaterialDescription const& i_material,
                                             LightingSetupDescription const& i_lighting)
{
    auto const program = mp_programs->mp_programs->GetUnclippedProgram();
    RunWithEnvironment(*ip_geometry, *ip_resources, i_material, i_lighting,
                       [&](auto const& i_vertex, auto const& i_fragment, auto const& i_alpha) {
                           program->Run(ip_geometry, i_vertex, i_fragment, i_alpha);
                       });
}

void MetalMaterialDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                    Plane<float> const& i_plane,
                                                    std::shared_ptr<ResourceLibrary> ip_resources,
                                                    MaterialDescription const& i_material,
                                                    LightingSetupDescription const& i_lighting)
{
    MetalMaterialDrawingPrograms::Programs::ClippingRunner const run(mp_programs->mp_programs->GetClippedProgram(),
                                                                     i_plane);
    RunWithEnvironment(*ip_geometry, *ip_resources, i_material, i_lighting,
                       [&](auto const& i_vertex, auto const& i_fragment, auto const& i_alpha) {
                           run(ip_geometry, i_vertex, i_fragment, i_alpha);
                       });
}

} // namespace vek
