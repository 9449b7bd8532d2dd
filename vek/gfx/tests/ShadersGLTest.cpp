/*
 * Compiles shader programs from many pairings of vertex shader, fragment shader and modifier, and
 * for four of them also checks the pixels they draw. The linking test only asks ProgramCompiler
 * for a non-null program. The drawing tests build a SingleDrawingProgram, run it over a quad that
 * fills the target inside the fixture's Render, and compare the returned pixels with values worked
 * out by hand. Those that sample an image get it from Texture and keep it bound with a
 * ScopedTextureBinding for the length of the run.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/AlphaMaskModifier.h"
#include "vek/gfx/Internal/shaders/ConstantFragmentShader.h"
#include "vek/gfx/Internal/shaders/DepthPeelingModifier.h"
#include "vek/gfx/Internal/shaders/EdgeFindingFragmentShader.h"
#include "vek/gfx/Internal/shaders/EdgeHighlightModifier.h"
#include "vek/gfx/Internal/shaders/GaussianBlurFragmentShader.h"
#include "vek/gfx/Internal/shaders/GaussianBlurVertexShader.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/OutputModulationModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/PickingFragmentShader.h"
#include "vek/gfx/Internal/shaders/PlanarClippingModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsTransformModifier.h"
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/TextureSamplingFragmentShader.h"
#include "vek/gfx/Internal/shaders/TextureWeightedBiasModifier.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/SingleDrawingProgram.h"
#include "vek/gfx/Texture2D.h"

#include "CapturedLog.h"
#include "OffscreenRenderTest.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using VekGfxTests::CapturedLog;
using VekGfxTests::Rgba;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::T;
// Default-constructed, so no flag is set: the standard vertex shader is then built without an
// optional attribute such as the C that output modulation is given.
Flags<VertexAttribute> const c_none;

class ShadersGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    // V, F and M are deduced from the blueprint, since each combination of shaders and modifier is
    // a type of its own. The check is non-fatal, so one combination that fails to link does not
    // hide the others.
    template <class V, class F, class M>
    void ExpectLinks(char const* ip_name, ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        // Created before the compiler runs, so that it can catch what is logged; the text is
        // streamed only when the expectation fails.
        CapturedLog log;
        // The GLSL version is that of the current context, so a context must be current here.
        ProgramCompiler compiler(GetCurrentGLVersion().GetGLSLVersion());
        EXPECT_NE(nullptr, compiler.Compile(i_blueprint)) << ip_name << "\n" << log.GetText();
    }

    // A texture of c_size x c_size RGBA8 pixels, every one i_fill but the one at (i_column, i_row). The image's top
    // row lies at texture coordinate 0, which the test quads draw at the bottom: i_row counts rendered rows from the
    // bottom.
    std::shared_ptr<Texture2D> Texture(Rgba i_fill, Rgba i_special = {}, int i_column = -1, int i_row = -1)
    {
        std::size_t const bytes = c_size * c_size * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        for (unsigned long row = 0; row < c_size; ++row)
            for (unsigned long column = 0; column < c_size; ++column) {
                // With the default position of -1, -1 no pixel matches and the whole texture takes
                // i_fill.
                bool const special = int(column) == i_column && int(row) == i_row;
                for (int channel = 0; channel < 4; ++channel)
                    pixels[(row * c_size + column) * 4 + channel] =
                        static_cast<unsigned char>(special ? i_special[channel] : i_fill[channel]);
            }
        // The source takes over the pixel array. The last argument is the row stride, four bytes a
        // pixel with no padding between rows.
        MemoryImageSource<unsigned char[]> const source(SizePixels(c_size, c_size), false, KnownPixelFormat::RGBA8,
                                                        std::move(pixels), bytes, c_size * 4);
        return Texture2D::Create(mp_device, source, false);
    }

    // Names one element of the tap array that the blur vertex shader outputs, so that a fragment
    // shader or modifier can read it by index. With radius 1 the tests use indices 0, 1 and 2.
    VariableReference Tap(GaussianBlurVertexShader const& i_shader, int i_index)
    {
        return VariableReference(i_shader.GetTapsDefinition(), i_index);
    }
};

TEST_F(ShadersGLTest, EveryModifierAndShaderCompilesAndLinks)
{
    // The edge highlight must be told which variable carries the normal. It is taken from a second
    // shader built with the same N, and relies on the normal being the first of its outputs.
    VariableReference const normal(*StandardVertexShaderNormalTransform(N).GetOutputs().begin());
    ExpectLinks("material alpha", CreateProgramBlueprint(StandardVertexShader(c_none), ConstantFragmentShader(),
                                                         MaterialAlphaModifier()));
    ExpectLinks("depth peeling",
                CreateProgramBlueprint(StandardVertexShader(c_none), ConstantFragmentShader(), DepthPeelingModifier()));
    ExpectLinks("edge highlight", CreateProgramBlueprint(StandardVertexShaderNormalTransform(N),
                                                         ConstantFragmentShader(), EdgeHighlightModifier(normal)));
    ExpectLinks("output modulation",
                CreateProgramBlueprint(StandardVertexShader(C), ConstantFragmentShader(), OutputModulationModifier()));
    ExpectLinks("screen coordinates",
                CreateProgramBlueprint(StandardVertexShader(c_none), TextureSamplingFragmentShader(),
                                       PositionToTexCoordsModifier()));
    ExpectLinks("transformed coordinates with material alpha",
                CreateProgramBlueprint(StandardVertexShader(c_none), TextureSamplingFragmentShader(),
                                       MultiModifier<PositionToTexCoordsTransformModifier, MaterialAlphaModifier>(
                                           PositionToTexCoordsTransformModifier(), MaterialAlphaModifier())));
    ExpectLinks("weighted bias and clipping",
                CreateProgramBlueprint(PassThroughVertexShader(T), ConstantFragmentShader(),
                                       MultiModifier<PlanarClippingModifier, TextureWeightedBiasModifier>(
                                           PlanarClippingModifier(), TextureWeightedBiasModifier())));
    ExpectLinks("alpha mask",
                CreateProgramBlueprint(PassThroughVertexShader(T), ConstantFragmentShader(), AlphaMaskModifier()));
    ExpectLinks("texture sampling",
                CreateProgramBlueprint(PassThroughVertexShader(T), TextureSamplingFragmentShader()));
    ExpectLinks("picking", CreateProgramBlueprint(StandardVertexShader(c_none), PickingFragmentShader()));
    for (int radius = 1; radius <= 5; ++radius) {
        SCOPED_TRACE(radius);
        // The vertex shader takes one step per ring of taps, radius values in all, while the
        // fragment shader takes one weight more, for the centre.
        GaussianBlurVertexShader const taps(radius, std::vector<float>(std::size_t(radius), 1.0f));
        ExpectLinks("blur",
                    CreateProgramBlueprint(
                        taps, GaussianBlurFragmentShader(radius, std::vector<float>(std::size_t(radius) + 1, 1.0f))));
        // The mask needs texture coordinates from the vertex shader. The blur shader offers taps
        // instead, so tap 0 is named here.
        ExpectLinks("masked blur",
                    CreateProgramBlueprint(
                        taps, GaussianBlurFragmentShader(radius, std::vector<float>(std::size_t(radius) + 1, 1.0f)),
                        AlphaMaskModifier(Tap(taps, 0))));
    }
    GaussianBlurVertexShader const three(1, {1.0f});
    ExpectLinks("edge finding",
                CreateProgramBlueprint(three, EdgeFindingFragmentShader(Tap(three, 1), Tap(three, 0), Tap(three, 2))));
}

TEST_F(ShadersGLTest, PickingDecodesIdAndDepth)
{
    auto const program = SingleDrawingProgram<StandardVertexShader, PickingFragmentShader, NoModifier>::Create(
        mp_device, CreateProgramBlueprint(StandardVertexShader(c_none), PickingFragmentShader()));
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.25f);
    // The identity matrix leaves the quad's corners as clip coordinates, so it covers the target
    // and no background pixel reaches the loop below.
    auto const pixels = Render([&] { program->Run(quad, Matrix<float>(), 203, NoConfiguration()); });
    for (Rgba const& pixel : pixels) {
        // The decoders take an RGBA8 pixel, so each channel is narrowed back to a byte first. Id
        // and depth are both read from these same four bytes.
        Pixel<KnownPixelFormat::RGBA8> const packed{
            static_cast<unsigned char>(pixel[0]), static_cast<unsigned char>(pixel[1]),
            static_cast<unsigned char>(pixel[2]), static_cast<unsigned char>(pixel[3])};
        EXPECT_EQ(203, PickingFragmentShader::GetObjectId(packed));
        // Window depth of z = 0.25 is 0.625; the packing is exact to about 2^-16.
        EXPECT_NEAR(0.625f, PickingFragmentShader::GetDepth(packed), 1.0f / 32768.0f);
    }
}

TEST_F(ShadersGLTest, BlurredImpulseReproducesTheNormalisedWeights)
{
    // The steps of 1 and 1 add up, which puts the taps 0, 1 and 2 texels from the centre on either
    // side.
    GaussianBlurVertexShader const taps(2, {1.0f, 1.0f});
    auto const program = SingleDrawingProgram<GaussianBlurVertexShader, GaussianBlurFragmentShader, NoModifier>::Create(
        mp_device, CreateProgramBlueprint(taps, GaussianBlurFragmentShader(2, {6.0f, 4.0f, 1.0f})));
    // The white pixel has 3 columns to its left, more than the radius of 2, so its blurred trace
    // is not cut off at the edge.
    auto const texture = Texture({0, 0, 0, 0}, {255, 255, 255, 255}, 3, 3);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    auto const pixels = Render([&] {
        ScopedTextureBinding const binding(*mp_state, texture->GetInternalTexture());
        // One texel along x and none along y make this a single horizontal pass, so rows other
        // than 3 must stay black.
        program->Run(quad, renderdata::Vec2<float>{1.0f / float(c_size), 0.0f}, {1.0f, 0}, NoConfiguration());
    });
    // The weights {6, 4, 1} run from the centre outwards. Here they are mirrored, and their sum of
    // 16 is the divisor below.
    float const weights[] = {1.0f, 4.0f, 6.0f, 4.0f, 1.0f};
    for (unsigned long row = 0; row < c_size; ++row)
        for (unsigned long column = 0; column < c_size; ++column) {
            float expected = 0.0f;
            // Column 3 takes weights[2], 255 * 6 / 16 = 95.6; columns 2 and 4 take 63.75, columns
            // 1 and 5 take 15.9.
            if (row == 3 && column >= 1 && column <= 5)
                expected = 255.0f * weights[column - 1] / 16.0f;
            // The expected values are fractions while the target holds whole steps, hence the
            // tolerance of 1.
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_LE(std::abs(float(pixels[row * c_size + column][channel]) - expected), 1.0f)
                    << "column " << column << " row " << row;
        }
}

TEST_F(ShadersGLTest, GreyTextureSamplingSpreadsRedWithOpaqueAlpha)
{
    auto const program =
        SingleDrawingProgram<PassThroughVertexShader, TextureSamplingFragmentShader, NoModifier>::Create(
            mp_device, CreateProgramBlueprint(PassThroughVertexShader(T), TextureSamplingFragmentShader()));
    // Four different channel values, so that a swapped or copied channel shows up in the
    // comparison.
    auto const texture = Texture({100, 7, 30, 50});
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    // Both settings run through the same program: grey is an argument of the run and needs no
    // second shader.
    for (bool grey : {true, false}) {
        auto const pixels = Render([&] {
            ScopedTextureBinding const binding(*mp_state, texture->GetInternalTexture());
            program->Run(quad, NoConfiguration(), {0, grey}, NoConfiguration());
        });
        // With grey on, red 100 fills all three colours and the stored alpha of 50 gives way to
        // 255. The texture is one colour throughout, so the comparison can be exact.
        Rgba const expected = grey ? Rgba{100, 100, 100, 255} : Rgba{100, 7, 30, 50};
        for (Rgba const& pixel : pixels)
            EXPECT_EQ(expected, pixel) << grey;
    }
}

TEST_F(ShadersGLTest, EdgeFindingMapsThresholdToZeroAndMaximumToOne)
{
    GaussianBlurVertexShader const three(1, {1.0f});
    auto const program = SingleDrawingProgram<GaussianBlurVertexShader, EdgeFindingFragmentShader, NoModifier>::Create(
        mp_device,
        CreateProgramBlueprint(three, EdgeFindingFragmentShader(Tap(three, 1), Tap(three, 0), Tap(three, 2))));
    // One bright pixel of 0.2: second difference 0.4 on it, 0.2 beside it.
    auto const texture = Texture({0, 0, 0, 0}, {51, 51, 51, 51}, 4, 4);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    auto const pixels = Render([&] {
        ScopedTextureBinding const binding(*mp_state, texture->GetInternalTexture());
        // 0.2 is the threshold, which must come out as 0, and 0.4 the maximum, which must come out
        // as 1.
        program->Run(quad, renderdata::Vec2<float>{1.0f / float(c_size), 0.0f}, {0.2f, 0.4f, 0}, NoConfiguration());
    });
    for (unsigned long column = 0; column < c_size; ++column) {
        // Columns 3 and 5 only just reach the threshold and must stay black, like the columns
        // without any difference. Only row 4 is read, the one that holds the bright pixel.
        int const expected = column == 4 ? 255 : 0;
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_LE(std::abs(pixels[4 * c_size + column][channel] - expected), 1) << "column " << column;
    }
}

} // namespace
