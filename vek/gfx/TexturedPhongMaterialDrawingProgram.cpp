/*
 * Draws lit surfaces whose base colour comes from a texture. The constructor hands the paired base
 * class a factory that builds the shader pair for a fixed light count. At draw time
 * TexturedPhongValues::Run turns material, lighting and device matrices into shader values, binds
 * the texture and calls the supplied draw. HandlesMaterial tells which materials that path may be
 * given, since Run casts without a check.
 */
#include "vek/gfx/TexturedPhongMaterialDrawingProgram.h"

#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/TexturedPhongMaterialFragmentShader.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/logging/DefaultLog.h"

#include <ostream>

namespace vek {

namespace {

struct TexturedPhongValues
    : LitMaterialValues<shaders::TexturedPhongMaterialFragmentShader, TexturedPhongMaterialDescription>
{
    // Binds the texture for the span of the draw. The cache makes textures from an image source only, so a
    // material without texture is logged and skipped before any GL work; sampling whatever unit 0 holds would
    // draw a wrong picture.
    template <class Draw>
    static void Run(std::shared_ptr<Device> const& ip_device, ResourceLibrary const& i_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting, Draw&& i_draw)
    {
        auto const& material = static_cast<TexturedPhongMaterialDescription const&>(i_material);
        if (material.GetTexture().IsEmpty()) {
            DefaultLog::Start(Log::Warning)
                << "Attempting to run TexturedPhongMaterialDrawingProgram without texture" << std::endl;
            return;
        }
        Vertex::ConfigurationType const vertex = NormalTransformConfiguration(*ip_device);
        Modifier::ConfigurationType const alpha(i_material);
        // Left non-const because the texture unit and the grey-scale flag are known only once the
        // texture has been found and bound below.
        Fragment::ConfigurationType fragment(material, i_lighting);
        std::shared_ptr<Texture2D> const texture = i_resources.Get2DTextures().FindOrCreate(material.GetTexture());
        if (!texture) {
            i_draw(vertex, fragment, alpha);
            return;
        }
        // Lives to the end of this function, so it has to stay in the same scope as the draw and
        // ahead of it; the unit is then read from it rather than assumed.
        ScopedTextureBinding const binding(*ip_device->GetContextState(), texture->GetInternalTexture());
        fragment.sourceTextureUnit = binding.GetStage();
        fragment.sourceIsGrayScale = IsGrayscale(texture->GetFormat());
        i_draw(vertex, fragment, alpha);
    }
};

using TexturedPhongPair = MaterialProgramPairOf<TexturedPhongValues, MatrixDevice::Geometry>;

} // namespace

std::shared_ptr<TexturedPhongMaterialDrawingProgram>
TexturedPhongMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
{
    return std::make_shared<TexturedPhongMaterialDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string TexturedPhongMaterialDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    // Two lights give "TexturedPhong,Lights=2". The count is part of the text because it is also
    // built into the shaders, so programs for different counts must not share a signature.
    return "TexturedPhong,Lights=" + std::to_string(i_num_lights);
}

TexturedPhongMaterialDrawingProgram::TexturedPhongMaterialDrawingProgram(std::shared_ptr<Device> ip_device,
                                                                         std::size_t i_num_lights)
    : PairedMaterialDrawingProgram(
          std::move(ip_device), GetProgramSignature(i_num_lights), i_num_lights,
          [i_num_lights](std::shared_ptr<Device> const& ip_checked) {
              // The fragment shader reads the texture coordinates besides the normal.
              return TexturedPhongPair::Create(
                  ip_checked, TexturedPhongValues::CreateBlueprint(
                                  VertexAttribute::Normal | VertexAttribute::TextureCoords2D, i_num_lights));
          })
{
}

bool TexturedPhongMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    // The pointer form of the cast yields null on a mismatch instead of throwing; types derived
    // from TexturedPhongMaterialDescription pass too.
    return dynamic_cast<TexturedPhongMaterialDescription const*>(&i_material) != nullptr;
}

} // namespace vek
