/*
 * Checks the program's decisions against a fake GL that records calls as text, so no pixels are
 * compared. Each run gets geometry that notes the vertex attributes asked of it, and the tests
 * then inspect the recorded calls, the log, the thrown message or the texture binding stack. Two
 * tests replace the library's texture cache by one whose factory makes textures of a format the
 * test chooses; since a cache keeps what it made, they use a new image source for each format.
 */
#include "vek/gfx/TexturedMaterialDrawingProgram.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/PhongDrawingProgram.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Plane.h"

#include "CapturedLog.h"
#include "FakeProgramTest.h"
#include "MessageOf.h"

#include "TestLights.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::CapturedLog;
using VekGfxTests::MessageOf;

using VekGfxTests::Lights;

// The four bytes are zeroed by make_unique. Each call returns a new source, which the texture
// cache treats as a different image although the content is equal.
std::shared_ptr<IImageSource> TexturedMaterialDrawingProgramOnePixelImage()
{
    auto pixels = std::make_unique<unsigned char[]>(4);
    return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGBA8,
                                                                std::move(pixels), 4, 4);
}

std::shared_ptr<TexturedMaterialDescription> MaterialWith(std::shared_ptr<IImageSource> const& ip_image, bool i_mipmap)
{
    auto material = TexturedMaterialDescription::Create();
    material->SetTexture(Texture2DReferenceBase<true>(ip_image, i_mipmap));
    return material;
}

class TexturedMaterialDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    // The base class is constructed before these members, so mp_device can already be used here.
    std::shared_ptr<ResourceLibrary> mp_resources = ResourceLibrary::Create(mp_device);
    std::shared_ptr<TexturedMaterialDrawingProgram> mp_program = TexturedMaterialDrawingProgram::Create(mp_device);
};

// The signature holds no light count, so the library returns the same program for one light and
// for four. Of the three kinds of material tried, HandlesMaterial accepts only the program's own,
// and it does so before a texture has been set.
TEST_F(TexturedMaterialDrawingProgramTest, OneProgramForEveryLightingSetup)
{
    EXPECT_EQ("TexturedMaterial", TexturedMaterialDrawingProgram::GetProgramSignature());
    EXPECT_EQ("TexturedMaterial", mp_program->GetSignature());
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { TexturedMaterialDrawingProgram::Create(nullptr); }));
    for (std::size_t lights : {0, 1, 4})
        EXPECT_TRUE(mp_program->HandlesLightingSetup(*Lights(lights))) << lights;
    EXPECT_TRUE(mp_program->HandlesMaterial(*TexturedMaterialDescription::Create()));
    EXPECT_FALSE(mp_program->HandlesMaterial(*TexturedPhongMaterialDescription::Create()));
    EXPECT_FALSE(mp_program->HandlesMaterial(*PhongMaterialDescription::Create()));

    DrawingProgramLibrary library(mp_device);
    auto const material = TexturedMaterialDescription::Create();
    auto const one = library.GetDrawingProgram(*material, *Lights(1));
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<TexturedMaterialDrawingProgram>(one));
    EXPECT_EQ(one, library.GetDrawingProgram(*TexturedMaterialDescription::Create(), *Lights(4)));
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<PhongDrawingProgram>(
                           library.GetDrawingProgram(*PhongMaterialDescription::Create(), *Lights(1))));
}

// A missing texture is not an error: Run logs one line and returns before it reaches the geometry
// or GL. Both overloads must do so, hence the line is expected twice.
TEST_F(TexturedMaterialDrawingProgramTest, MaterialWithoutTextureWarnsAndDrawsNothing)
{
    auto const material = TexturedMaterialDescription::Create();
    CapturedLog log;
    mp_program->Run(mp_geometry, mp_resources, *material, *Lights(1));
    mp_program->Run(mp_geometry, Plane<float>(1.0f, 0.0f, 0.0f, 0.0f), mp_resources, *material, *Lights(1));
    std::string const line = "WARNING: Attempting to run TexturedMaterialDrawingProgram without texture\n";
    EXPECT_EQ(line + line, log.GetText());
    EXPECT_TRUE(mp_geometry->sent.empty());
    EXPECT_TRUE(m_gl.GetCalls().empty());
}

TEST_F(TexturedMaterialDrawingProgramTest, DrawsPositionsOnlyAndSharesTexturesBySourceAndMipmapping)
{
    auto const image = TexturedMaterialDrawingProgramOnePixelImage();
    // The cache goes by image source and mipmap flag, not by material. Two materials on one source
    // cause a single upload, and the same source with mipmapping causes one more, which makes 2.
    auto const first = MaterialWith(image, false);
    auto const second = MaterialWith(image, false);
    mp_program->Run(mp_geometry, mp_resources, *first, *Lights(1));
    mp_program->Run(mp_geometry, mp_resources, *second, *Lights(2));
    EXPECT_EQ(1u, m_gl.CountCalls("glTexImage2D"));
    mp_program->Run(mp_geometry, mp_resources, *MaterialWith(image, true), *Lights(2));
    EXPECT_EQ(2u, m_gl.CountCalls("glTexImage2D"));
    ASSERT_EQ(3u, mp_geometry->sent.size());
    // Texture coordinates are not requested from the geometry, because the program derives them
    // from the model position.
    for (auto const& sent : mp_geometry->sent)
        EXPECT_EQ(Flags<VertexAttribute>(VertexAttribute::Position3D), sent);
}

// The last value loaded at a uniform location, as its call's text after the location; empty when none was.
std::string LastLoadAt(TestGL::FakeGL const& i_gl, std::string const& i_function, int i_location)
{
    // For location 9 the prefix is "glUniform1i(9, ", 15 characters. The comma keeps location 90
    // from matching. Of "glUniform1i(9, 1)", 17 characters, 17 - 15 - 1 = 1 is left, which drops
    // the closing bracket and returns "1".
    std::string const start = i_function + "(" + std::to_string(i_location) + ", ";
    std::string last;
    for (std::string const& call : i_gl.GetCallsOf(i_function))
        if (call.rfind(start, 0) == 0)
            last = call.substr(start.size(), call.size() - start.size() - 1);
    return last;
}

TEST_F(TexturedMaterialDrawingProgramTest, OnlyTheGreyFormatSetsTheGreyFlag)
{
    m_gl.SetUniformLocation("SourceTextureIsGrayscale", 9);
    KnownPixelFormat format = KnownPixelFormat::None;
    // The factory reads format by reference, so each cache miss makes a texture of the format set
    // just before the run. The cache belongs to the fixture and outlives this local variable, so
    // it must not be asked for a new texture once the test body has returned.
    mp_resources->Get2DTextures() = ResourceLibrary::Texture2DCache([&](Texture2DReferenceBase<true> const&) {
        return Texture2D::Create(mp_device, SizePixels(1, 1), SizePixels(1, 1), format);
    });
    for (std::uint32_t value = 1; value <= 7; ++value) {
        format = static_cast<KnownPixelFormat>(value);
        mp_program->Run(mp_geometry, mp_resources, *MaterialWith(TexturedMaterialDrawingProgramOnePixelImage(), false),
                        *Lights(0));
        // Value 7 alone must load 1. The others must load 0 explicitly: if the first run left the
        // uniform out, LastLoadAt would return an empty string and the comparison would fail.
        EXPECT_EQ(value == 7 ? "1" : "0", LastLoadAt(m_gl, "glUniform1i", 9)) << value;
    }
    EXPECT_EQ(7u, mp_geometry->sent.size());
}

TEST_F(TexturedMaterialDrawingProgramTest, UnknownPixelFormatThrowsDrawsNothingAndUnbinds)
{
    ContextState& state = *mp_device->GetContextState();
    GLTexture earlier(GL_TEXTURE_2D);
    TextureBindingParameters const bound{earlier.GetTexture(), GL_TEXTURE_2D};
    // With a binding already on unit 0, the test can tell a restored binding from one that was
    // merely cleared.
    state.TextureBindings[0].Push(bound);
    state.Commit();

    KnownPixelFormat format = KnownPixelFormat::None;
    mp_resources->Get2DTextures() = ResourceLibrary::Texture2DCache([&](Texture2DReferenceBase<true> const&) {
        return Texture2D::Create(mp_device, SizePixels(1, 1), SizePixels(1, 1), format);
    });
    Plane<float> const plane(1.0f, 0.0f, 0.0f, 0.0f);
    for (std::uint32_t value : {8u, 9u, 0xFFFFFFFFu}) {
        format = static_cast<KnownPixelFormat>(value);
        // The new source forces a cache miss, so the texture takes the format of this round and
        // not that of the previous one.
        auto const material = MaterialWith(TexturedMaterialDrawingProgramOnePixelImage(), false);
        EXPECT_EQ("Invalid value for KnownPixelFormat or incomplete switch!", MessageOf<std::invalid_argument>([&] {
                      mp_program->Run(mp_geometry, mp_resources, *material, *Lights(1));
                  }))
            << value;
        EXPECT_EQ("Invalid value for KnownPixelFormat or incomplete switch!", MessageOf<std::invalid_argument>([&] {
                      mp_program->Run(mp_geometry, plane, mp_resources, *material, *Lights(1));
                  }))
            << value;
        // Depth 1 is the test's own push. Whatever Run pushed must have been popped while the
        // exception unwound.
        EXPECT_EQ(1u, state.TextureBindings[0].GetDepth());
        EXPECT_EQ(bound, state.TextureBindings[0].Top());
    }
    EXPECT_TRUE(mp_geometry->sent.empty());
    // The stack changes at once but GL follows only on Commit, so the applied value is compared
    // after it.
    state.Commit();
    EXPECT_EQ(bound, state.TextureBindings[0].GetAppliedValue());
    // Popped while earlier still exists, so the stack does not go on naming a texture whose owner
    // is gone.
    state.TextureBindings[0].Pop();
}

} // namespace
