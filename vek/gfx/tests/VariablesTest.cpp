/*
 * Checks how shader variables are described, written as GLSL declarations, gathered in sets and
 * referred to. A VariableType joins primitive type, compound, size, array size and precision; a
 * VariableDefinition adds a name and writes the declaration. VariableDefinitionSet keeps
 * definitions by name and refuses a second type for the same name, and VariableReference yields
 * the code that reads a variable or one array element. Some wrong combinations are refused on
 * construction, others only on writing, and the tests keep the two apart.
 */
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"
#include "vek/gfx/Internal/shaders/VertexAttributeDefinitions.h"

#include "MessageOf.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using VekGfxTests::MessageOf;

// Shortens the float vectors used throughout. An array size of 0 means that the variable is not an
// array.
VariableType Vec(int i_size, PrecisionHint i_precision = PrecisionHint::High, std::uint64_t i_arraySize = 0)
{
    return VariableType(PrimitiveType::Float, CompoundType::Vector, i_size, i_arraySize, i_precision);
}

// A plain scalar has to have compound size 0; the matrix below gives 4 for a square mat4.
VariableType const c_variablesHighFloat(PrimitiveType::Float, CompoundType::None, 0, 0, PrecisionHint::High);
VariableType const c_highMat4(PrimitiveType::Float, CompoundType::Matrix, 4, 0, PrecisionHint::High);

// Uses one fixed GLSL version, so results differ only by the definition.
std::string Declaration(VariableDefinition const& i_definition)
{
    std::ostringstream text;
    i_definition.Write(text, GLSLVersion(1, 40, false));
    return text.str();
}

std::vector<std::string> VariablesNames(VariableDefinitionSet const& i_set)
{
    std::vector<std::string> names;
    for (VariableDefinition const& definition : i_set)
        names.push_back(definition.GetName());
    return names;
}

// Follows the set's own order, so an expected list checks order and text together.
std::vector<std::string> VariablesDeclarations(VariableDefinitionSet const& i_set)
{
    std::vector<std::string> declarations;
    for (VariableDefinition const& definition : i_set)
        declarations.push_back(Declaration(definition));
    return declarations;
}

// A declaration is precision, space, type, space, name, array suffix and semicolon. The space is
// written even when there is no precision, hence the leading blank in " bool Flag;". The array
// size follows the name, not the type.
TEST(Variables, DeclarationsNameTypePrecisionAndArraySize)
{
    struct Case
    {
        VariableType type;
        char const* name;
        char const* declaration;
    };
    Case const cases[] = {
        {c_highMat4, "ModelViewProjection", "highp mat4 ModelViewProjection;"},
        {Vec(3, PrecisionHint::High, 4), "LightSourceDirections", "highp vec3 LightSourceDirections[4];"},
        {Vec(4, PrecisionHint::Low), "VertexColor_f", "lowp vec4 VertexColor_f;"},
        {Vec(2, PrecisionHint::Medium, 12), "Taps", "mediump vec2 Taps[12];"},
        // Booleans carry no precision, whatever was asked.
        {VariableType(PrimitiveType::Bool, CompoundType::None, 0, 0, PrecisionHint::High), "Flag", " bool Flag;"},
        {VariableType(PrimitiveType::Bool, CompoundType::Vector, 3, 0, PrecisionHint::Low), "Mask", " bvec3 Mask;"},
        {VariableType(PrimitiveType::Int, CompoundType::Vector, 2, 0, PrecisionHint::Medium), "Size",
         "mediump ivec2 Size;"},
        {VariableType(PrimitiveType::Int, CompoundType::None, 0, 0, PrecisionHint::None), "Unit", " int Unit;"},
        {VariableType(PrimitiveType::Sampler2D, CompoundType::None, 0, 0, PrecisionHint::High), "Image",
         "highp sampler2D Image;"},
        {VariableType(PrimitiveType::Sampler3D, CompoundType::None, 0, 0, PrecisionHint::Low), "Volume",
         "lowp sampler3D Volume;"},
        {VariableType(PrimitiveType::Sampler2DShadow, CompoundType::None, 0, 0, PrecisionHint::High), "Depth",
         "highp sampler2DShadow Depth;"},
        {VariableType(PrimitiveType::SamplerCube, CompoundType::None, 0, 0, PrecisionHint::Medium), "Environment",
         "mediump samplerCube Environment;"},
        {VariableType(PrimitiveType::Float, CompoundType::Matrix, 2, 0, PrecisionHint::High), "M", "highp mat2 M;"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.declaration, Declaration(VariableDefinition(c.type, c.name))) << c.declaration;

    // This size does not fit in 32 bits, so a narrowing on the way to the suffix would show as
    // another number.
    VariableType const bigArray = Vec(3, PrecisionHint::High, 123456789012ull);
    EXPECT_STREQ("[123456789012]", bigArray.GetArraySuffix());
    EXPECT_STREQ("", Vec(3).GetArraySuffix());
    // The precision is already dropped when the type is built, so two bool types asked for with
    // different precisions carry the same one.
    EXPECT_EQ(PrecisionHint::None,
              VariableType(PrimitiveType::Bool, CompoundType::None, 0, 0, PrecisionHint::High).GetPrecision());
}

// Refusals come at three points: on building the type, on building the definition, and on writing
// it.
TEST(Variables, ConstructionAndWritingRefuseWhatGLSLCannotName)
{
    // Returns a callable instead of building the type at once, so that the exception is thrown
    // inside MessageOf.
    auto const construct = [](CompoundType i_compound, int i_size) {
        return [=] { VariableType(PrimitiveType::Float, i_compound, i_size, 0, PrecisionHint::High); };
    };
    // The range 0 to 4 is checked apart from the fit with the compound: 5 is out of range for
    // whatever compound, while 1 is within it but too small for a vector.
    EXPECT_EQ("Compound size must be positive", MessageOf<std::out_of_range>(construct(CompoundType::Vector, -1)));
    EXPECT_EQ("Compound size too large (> 4)", MessageOf<std::out_of_range>(construct(CompoundType::Matrix, 5)));
    EXPECT_EQ("Compound size between 2 and 4 expected for compound type",
              MessageOf<std::logic_error>(construct(CompoundType::Vector, 1)));
    EXPECT_EQ("Compound size 0 expected for non-compound type",
              MessageOf<std::logic_error>(construct(CompoundType::None, 2)));
    EXPECT_EQ("i_name cannot be an empty string",
              MessageOf<std::invalid_argument>([] { VariableDefinition(Vec(3), ""); }));

    struct Case
    {
        VariableType type;
        char const* message;
        // What had reached the stream when Write threw. Precision goes out first, so a type that
        // cannot be named leaves "highp " behind, and a caller must not use the stream's text
        // after a failure.
        char const* writtenBefore;
    };
    // These types pass the constructor because their sizes suit their compounds; it is the writing
    // that finds no GLSL name for them. The bool matrix leaves a lone space, having no precision,
    // and the unknown precision fails before anything is written.
    Case const cases[] = {
        {VariableType(PrimitiveType::Sampler2D, CompoundType::Vector, 2, 0, PrecisionHint::High),
         "unsupported variable/compound type/size combination", "highp "},
        {VariableType(PrimitiveType::Bool, CompoundType::Matrix, 3, 0, PrecisionHint::Low),
         "unsupported variable/compound type/size combination", " "},
        {VariableType(PrimitiveType::SamplerCube, CompoundType::Matrix, 4, 0, PrecisionHint::Low),
         "unsupported variable/compound type/size combination", "lowp "},
        {VariableType(static_cast<PrimitiveType>(7), CompoundType::None, 0, 0, PrecisionHint::Medium),
         "unknown primitive type", "mediump "},
        {VariableType(PrimitiveType::Float, static_cast<CompoundType>(3), 2, 0, PrecisionHint::High),
         "unknown compound type", "highp "},
        {VariableType(PrimitiveType::Float, CompoundType::None, 0, 0, static_cast<PrecisionHint>(4)),
         "unknown value for precision hint", ""},
    };
    for (Case const& c : cases) {
        std::ostringstream text;
        EXPECT_EQ(c.message, MessageOf<std::runtime_error>(
                                 [&] { VariableDefinition(c.type, "X").Write(text, GLSLVersion(1, 0, true)); }));
        EXPECT_EQ(c.writtenBefore, text.str()) << c.message;
    }

    // Calls the name lookup directly, to reach sizes the constructor would have refused.
    struct PrefixCase
    {
        CompoundType compound;
        int size;
        char const* message;
    };
    // Sizes from 0 to 4 that do not suit the compound give the message about the combination,
    // while 5 and -1 give the one about the size.
    PrefixCase const prefixCases[] = {
        {CompoundType::None, 1, "unsupported variable/compound type/size combination"},
        {CompoundType::Vector, 0, "unsupported variable/compound type/size combination"},
        {CompoundType::Matrix, 1, "unsupported variable/compound type/size combination"},
        {CompoundType::Vector, 5, "unsupported compound size"},
        {CompoundType::None, -1, "unsupported compound size"},
        {static_cast<CompoundType>(9), 2, "unknown compound type"},
    };
    for (PrefixCase const& c : prefixCases)
        EXPECT_EQ(c.message, MessageOf<std::runtime_error>(
                                 [&] { GetVariableTypePrefix<PrimitiveType::Float>(c.compound, c.size); }));
    // Named although GLSL has no such type.
    EXPECT_STREQ("imat3", GetVariableTypePrefix<PrimitiveType::Int>(CompoundType::Matrix, 3));
}

TEST(Variables, SetKeepsOneDefinitionPerNameInByteOrder)
{
    VariableDefinitionSet set;
    set.Add(Vec(3), "Normal_f");
    // Adding an identical definition again is accepted and leaves one entry.
    set.Add(Vec(3), "Normal_f");
    EXPECT_EQ((std::vector<std::string>{"highp vec3 Normal_f;"}), VariablesDeclarations(set));
    EXPECT_EQ("attempt to add conflicting variable definition to set",
              MessageOf<std::runtime_error>([&] { set.Add(Vec(3, PrecisionHint::Medium), "Normal_f"); }));
    // The refused definition neither replaced the first one nor was added beside it.
    EXPECT_EQ((std::vector<std::string>{"highp vec3 Normal_f;"}), VariablesDeclarations(set));

    VariableDefinitionSet ordered;
    // Byte order puts capitals before small letters, so lightSourceColor comes last. A name that
    // is the beginning of another comes first: Model before ModelViewNormals.
    for (char const* name : {"PhongSpecularPower", "ModelViewProjection", "lightSourceColor", "MaterialOpacity",
                             "ModelViewNormals", "Model"})
        ordered.Add(c_variablesHighFloat, name);
    EXPECT_EQ((std::vector<std::string>{"MaterialOpacity", "Model", "ModelViewNormals", "ModelViewProjection",
                                        "PhongSpecularPower", "lightSourceColor"}),
              VariablesNames(ordered));
}

TEST(Variables, MergeUnitesSetsAndRefusesConflicts)
{
    VariableDefinitionSet set;
    set.Add(c_variablesHighFloat, "MaterialOpacity");
    set.Add(Vec(2), "StepSize");
    VariableDefinitionSet other;
    other.Add(Vec(4, PrecisionHint::Low), "VertexColor_f");
    other.Add(Vec(2), "StepSize");
    other.Add(c_highMat4, "A");

    // Merged into a copy, so that set still holds its two definitions for the conflict below.
    // StepSize is in both with the same type and appears once: 2 + 3 - 1 = 4.
    VariableDefinitionSet merged = set;
    merged.Merge(other);
    EXPECT_EQ((std::vector<std::string>{"highp mat4 A;", "highp float MaterialOpacity;", "highp vec2 StepSize;",
                                        "lowp vec4 VertexColor_f;"}),
              VariablesDeclarations(merged));

    VariableDefinitionSet conflicting;
    // Zeta alone could be merged, but StepSize is a vec2 in one set and a vec3 in the other.
    conflicting.Add(c_variablesHighFloat, "Zeta");
    conflicting.Add(Vec(3), "StepSize");
    EXPECT_TRUE(set.ConflictsWith(conflicting));
    EXPECT_FALSE(set.ConflictsWith(other));
    EXPECT_EQ("attempt to merge with conflicting definition set",
              MessageOf<std::runtime_error>([&] { set.Merge(conflicting); }));
    // A refused merge changes nothing: Zeta has not been added either.
    EXPECT_EQ((std::vector<std::string>{"highp float MaterialOpacity;", "highp vec2 StepSize;"}),
              VariablesDeclarations(set));
}

TEST(Variables, ConflictsComparesTypesAndSubsetComparesNames)
{
    VariableDefinitionSet medium;
    medium.Add(Vec(3, PrecisionHint::Medium), "Normal_f");
    VariableDefinitionSet high;
    high.Add(Vec(3), "Normal_f");
    high.Add(c_highMat4, "ModelViewProjection");
    VariableDefinitionSet const empty;

    // Precision and array size are part of the type, so a difference in either is a conflict. A
    // name the set does not hold cannot conflict.
    EXPECT_TRUE(high.ConflictsWith(VariableDefinition(Vec(3, PrecisionHint::Medium), "Normal_f")));
    EXPECT_TRUE(high.ConflictsWith(VariableDefinition(Vec(3, PrecisionHint::High, 2), "Normal_f")));
    EXPECT_FALSE(high.ConflictsWith(VariableDefinition(Vec(3), "Normal_f")));
    EXPECT_FALSE(high.ConflictsWith(VariableDefinition(Vec(2), "Other")));
    // The answer is the same whichever set is asked.
    EXPECT_TRUE(medium.ConflictsWith(high));
    EXPECT_TRUE(high.ConflictsWith(medium));

    // The two Normal_f differ in precision, yet medium is a subset, because names alone are
    // compared. A subset may therefore still conflict with the larger set.
    EXPECT_TRUE(medium.IsSubsetOf(high));
    EXPECT_FALSE(high.IsSubsetOf(medium));
    EXPECT_TRUE(empty.IsSubsetOf(empty));
    EXPECT_TRUE(empty.IsSubsetOf(high));
    EXPECT_FALSE(high.IsSubsetOf(empty));
}

TEST(Variables, ElementReferencesReadOneElementOfAnArray)
{
    VariableDefinition const taps(Vec(2, PrecisionHint::High, 5), "Taps");
    VariableReference const element(taps, 2);
    EXPECT_EQ("Taps[2]", element.GetReferenceCode());
    // An element has the array's type with the array size taken away, while the reference still
    // knows the whole definition.
    EXPECT_EQ(Vec(2), element.GetType());
    EXPECT_EQ(taps, element.GetReferencedVariable());
    EXPECT_EQ("Taps[4]", VariableReference(taps, 4).GetReferenceCode());

    VariableReference const whole(taps);
    EXPECT_EQ("Taps", whole.GetReferenceCode());
    EXPECT_EQ(taps.GetType(), whole.GetType());

    // With 5 elements the indices run from 0 to 4, so 5 is the first one past the end.
    for (int index : {5, -1})
        EXPECT_EQ("i_element_index is out-of-bounds for the referenced array",
                  MessageOf<std::out_of_range>([&] { VariableReference(taps, index); }));
    // Index 0 is refused as well when the variable is not an array.
    EXPECT_EQ("i_referenced_array is not an array variable definition", MessageOf<std::invalid_argument>([] {
                  VariableReference(VariableDefinition(Vec(2), "TextureCoords2D"), 0);
              }));
}

// The second template argument chooses between input and output. The output has the same type and
// the name with _f added, which keeps the two apart within one shader.
TEST(Variables, VertexAttributesAreDeclaredWithFixedTypesAndOutputNames)
{
    struct Case
    {
        VariableDefinition input;
        VariableDefinition output;
        char const* inputDeclaration;
        char const* outputDeclaration;
    };
    Case const cases[] = {
        {GetVertexAttributeDefinition<VertexAttribute::Position3D, false>(),
         GetVertexAttributeDefinition<VertexAttribute::Position3D, true>(), "highp vec3 Position3D;",
         "highp vec3 Position3D_f;"},
        {GetVertexAttributeDefinition<VertexAttribute::Normal, false>(),
         GetVertexAttributeDefinition<VertexAttribute::Normal, true>(), "highp vec3 Normal;", "highp vec3 Normal_f;"},
        {GetVertexAttributeDefinition<VertexAttribute::TextureCoords2D, false>(),
         GetVertexAttributeDefinition<VertexAttribute::TextureCoords2D, true>(), "highp vec2 TextureCoords2D;",
         "highp vec2 TextureCoords2D_f;"},
        {GetVertexAttributeDefinition<VertexAttribute::VertexColor, false>(),
         GetVertexAttributeDefinition<VertexAttribute::VertexColor, true>(), "lowp vec4 VertexColor;",
         "lowp vec4 VertexColor_f;"},
        {GetVertexAttributeDefinition<VertexAttribute::VertexScalar, false>(),
         GetVertexAttributeDefinition<VertexAttribute::VertexScalar, true>(), "highp float VertexScalar;",
         "highp float VertexScalar_f;"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.inputDeclaration, Declaration(c.input));
        EXPECT_EQ(c.outputDeclaration, Declaration(c.output));
    }
    EXPECT_EQ(Vec(4, PrecisionHint::Low), GetVertexAttributeType<VertexAttribute::VertexColor>());
    // The form that takes the attribute as an argument has to refuse a value it has no type for at
    // run time.
    EXPECT_THROW(GetVertexAttributeType(static_cast<VertexAttribute>(3)), std::invalid_argument);
}

} // namespace
