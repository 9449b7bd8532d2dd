/*
 * Checks how the blur program behaves towards its callers and towards GL, using a fake GL that
 * records calls instead of drawing. The tests cover sharing programs by radius, compiling at the
 * first run, and the order in which arguments are rejected. The fixture makes one small texture
 * and wraps it to report other sizes, so size rules can be tried without matching storage.
 * Expected call counts rely on the log being cleared once that texture exists.
 */
#include "vek/gfx/GaussianBlurProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "SizedTexture.h"
#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

using VekGfxTests::SizedTexture;

class GaussianBlurProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    // The texture is created in the initialiser list, before the log is cleared, so the tests
    // count only calls that come later.
    GaussianBlurProgramTest()
        : mp_storage(Texture2D::Create(mp_device, SizePixels(4, 4), SizePixels(4, 4), KnownPixelFormat::RGBA8))
    {
        m_gl.ClearCalls();
    }

    // The wrappers share mp_storage and differ in the sizes given, which may disagree with the
    // real 4 x 4 texture.
    std::shared_ptr<ITexture2D> Sized(SizePixels const& i_working, SizePixels const& i_allocation)
    {
        return std::make_shared<SizedTexture>(mp_storage, i_working, i_allocation);
    }

    std::shared_ptr<Texture2D> mp_storage;
};

TEST_F(GaussianBlurProgramTest, OneProgramPerRadius)
{
    auto const five = m_cache.GetProgram<GaussianBlurProgram>(5);
    EXPECT_EQ("GaussianBlur,Radius=5", five->GetSignature());
    EXPECT_EQ(5, five->GetRadius());
    // Equal pointers show that the cache returned the existing program. A byte-typed 5 must lead
    // to the same entry as the int, or one radius would get two programs.
    EXPECT_EQ(five, m_cache.GetProgram<GaussianBlurProgram>(5));
    // A highlight group's radius is a byte.
    EXPECT_EQ(five, m_cache.GetProgram<GaussianBlurProgram>(static_cast<unsigned char>(5)));
    auto const two = m_cache.GetProgram<GaussianBlurProgram>(2);
    EXPECT_NE(five, two);
    EXPECT_EQ("GaussianBlur,Radius=2", two->GetSignature());
    // Creating programs and asking for their signatures needs no GL call, since compiling waits
    // for the first run.
    EXPECT_EQ(Calls(), m_gl.GetCalls());

    // Zero is the largest radius refused, so the smallest kernel has one tap on either side of the
    // centre.
    for (int const radius : {0, -1})
        EXPECT_EQ("i_radius must be strictly positive",
                  MessageOf<std::invalid_argument>([&] { GaussianBlurProgram::Create(mp_device, radius); }));
}

TEST_F(GaussianBlurProgramTest, EachVariantCompilesAtItsFirstRun)
{
    auto const program = GaussianBlurProgram::Create(mp_device, 3);
    auto const texture = Sized(SizePixels(4, 4), SizePixels(4, 4));
    program->Run(mp_geometry, texture, 1.0f, 0.0f, 1.0f);
    program->Run(mp_geometry, texture, 0.0f, 1.0f, 1.0f);
    // The step is not compiled in: a horizontal and a vertical run share one linked program, and
    // only the weighted variant adds a second.
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram"));
    program->RunWeighted(mp_geometry, texture, texture, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(2u, m_gl.CountCalls("glLinkProgram"));
}

TEST_F(GaussianBlurProgramTest, ArgumentsAreCheckedInOrderBeforeBinding)
{
    auto const program = GaussianBlurProgram::Create(mp_device, 2);
    SizePixels const size(4, 4);
    auto const texture = Sized(size, size);
    // One zero dimension, as in 4 x 0, is enough to make an allocation empty.
    auto const emptyAllocation = Sized(SizePixels(0, 0), SizePixels(4, 0));
    struct Case
    {
        char const* message;
        std::function<void()> run;
    };
    // The arguments checked later are null too, so the message tells which check comes first. With
    // a null source, null weights and null geometry, for example, it is the source that is
    // reported.
    std::vector<Case> const invalid = {
        {"ip_source cannot be a null pointer", [&] { program->Run(nullptr, nullptr, 1.0f, 0.0f, 1.0f); }},
        {"ip_source must have a non-empty allocation size",
         [&] { program->Run(nullptr, emptyAllocation, 1.0f, 0.0f, 1.0f); }},
        {"ip_source cannot be a null pointer",
         [&] { program->RunWeighted(nullptr, nullptr, nullptr, 1.0f, 0.0f, 1.0f); }},
        {"ip_source must have a non-empty allocation size",
         [&] { program->RunWeighted(nullptr, emptyAllocation, nullptr, 1.0f, 0.0f, 1.0f); }},
        {"ip_weights cannot be a null pointer",
         [&] { program->RunWeighted(nullptr, texture, nullptr, 1.0f, 0.0f, 1.0f); }},
    };
    for (Case const& item : invalid)
        EXPECT_EQ(item.message, MessageOf<std::invalid_argument>(item.run));
    // These differ from the 4 x 4 source in allocation height, in working width, and by an empty
    // working area on one side only. Each difference must be refused by itself, with an
    // out_of_range instead of an invalid_argument.
    std::vector<std::shared_ptr<ITexture2D>> const unequal = {
        Sized(size, SizePixels(4, 8)), Sized(SizePixels(3, 4), size), Sized(SizePixels(0, 4), size)};
    for (auto const& weights : unequal)
        EXPECT_EQ("ip_source and ip_weights must be identically sized", MessageOf<std::out_of_range>([&] {
                      program->RunWeighted(nullptr, texture, weights, 1.0f, 0.0f, 1.0f);
                  }));
    // An empty log proves that the rejected calls stopped before touching GL.
    EXPECT_EQ(Calls(), m_gl.GetCalls());

    // Both working sizes empty pass; the geometry is checked after binding, which is undone.
    ContextState const& state = *mp_device->GetContextState();
    EXPECT_EQ("ip_geometry cannot be null", MessageOf<std::invalid_argument>([&] {
                  // 0 x 4 and 4 x 0 are unequal as numbers but both empty, so the size check
                  // accepts them and the null geometry is what fails.
                  program->RunWeighted(nullptr, Sized(SizePixels(0, 4), size), Sized(SizePixels(4, 0), size), 1.0f,
                                       0.0f, 1.0f);
              }));
    EXPECT_EQ("ip_geometry cannot be null",
              MessageOf<std::invalid_argument>([&] { program->Run(nullptr, texture, 1.0f, 0.0f, 1.0f); }));
    // Two texture units are looked at because the weighted run binds two textures. A depth of zero
    // means the failed runs popped what they had pushed.
    EXPECT_EQ(0u, state.TextureBindings[0].GetDepth());
    EXPECT_EQ(0u, state.TextureBindings[1].GetDepth());
    EXPECT_EQ(0u, m_gl.CountCalls("glCompileShader"));
    // With geometry supplied the same pair of empty sizes runs without an exception.
    program->RunWeighted(mp_geometry, Sized(SizePixels(0, 4), size), Sized(SizePixels(4, 0), size), 1.0f, 0.0f, 1.0f);
}

} // namespace
