/*
 * Lists the combinations of vertex shader, fragment shader and modifier that make up the material
 * programs, so that different tests can put the same checks to each of them. ForEachCombinationRow
 * describes a combination in a row, builds the vertex shader from the row's given flags, joins the
 * parts into a blueprint and hands both to the visitor. Blueprints of different rows have
 * different types, so the visitor must be a generic callable. ClippedBlueprint turns such a
 * blueprint into its clipped counterpart.
 */
#pragma once

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/Flags.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MetalMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/OrenNayarFragmentShader.h"
#include "vek/gfx/Internal/shaders/PhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsTransformModifier.h"
#include "vek/gfx/Internal/shaders/ProgramBlueprint.h"
#include "vek/gfx/Internal/shaders/ScalarPhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/TextureSamplingFragmentShader.h"
#include "vek/gfx/Internal/shaders/TextureWeightedBiasModifier.h"
#include "vek/gfx/Internal/shaders/TexturedPhongMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/ToothFragmentShader.h"
#include "vek/gfx/VertexAttribute.h"

#include <string>

namespace VekGfxTests {

// The modifier chain of the teeth drawn with subsurface scattering.
using ScatteringModifier = vek::shaders::MultiModifier<
    vek::shaders::MultiModifier<vek::shaders::PositionToTexCoordsModifier, vek::shaders::TextureWeightedBiasModifier>,
    vek::shaders::MaterialAlphaModifier>;

// The nesting of the arguments has to mirror the alias above: coordinates and bias form the inner
// pair, and opacity follows as the second part of the outer one.
inline ScatteringModifier MakeScatteringModifier()
{
    using namespace vek::shaders;
    return ScatteringModifier(MultiModifier<PositionToTexCoordsModifier, TextureWeightedBiasModifier>(
                                  PositionToTexCoordsModifier(), TextureWeightedBiasModifier()),
                              MaterialAlphaModifier());
}

// The blueprint of a combination's clipped counterpart.
template <class V, class F, class M>
vek::shaders::ProgramBlueprint<V, F, vek::shaders::MultiModifier<vek::shaders::PlanarClippingModifier, M>>
ClippedBlueprint(vek::shaders::ProgramBlueprint<V, F, M> const& i_blueprint)
{
    // Goes through the drawing program's own function, so the tests see the same wrapping as a
    // real clipped program, with the clipping modifier ahead of M.
    return vek::ClippableDrawingProgram<V, F, M>::CreateClippingBlueprint(i_blueprint);
}

// One row of the material programs' combinations: the unclipped blueprint as the program builds it, with the
// attributes its vertex shader is given and the attributes it then reads.
struct CombinationRow
{
    // Used in failure messages, for example "Phong, 3 lights".
    std::string name;
    bool hasLightCount;
    // Position is never among these flags, yet each row has it in read, since the vertex shaders
    // read it in any case.
    vek::Flags<vek::VertexAttribute> given;
    vek::Flags<vek::VertexAttribute> read;
};

// Calls i_visit(row, blueprint) for every row of the material programs, built for i_lights lights; the row
// without a light count comes only with i_lights 0. The vertex shaders are built from the rows' given flags.
template <class Visit> void ForEachCombinationRow(int i_lights, Visit&& i_visit)
{
    using namespace vek;
    using namespace vek::shaders;
    VertexAttribute const P = VertexAttribute::Position3D;
    VertexAttribute const N = VertexAttribute::Normal;
    VertexAttribute const T = VertexAttribute::TextureCoords2D;
    VertexAttribute const S = VertexAttribute::VertexScalar;
    std::string const lights = ", " + std::to_string(i_lights) + " lights";
    // Generic because each fragment shader and modifier has a type of its own. The row is made
    // first, as the vertex shader takes its flags from it.
    auto const lit = [&](std::string const& i_name, Flags<VertexAttribute> i_given, Flags<VertexAttribute> i_read,
                         auto const& i_fragment, auto const& i_modifier) {
        CombinationRow const row{i_name + lights, true, i_given, i_read};
        i_visit(row, CreateProgramBlueprint(StandardVertexShaderNormalTransform(row.given), i_fragment, i_modifier));
    };

    lit("Phong", N, P | N, PhongFragmentShader(i_lights), MaterialAlphaModifier());
    for (EnvironmentMapType type :
         {EnvironmentMapType::Black, EnvironmentMapType::LongLat, EnvironmentMapType::CubeMap})
        lit("metal, environment type " + std::to_string(int(type)), N, P | N,
            MetalMaterialFragmentShader(i_lights, type), MaterialAlphaModifier());
    lit("plaster", N, P | N, OrenNayarFragmentShader(i_lights), MaterialAlphaModifier());
    lit("scalar Phong", N | S, P | N | S, ScalarPhongFragmentShader(i_lights), MaterialAlphaModifier());
    // This row does not depend on the light count, so it is visited for 0 alone. A caller that
    // goes through 0, 1 and 3 gets 10, 9 and 9 rows and sees this one once.
    if (i_lights == 0) {
        // Position is enough here because the modifier derives the texture coordinates from it.
        CombinationRow const row{"textured", false, Flags<VertexAttribute>(), P};
        i_visit(row, CreateProgramBlueprint(StandardVertexShader(row.given), TextureSamplingFragmentShader(),
                                            MultiModifier<PositionToTexCoordsTransformModifier, MaterialAlphaModifier>(
                                                PositionToTexCoordsTransformModifier(), MaterialAlphaModifier())));
    }
    lit("textured Phong", N | T, P | N | T, TexturedPhongMaterialFragmentShader(i_lights), MaterialAlphaModifier());
    lit("tooth", N, P | N, ToothFragmentShader(i_lights), MaterialAlphaModifier());
    // Differs from the row above in its modifier alone. The attributes stay the same, since the
    // scattering chain computes its coordinates instead of reading them from the geometry.
    lit("tooth with scattering", N, P | N, ToothFragmentShader(i_lights), MakeScatteringModifier());
}

} // namespace VekGfxTests
