/*
 * Draws a textured material by supplying a generic program pair with the values for each run.
 * TexturedValues::Run builds a TexturedRun, which finds the texture and binds it, then passes the
 * vertex, fragment and modifier values to the draw callback while the binding is still alive.
 * Without a texture the callback is not called. The program class itself adds the blueprint for
 * the shaders and answers which materials and lighting setups it takes.
 */
#include "vek/gfx/TexturedMaterialDrawingProgram.h"

#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsTransformModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Internal/shaders/TextureSamplingFragmentShader.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/logging/DefaultLog.h"

#include <ostream>

namespace vek {

namespace {

using TexturedModifier =
    shaders::MultiModifier<shaders::PositionToTexCoordsTransformModifier, shaders::MaterialAlphaModifier>;

// Binds the material's texture for the span of a run and computes the run's values; a material without
// texture leaves it unbound and the run is skipped.
class TexturedRun
{
public:
    // Returning early leaves mp_texture and mp_binding null, which HasTexture reports; Fragment
    // dereferences both, so it may be called only after HasTexture has returned true.
    TexturedRun(std::shared_ptr<Device> ip_device, ResourceLibrary const& i_resources,
                TexturedMaterialDescription const& i_material)
        : mp_device(std::move(ip_device))
    {
        if (i_material.GetTexture().IsEmpty()) {
            DefaultLog::Start(Log::Warning)
                << "Attempting to run TexturedMaterialDrawingProgram without texture" << std::endl;
            return;
        }
        // Passes the whole reference, so the mipmapping flag takes part in the request as well as
        // the image source.
        mp_texture = i_resources.Get2DTextures().FindOrCreate(i_material.GetTexture());
        // Goes through mp_device because ip_device has been moved from.
        mp_binding =
            std::make_unique<ScopedTextureBinding>(*mp_device->GetContextState(), mp_texture->GetInternalTexture());
    }

    bool HasTexture() const { return mp_binding != nullptr; }

    shaders::StandardVertexShader::ConfigurationType Vertex() const
    {
        // Read from the device at each call, so a run uses the matrices set at that moment. Matrix
        // products do not commute, so the order of the factors matters.
        return shaders::StandardVertexShader::ConfigurationType(mp_device->GetViewProjection() * mp_device->GetWorld());
    }

    // Throws std::invalid_argument for a format value above 7.
    shaders::TextureSamplingFragmentShader::ConfigurationType Fragment() const
    {
        return shaders::TextureSamplingFragmentShader::ConfigurationType(mp_binding->GetStage(),
                                                                         IsGrayscale(mp_texture->GetFormat()));
    }

    // Static because it depends on the material alone. The two values must come in the order of
    // the modifiers in TexturedModifier: texture coordinates first, then alpha.
    static TexturedModifier::ConfigurationType Modifier(TexturedMaterialDescription const& i_material)
    {
        return TexturedModifier::ConfigurationType(
            shaders::PositionToTexCoordsTransformModifier::ConfigurationType(i_material.GetModelToTextureTransform()),
            shaders::MaterialAlphaModifier::ConfigurationType(i_material));
    }

private:
    std::shared_ptr<Device> mp_device;
    std::shared_ptr<Texture2D> mp_texture;
    // Declared last and so destroyed first: the binding is undone while the texture and device
    // held above still exist. A pointer, because a run without texture has no binding.
    std::unique_ptr<ScopedTextureBinding> mp_binding;
};

struct TexturedValues
{
    using Vertex = shaders::StandardVertexShader;
    using Fragment = shaders::TextureSamplingFragmentShader;
    using Modifier = TexturedModifier;

    // The unnamed lighting parameter is not used, which is why one program can serve every setup.
    template <class Draw>
    static void Run(std::shared_ptr<Device> const& ip_device, ResourceLibrary const& i_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const&, Draw&& i_draw)
    {
        // Not checked at run time, so the caller must pass only materials that HandlesMaterial
        // accepts.
        auto const& material = static_cast<TexturedMaterialDescription const&>(i_material);
        // Has to outlive the i_draw call, since its destructor ends the texture binding; it does
        // so too when a value or the draw throws.
        TexturedRun const run(ip_device, i_resources, material);
        if (!run.HasTexture())
            return;
        i_draw(run.Vertex(), run.Fragment(), TexturedRun::Modifier(material));
    }
};

using TexturedPair = MaterialProgramPairOf<TexturedValues, MatrixDevice::Resources>;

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

// The lambda builds the pair from the device the base class hands it, as ip_device has already
// been moved away. The vertex shader gets an empty attribute set because
// PositionToTexCoordsTransformModifier works out the texture coordinates from the position.
TexturedMaterialDrawingProgram::TexturedMaterialDrawingProgram(std::shared_ptr<Device> ip_device)
    : PairedMaterialDrawingProgram(
          std::move(ip_device), GetProgramSignature(), 0, [](std::shared_ptr<Device> const& ip_checked) {
              return TexturedPair::Create(
                  ip_checked, shaders::CreateProgramBlueprint(
                                  TexturedValues::Vertex{Flags<VertexAttribute>()}, TexturedValues::Fragment(),
                                  TexturedModifier{shaders::PositionToTexCoordsTransformModifier(),
                                                   shaders::MaterialAlphaModifier()}));
          })
{
}

bool TexturedMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    // The pointer form of dynamic_cast gives null for another material type instead of throwing.
    // Classes derived from TexturedMaterialDescription are accepted too, which keeps the
    // static_cast in TexturedValues::Run valid.
    return dynamic_cast<TexturedMaterialDescription const*>(&i_material) != nullptr;
}

bool TexturedMaterialDrawingProgram::HandlesLightingSetup(LightingSetupDescription const&) const
{
    return true;
}

} // namespace vek
