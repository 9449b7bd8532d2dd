#include "vek/gfx/TexturedMaterialDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsTransformModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Internal/shaders/TextureSamplingFragmentShader.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/logging/DefaultLog.h"

#include <ostream>

namespace vek {

using shaders::MaterialAlphaModifier;
using shaders::PositionToTexCoordsTransformModifier;
using shaders::StandardVertexShader;
using shaders::TextureSamplingFragmentShader;
using TexturedModifier = shaders::MultiModifier<PositionToTexCoordsTransformModifier, MaterialAlphaModifier>;

class TexturedMaterialDrawingPrograms
{
public:
    using Programs = ClippableDrawingProgram<StandardVertexShader, TextureSamplingFragmentShader, TexturedModifier>;

    TexturedMaterialDrawingPrograms(
        std::shared_ptr<Device> const& ip_device,
        shaders::ProgramBlueprint<StandardVertexShader, TextureSamplingFragmentShader, TexturedModifier> i_blueprint)
        : mp_programs(Programs::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Programs> mp_programs;
};

namespace {

// Binds the material's texture for the span of a run and computes the run's values; a material without
// texture leaves it unbound and the run is skipped.
class TexturedRun
{
public:
    TexturedRun(ResourceLibrary const& i_resources, TexturedMaterialDescription const& i_material)
        : mp_device(i_resources.GetDevice())
    {
        if (i_material.GetTexture().IsEmpty()) {
            DefaultLog::Start(Log::Warning)
                << "Attempting to run TexturedMaterialDrawingProgram without texture" << std::endl;
            return;
        }
        mp_texture = i_resources.Get2DTextures().FindOrCreate(i_material.GetTexture());
        mp_binding =
            std::make_unique<ScopedTextureBinding>(*mp_device->GetContextState(), mp_texture->GetInternalTexture());
    }

    bool HasTexture() const { return mp_binding != nullptr; }

    StandardVertexShader::ConfigurationType Vertex() const
    {
        return StandardVertexShader::ConfigurationType(mp_device->GetViewProjection() * mp_device->GetWorld());
    }

    // Throws std::invalid_argument for a format value above 7.
    TextureSamplingFragmentShader::ConfigurationType Fragment() const
    {
        return TextureSamplingFragmentShader::ConfigurationType(mp_binding->GetStage(),
                                                                IsGrayscale(mp_texture->GetFormat()));
    }

    static TexturedModifier::ConfigurationType Modifier(TexturedMaterialDescription const& i_material)
    {
        return TexturedModifier::ConfigurationType(
            PositionToTexCoordsTransformModifier::ConfigurationType(i_material.GetModelToTextureTransform()),
            MaterialAlphaModifier::ConfigurationType(i_material));
    }

private:
    std::shared_ptr<Device> mp_device;
    std::shared_ptr<Texture2D> mp_texture;
    std::unique_ptr<ScopedTextureBinding> mp_binding;
};

} // namespace

std::shared_ptr<TexturedMaterialDrawingProgram>
TexturedMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<TexturedMaterialDrawingProgram>(std::move(ip_device));
}

std::string TexturedMaterialDrawingProgram::GetProgramSignature()
{
    return "TexturedMaterial";
}

TexturedMaterialDrawingProgram::TexturedMaterialDrawingProgram(std::shared_ptr<Device> ip_device)
    : MaterialDrawingProgram(std::move(ip_device), GetProgramSignature())
{
    StandardVertexShader const vertexShader{Flags<VertexAttribute>()};
    TextureSamplingFragmentShader const fragmentShader;
    TexturedModifier const modifier{PositionToTexCoordsTransformModifier(), MaterialAlphaModifier()};
    mp_programs = std::make_unique<TexturedMaterialDrawingPrograms>(
        GetDevice(), shaders::CreateProgramBlueprint(vertexShader, fragmentShader, modifier));
}

TexturedMaterialDrawingProgram::~TexturedMaterialDrawingProgram() = default;

bool TexturedMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<TexturedMaterialDescription const*>(&i_material) != nullptr;
}

bool TexturedMaterialDrawingProgram::HandlesLightingSetup(LightingSetupDescription const&) const
{
    return true;
}

void TexturedMaterialDrawingProgram::CheckedRun(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                std::shared_ptr<ResourceLibrary> ip_resources,
                                                MaterialDescription const& i_material, LightingSetupDescription const&)
{
    auto const& material = static_cast<TexturedMaterialDescription const&>(i_material);
    TexturedRun const run(*ip_resources, material);
    if (!run.HasTexture())
        return;
    auto const program = mp_programs->mp_programs->GetUnclippedProgram();
    program->Run(std::move(ip_geometry), run.Vertex(), run.Fragment(), TexturedRun::Modifier(material));
}

void TexturedMaterialDrawingProgram::CheckedRunClipped(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                                       Plane<float> const& i_plane,
                                                       std::shared_ptr<ResourceLibrary> ip_resources,
                                                       MaterialDescription const& i_material,
                                                       LightingSetupDescription const&)
{
    auto const& material = static_cast<TexturedMaterialDescription const&>(i_material);
    TexturedRun const run(*ip_resources, material);
    if (!run.HasTexture())
        return;
    TexturedMaterialDrawingPrograms::Programs::ClippingRunner const clipped(
        mp_programs->mp_programs->GetClippedProgram(), i_plane);
    clipped(std::move(ip_geometry), run.Vertex(), run.Fragment(), TexturedRun::Modifier(material));
}

} // namespace vek
