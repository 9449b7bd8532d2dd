/*
 * Supplies the paired-program base class with what is particular to scalar Phong materials: a
 * signature, a factory for the program pair and a test for the material type. ScalarPhongValues
 * turns the material and lighting into shader configurations for one draw and passes them to a
 * draw callback while the colour map is bound.
 */
#include "vek/gfx/ScalarPhongDrawingProgram.h"

#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/ScalarPhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/Texture2D.h"
#include "vek/logging/DefaultLog.h"

#include <ostream>

namespace vek {

namespace {

struct ScalarPhongValues : LitMaterialValues<shaders::ScalarPhongFragmentShader, ScalarPhongMaterialDescription>
{
    // Binds the colour map for the span of the draw. The cache makes textures from an image source only, so a
    // material without colour map is logged and skipped before any GL work.
    template <class Draw>
    static void Run(std::shared_ptr<Device> const& ip_device, ResourceLibrary const& i_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting, Draw&& i_draw)
    {
        // The static cast does no check of its own, so the material must be one that
        // HandlesMaterial accepts.
        auto const& material = static_cast<ScalarPhongMaterialDescription const&>(i_material);
        if (material.GetTexture1D().IsEmpty()) {
            DefaultLog::Start(Log::Warning)
                << "Attempting to run ScalarPhongDrawingProgram without texture" << std::endl;
            return;
        }
        Vertex::ConfigurationType const vertex = NormalTransformConfiguration(*ip_device);
        // Unlike its two neighbours this is not const, because the texture unit is known only
        // after the colour map has been bound further down.
        Fragment::ConfigurationType fragment(material, i_lighting);
        Modifier::ConfigurationType const alpha(i_material);
        std::shared_ptr<Texture2D> const colorMap = i_resources.Get2DTextures().FindOrCreate(material.GetTexture1D());
        // This differs from the empty reference above, which skips the draw: here the draw goes
        // ahead with mappingTextureUnit as the configuration's constructor left it.
        if (!colorMap) {
            i_draw(vertex, fragment, alpha);
            return;
        }
        // The binding must stay a named local so that it lasts until the callback returns. It is
        // declared after colorMap and is therefore destroyed first, while this function still
        // holds the texture.
        ScopedTextureBinding const binding(*ip_device->GetContextState(), colorMap->GetInternalTexture());
        // The binding decides the stage, so it has to be copied into the configuration before the
        // draw reads it.
        fragment.mappingTextureUnit = binding.GetStage();
        i_draw(vertex, fragment, alpha);
    }
};

using ScalarPhongPair = MaterialProgramPairOf<ScalarPhongValues, MatrixDevice::Resources>;

} // namespace

std::shared_ptr<ScalarPhongDrawingProgram> ScalarPhongDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                             std::size_t i_num_lights)
{
    return std::make_shared<ScalarPhongDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string ScalarPhongDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    // Three lights give "ScalarPhong,Lights=3". The count is the only varying part, so signatures
    // are equal exactly when the light counts are.
    return "ScalarPhong,Lights=" + std::to_string(i_num_lights);
}

// The lambda works with the device the base class passes to it, since ip_device has been moved
// from, and copies the light count so that it does not depend on this constructor's parameter.
ScalarPhongDrawingProgram::ScalarPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
    : PairedMaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights), i_num_lights,
                                   [i_num_lights](std::shared_ptr<Device> const& ip_checked) {
                                       // The fragment shader reads the scalar besides the normal.
                                       return ScalarPhongPair::Create(
                                           ip_checked,
                                           ScalarPhongValues::CreateBlueprint(
                                               VertexAttribute::Normal | VertexAttribute::VertexScalar, i_num_lights));
                                   })
{
}

bool ScalarPhongDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    // The dynamic cast also accepts classes derived from the scalar Phong description, for which
    // the static cast in ScalarPhongValues::Run holds as well.
    return dynamic_cast<ScalarPhongMaterialDescription const*>(&i_material) != nullptr;
}

} // namespace vek
