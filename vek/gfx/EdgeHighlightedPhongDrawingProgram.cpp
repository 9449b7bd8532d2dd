/*
 * Assembles the Phong program with edge highlight from a vertex shader, a fragment shader and a
 * chain of two modifiers. EdgeHighlightedPhongValues names these types and supplies their values
 * at each draw, while the blueprint function builds the matching shader objects once per program.
 * The constructor gives both to the paired base class through a callback. The light count is
 * compiled in, so it goes into the signature as well as the fragment shader.
 */
#include "vek/gfx/EdgeHighlightedPhongDrawingProgram.h"

#include "vek/gfx/EdgeHighlightedPhongMaterialDescription.h"
#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/shaders/EdgeHighlightModifier.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/PhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/VertexAttributeDefinitions.h"

namespace vek {

namespace {

struct EdgeHighlightedPhongValues
{
    using Vertex = shaders::StandardVertexShaderNormalTransform;
    using Fragment = shaders::PhongFragmentShader;
    using Modifier = shaders::MultiModifier<shaders::EdgeHighlightModifier, shaders::MaterialAlphaModifier>;

    template <class Draw>
    static void Run(std::shared_ptr<Device> const& ip_device, ResourceLibrary const&,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting, Draw&& i_draw)
    {
        // An unchecked cast, valid only for a material that HandlesMaterial accepts.
        auto const& material = static_cast<EdgeHighlightedPhongMaterialDescription const&>(i_material);
        // Computed before i_draw is called, so a world matrix without inverse throws while nothing
        // is bound yet.
        auto const vertex = NormalTransformConfiguration(*ip_device);
        // The modifier values are nested in the order of the Modifier alias, edge highlight first
        // and material alpha second; a change to the chain has to be made here, in the alias and
        // in the blueprint.
        i_draw(vertex, Fragment::ConfigurationType(material, i_lighting),
               Modifier::ConfigurationType(shaders::EdgeHighlightModifier::ConfigurationType(
                                               material.GetEdgeHighlightFactorPower(), material.GetEdgeHighlightTerm()),
                                           shaders::MaterialAlphaModifier::ConfigurationType(i_material)));
    }
};

using EdgeHighlightedPhongPair = MaterialProgramPairOf<EdgeHighlightedPhongValues, MatrixDevice::Geometry>;

EdgeHighlightedPhongPair::Blueprint EdgeHighlightedPhongBlueprint(std::size_t i_num_lights)
{
    // The edge highlight reads the normal, so the vertex shader below is created with the same
    // Normal attribute.
    EdgeHighlightedPhongValues::Modifier const chain(
        shaders::EdgeHighlightModifier(
            shaders::VariableReference(shaders::GetVertexAttributeDefinition(VertexAttribute::Normal, true))),
        shaders::MaterialAlphaModifier());
    return shaders::CreateProgramBlueprint(EdgeHighlightedPhongValues::Vertex(VertexAttribute::Normal),
                                           EdgeHighlightedPhongValues::Fragment(static_cast<int>(i_num_lights)), chain);
}

} // namespace

std::shared_ptr<EdgeHighlightedPhongDrawingProgram>
EdgeHighlightedPhongDrawingProgram::Create(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
{
    return std::make_shared<EdgeHighlightedPhongDrawingProgram>(std::move(ip_device), i_num_lights);
}

// A count of 2 gives "EdgeHighlightedPhong,NumLights=2", which keeps programs for different counts
// apart in a cache keyed by signature.
std::string EdgeHighlightedPhongDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    return "EdgeHighlightedPhong,NumLights=" + std::to_string(i_num_lights);
}

// The count given to the signature, the base and the blueprint must be the same.
EdgeHighlightedPhongDrawingProgram::EdgeHighlightedPhongDrawingProgram(std::shared_ptr<Device> ip_device,
                                                                       std::size_t i_num_lights)
    : PairedMaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights), i_num_lights,
                                   [i_num_lights](std::shared_ptr<Device> const& ip_checked) {
                                       // Uses the device passed to the callback, because ip_device
                                       // has been moved into the base constructor's argument.
                                       return EdgeHighlightedPhongPair::Create(
                                           ip_checked, EdgeHighlightedPhongBlueprint(i_num_lights));
                                   })
{
}

// Accepts classes derived from the description too, for which the cast in Run also holds.
bool EdgeHighlightedPhongDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    return dynamic_cast<EdgeHighlightedPhongMaterialDescription const*>(&i_material) != nullptr;
}

} // namespace vek
