/*
 * Draws geometry with one texture by joining a pass-through vertex shader and a texture sampling
 * fragment shader into a single program. The constructor only hands over the blueprint; each Run
 * binds the texture, tells the fragment shader which stage to sample and whether the texture is
 * grey-scale, and draws while the binding lasts.
 */
#include "vek/gfx/TextureDrawingProgram.h"

#include "vek/gfx/ITexture.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/TextureSamplingFragmentShader.h"
#include "vek/gfx/SingleDrawingProgram.h"

#include <stdexcept>

namespace vek {

using shaders::NoConfiguration;
using shaders::NoModifier;
using shaders::PassThroughVertexShader;
using shaders::TextureSamplingFragmentShader;

// Keeps the shader template types out of the header, which knows this class only by a forward
// declaration.
class TextureDrawingPrograms
{
public:
    using Variant = SingleDrawingProgram<PassThroughVertexShader, TextureSamplingFragmentShader, NoModifier>;

    TextureDrawingPrograms(std::shared_ptr<Device> const& ip_device, Variant::Blueprint i_blueprint)
        : mp_program(Variant::Create(ip_device, std::move(i_blueprint)))
    {
    }

    std::shared_ptr<Variant> mp_program;
};

std::shared_ptr<TextureDrawingProgram> TextureDrawingProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<TextureDrawingProgram>(std::move(ip_device));
}

TextureDrawingProgram::TextureDrawingProgram(std::shared_ptr<Device> ip_device)
    : DrawingProgram(std::move(ip_device), GetProgramSignature())
{
    // Asks for texture coordinates besides the position, so the geometry passed to Run has to
    // supply them.
    PassThroughVertexShader const vertexShader{Flags<VertexAttribute>(VertexAttribute::TextureCoords2D)};
    TextureSamplingFragmentShader const fragmentShader;
    // Uses GetDevice() because ip_device was moved into the base class and is empty by now.
    mp_programs = std::make_unique<TextureDrawingPrograms>(
        GetDevice(), shaders::CreateProgramBlueprint(vertexShader, fragmentShader));
}

// Defined here because the unique_ptr needs the complete TextureDrawingPrograms to delete it.
TextureDrawingProgram::~TextureDrawingProgram() = default;

void TextureDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ITexture2D> ip_texture)
{
    if (!ip_texture)
        throw std::invalid_argument("ip_texture cannot be a null pointer");
    ContextState& state = *GetDevice()->GetContextState();
    // Lives until Run returns or throws, so the texture stays bound for the whole draw.
    ScopedTextureBinding const binding(state, ip_texture->GetInternalTexture());
    // Throws for a format value above 7; the 8-bit red format is not grey-scale.
    bool const grayscale = IsGrayscale(ip_texture->GetFormat());
    // The configurations go in the order vertex, fragment, modifier; only the fragment shader has
    // values to set.
    mp_programs->mp_program->Run(std::move(ip_geometry), NoConfiguration(),
                                 TextureSamplingFragmentShader::ConfigurationType(binding.GetStage(), grayscale),
                                 NoConfiguration());
}

} // namespace vek
