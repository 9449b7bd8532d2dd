/*
 * Supplies the plaster-specific parts of a paired drawing program: the shader values for each
 * draw, the signature under which a cache can store it, and the test for the material type.
 * PairedMaterialDrawingProgram receives a factory for the shader pair. Run fills the
 * configurations from material and lighting and hands them to the draw callback.
 */
#include "vek/gfx/PlasterMaterialDrawingProgram.h"

#include "vek/gfx/Color.h"
#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/OrenNayarFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/PlasterMaterialDescription.h"

namespace vek {

namespace {

// The roughness of plaster, as the square of the facet slope's standard deviation in radians.
constexpr float c_squaredSigma = 0.15f;

struct PlasterValues : LitMaterialValues<shaders::OrenNayarFragmentShader, PlasterMaterialDescription>
{
    // i_material must be a PlasterMaterialDescription, which is what HandlesMaterial tests,
    // because the cast below is unchecked.
    template <class Draw>
    static void Run(std::shared_ptr<Device> const& ip_device, ResourceLibrary const&,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting, Draw&& i_draw)
    {
        Fragment::ConfigurationType fragment(i_lighting);
        fragment.squaredSigma = c_squaredSigma;
        fragment.ambient = Color(0.0f, 0.0f, 0.0f, 1.0f);
        fragment.diffuse = static_cast<PlasterMaterialDescription const&>(i_material).GetColor();
        i_draw(NormalTransformConfiguration(*ip_device), fragment, Modifier::ConfigurationType(i_material));
    }
};

using PlasterPair = MaterialProgramPairOf<PlasterValues, MatrixDevice::Geometry>;

} // namespace

std::shared_ptr<PlasterMaterialDrawingProgram> PlasterMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                                     std::size_t i_num_lights)
{
    return std::make_shared<PlasterMaterialDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string PlasterMaterialDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    // Varies only with the light count, for example "Plaster,Lights=3", so requests for equal
    // counts share one cache entry.
    return "Plaster,Lights=" + std::to_string(i_num_lights);
}

PlasterMaterialDrawingProgram::PlasterMaterialDrawingProgram(std::shared_ptr<Device> ip_device,
                                                             std::size_t i_num_lights)
    : PairedMaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights), i_num_lights,
                                   [i_num_lights](std::shared_ptr<Device> const& ip_checked) {
                                       // Uses the device passed to it, since ip_device may already
                                       // have been moved from when this runs; the light count is
                                       // captured by value.
                                       return PlasterPair::Create(
                                           ip_checked,
                                           PlasterValues::CreateBlueprint(VertexAttribute::Normal, i_num_lights));
                                   })
{
}

bool PlasterMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    // Accepts classes derived from PlasterMaterialDescription as well; a mismatch gives a null
    // pointer, not an exception.
    return dynamic_cast<PlasterMaterialDescription const*>(&i_material) != nullptr;
}

} // namespace vek
