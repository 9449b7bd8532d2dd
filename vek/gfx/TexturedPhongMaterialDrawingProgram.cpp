#include "vek/gfx/TexturedPhongMaterialDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/TexturedPhongMaterialFragmentShader.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/logging/DefaultLog.h"

#include <ostream>
#include <sstream>

namespace vek {

using shaders::MaterialAlphaModifier;
using shaders::StandardVertexShaderNormalTransform;
using shaders::TexturedPhongMaterialFragmentShader;

class TexturedPhongMaterialDrawingPrograms
{
public:
    using Programs = ClippableDrawingProgram<StandardVertexShaderNormalTransform, TexturedPhongMaterialFragmentShader,
                                             MaterialAlphaModifier>;

    TexturedPhongMaterialDrawingPrograms(std::shared_ptr<Device> const& ip_device,
                                         shaders::ProgramBlueprint<StandardVertexShaderNormalTransform,
                                                                   TexturedPhongMaterialFragmentShader,
                                                                   MaterialAlphaModifier>
                                             i_blueprint)
        : mp_programs(Programs::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Programs> mp_programs;
};

namespace {

// Computes the run's values and binds the texture for the span of i_run. The cache makes textures from an image
// source only, so a material without texture is logged and skipped before any GL work; sampling whatever unit 0
// holds would draw a wrong picture.
template <class RunProgram>
void RunWithTexture(IGeometryBuffer const& i_geometry, ResourceLibrary const& i_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting,
                    RunProgram&& i_run)
{
    auto const& material = static_cast<TexturedPhongMaterialDescription const&>(i_material);
    if (material.GetTexture().IsEmpty()) {
        DefaultLog::Start(Log::Warning) << "Attempting to run TexturedPhongMaterialDrawingProgram without texture"
                                        << std::endl;
        return;
    }
    std::shared_ptr<Device> const device = i_geometry.GetDevice();
    StandardVertexShaderNormalTransform::ConfigurationType const vertex = NormalTransformConfiguration(*device);
    MaterialAlphaModifier::ConfigurationType const alpha(i_material);
    TexturedPhongMaterialFragmentShader::ConfigurationType fragment(material, i_lighting);
    std::shared_ptr<Texture2D> const texture = i_resources.Get2DTextures().FindOrCreate(material.GetTexture());
    if (!texture) {
        i_run(vertex, fragment, alpha);
        return;
    }
    ScopedTextureBinding const binding(*device->GetContextState(), texture->GetInternalTexture());
    fragment.sourceTextureUnit = binding.GetStage();
    fragment.sourceIsGrayScale = IsGrayscale(texture->GetFormat());
    i_run(vertex, fragment, alpha);
}

} // namespace

std::shared_ptr<TexturedPhongMaterialDrawingProgram>
TexturedPhongMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device, unsigned long i_num_lights)
{
    return std::make_shared<TexturedPhongMaterialDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string TexturedPhongMaterialDrawingProgram::GetProgramSignature(unsigned long i_num_lights)
{
    std::ostringstream signature;
    signature << "TexturedPhong" << ",Lights=" << i_num_lights;
    return signature.str();
}

TexturedPhongMaterialDrawingProgram::TexturedPhongMaterialDrawingProgram(std::shared_ptr<Device> ip_device,
                                                                         unsigned long i_num_lights)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights)), m_numLights(i_num_lights)
{
    // The fragment shader reads the texture coordinates besides the normal, so the vertex stage forwards both.
    StandardVertexShaderNormalTransform const vertexShader(VertexAttribute::Normal | VertexAttribute::TextureCoords2D);
    TexturedPhongMaterialFragmentShader const fragmentShader(static_cast<int>(i_num_lights));
    auto blueprint = shaders::CreateProgramBlueprint(vertexShader, fragmentShader, MaterialAlphaModifier());
    mp_programs = std::make_unique<TexturedPhongMaterialDrawingPrograms>(GetDevice(), std::move(blueprint));
}

TexturedPhongMaterialDrawingProgram::~TexturedPhongMaterialDrawingProgram() = default;

bool TexturedPhongMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<TexturedPhongMaterialDescription const*>(&i_material) != nullptr;
}

bool TexturedPhongMaterialDrawingProgram::HandlesLightingSetup(LightingSetupDescription const& i_lighting) const
{
    return i_lighting.GetNumberOfLightsources() == m_numLights;
}

void TexturedPhongMaterialDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                     std::shared_ptr<ResourceLibrary> ip_resources,
                                                     MaterialDescription const& i_material,
                                                     LightingSetupDescription const& i_lighting)
{
    auto const program = mp_programs->mp_programs->GetUnclippedProgram();
    RunWithTexture(*ip_geometry, *ip_resources, i_material, i_lighting,
                   [&](auto const& i_vertex, auto const& i_fragment, auto const& i_alpha) {
                       program->Run(ip_geometry, i_vertex, i_fragment, i_alpha);
                   });
}

void TexturedPhongMaterialDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                            Plane<float> const& i_plane,
                                                            std::shared_ptr<ResourceLibrary> ip_resources,
                                                            MaterialDescription const& i_material,
                                                            LightingSetupDescription const& i_lighting)
{
    TexturedPhongMaterialDrawingPrograms::Programs::ClippingRunner const run(
        mp_programs->mp_programs->GetClippedProgram(), i_plane);
    RunWithTexture(*ip_geometry, *ip_resources, i_material, i_lighting,
                   [&](auto const& i_vertex, auto const& i_fragment, auto const& i_alpha) {
                       run(ip_geometry, i_vertex, i_fragment, i_alpha);
                   });
}

} // namespace vek
