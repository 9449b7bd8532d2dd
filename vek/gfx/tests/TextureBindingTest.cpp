/*
 * Runs ScopedTextureBinding, GLTexture loads and GLTextureCopy against a fake GL that records its
 * calls, and checks both those calls and the stacks in one ContextState. A binding puts its
 * entries on units 0, 1, 2 and so on, leaves the last of them active and pops its units when it
 * goes out of scope. The tests clear the recorded calls before the step they examine, so that the
 * call list speaks for that step alone.
 */
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/gl/ContextState.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using Calls = std::vector<std::string>;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

class TextureBindingTest : public TestGL::FakeGLTest
{
protected:
    // Textures are created on demand and kept by the fixture, so the raw pointers in the entries
    // outlive every binding made in a test, and an index names the same texture in each call. The
    // nullopt asks for no compare function.
    std::vector<ScopedTextureBinding::Entry> Entries(std::size_t i_count)
    {
        while (m_textures.size() < i_count)
            m_textures.push_back(std::make_unique<GLTexture>(GL_TEXTURE_2D));
        std::vector<ScopedTextureBinding::Entry> entries;
        for (std::size_t i = 0; i < i_count; ++i)
            entries.emplace_back(m_textures[i].get(), nullopt);
        return entries;
    }

    ContextState m_state;
    std::vector<std::unique_ptr<GLTexture>> m_textures;
};

TEST_F(TextureBindingTest, UnitCountLimits)
{
    EXPECT_EQ("Too many textures to be bound",
              MessageOf<std::invalid_argument>([&] { ScopedTextureBinding(m_state, Entries(9)); }));
    EXPECT_EQ("You cannot bind zero textures",
              MessageOf<std::invalid_argument>([&] { ScopedTextureBinding(m_state, Entries(0)); }));
    // A constructor that throws leaves no object behind to pop the units, so a refused list must
    // not have pushed any.
    for (auto const& binding : m_state.TextureBindings)
        EXPECT_EQ(0u, binding.GetDepth());
    {
        ScopedTextureBinding const eight(m_state, Entries(8));
        // Eight entries take units 0 to 7, and the last one bound stays active.
        EXPECT_EQ(7, m_state.ActiveTextureUnit.Get());
        EXPECT_EQ(m_textures[7]->GetTexture(), m_state.TextureBindings[7].GetAppliedValue().name);
        EXPECT_EQ(7, eight.GetStage(m_textures[7].get()));
    }
    for (auto const& binding : m_state.TextureBindings)
        EXPECT_EQ(0u, binding.GetDepth());
}

TEST_F(TextureBindingTest, Stages)
{
    ScopedTextureBinding const two(m_state, Entries(2));
    GLTexture unbound(GL_TEXTURE_2D);
    // Without an argument the stage is defined only for a binding of one texture, as with the one
    // below.
    EXPECT_EQ("You have to specify the texture for which the stage should be returned.",
              MessageOf<std::logic_error>([&] { two.GetStage(); }));
    EXPECT_EQ(1, two.GetStage(m_textures[1].get()));
    EXPECT_EQ("The texture was not bound by this ScopedTextureBinding instance",
              MessageOf<std::invalid_argument>([&] { two.GetStage(&unbound); }));
    ScopedTextureBinding const one(m_state, *m_textures[0]);
    EXPECT_EQ(0, one.GetStage());

    // Units are counted per binding: two, one and moved each hold one entry on unit 0, which makes
    // 3. If building from a temporary pushed twice or popped early, the depth would differ.
    ScopedTextureBinding moved(ScopedTextureBinding(m_state, *m_textures[1]));
    EXPECT_EQ(3u, m_state.TextureBindings[0].GetDepth());
}

TEST_F(TextureBindingTest, CompareModeFollowsEachBinding)
{
    GLTexture depth(GL_TEXTURE_2D);
    {
        ScopedTextureBinding const compared(m_state, depth, CompareFunc::Greater);
        EXPECT_TRUE(depth.IsCompareModeEnabled());
        EXPECT_EQ(unsigned(GL_GREATER), depth.GetCompareFunction());
    }
    m_gl.ClearCalls();
    std::vector<ScopedTextureBinding::Entry> entries = Entries(1);
    entries.emplace_back(&depth, nullopt);
    // The compare mode belongs to the texture object, not to the unit, so an entry without a
    // compare function has to switch it off explicitly. The depth texture sits second, on unit 1.
    ScopedTextureBinding const plain(m_state, entries);
    EXPECT_FALSE(depth.IsCompareModeEnabled());
    Calls const calls = m_gl.GetCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(),
                                     FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE)));
    // The compare-mode call worked on unit 0; the last unit is active again afterwards.
    EXPECT_EQ(FakeGL::Call("glActiveTexture", GL_TEXTURE1), calls.back());
    EXPECT_EQ(1, m_state.ActiveTextureUnit.Get());
}

TEST_F(TextureBindingTest, TextureLoadAfterATwoTextureBindingSelectsUnit0First)
{
    std::vector<ScopedTextureBinding::Entry> entries = Entries(2);
    {
        // Leaves unit 1 as the active one, so that the load below cannot rely on unit 0 being
        // selected already.
        ScopedTextureBinding const two(m_state, entries);
    }
    m_gl.ClearCalls();
    ASSERT_TRUE(
        m_textures[0]->Load(m_state, GL_TEXTURE_2D, SizePixels(4, 4), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    Calls const calls = m_gl.GetCalls();
    auto const select = std::find(calls.begin(), calls.end(), FakeGL::Call("glActiveTexture", GL_TEXTURE0));
    auto const upload = std::find_if(calls.begin(), calls.end(),
                                     [](std::string const& i_call) { return i_call.rfind("glTexImage2D(", 0) == 0; });
    // Needed before the comparison: with no upload recorded, upload would be the end iterator and
    // any select call would count as earlier. A missing select call needs no such check, because
    // its end iterator fails the comparison.
    ASSERT_NE(calls.end(), upload);
    EXPECT_LT(select, upload);
}

TEST_F(TextureBindingTest, CopyFromFrameBuffer)
{
    GLTexture texture(GL_TEXTURE_2D);
    ASSERT_TRUE(texture.Load(m_state, GL_TEXTURE_2D, SizePixels(16, 8), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    m_gl.ClearCalls();
    // A working size with an empty side returns without touching GL.
    GLTextureCopy::CopyFromFrameBuffer(m_state, 5, texture, SizePixels(0, 8));
    EXPECT_EQ(Calls(), m_gl.GetCalls());
    EXPECT_EQ("destination texture is too small for i_working_size", MessageOf<std::out_of_range>([&] {
                  // The width of 16 fits exactly, while 9 rows exceed the 8 allocated; the check
                  // comes before any GL call.
                  GLTextureCopy::CopyFromFrameBuffer(m_state, 5, texture, SizePixels(16, 9));
              }));
    EXPECT_EQ(Calls(), m_gl.GetCalls());
    GLTextureCopy::CopyFromFrameBuffer(m_state, 5, texture, SizePixels(10, 6));
    Calls const calls = m_gl.GetCalls();
    EXPECT_EQ(FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 5u), calls.front());
    // The copy is the last call even though both bindings have been popped by now, so popping them
    // issues no GL call of its own.
    EXPECT_EQ(FakeGL::Call("glCopyTexSubImage2D", GL_TEXTURE_2D, 0, 0, 0, 0, 0, 10, 6), calls.back());
    EXPECT_EQ(0u, m_state.FrameBufferBinding.GetDepth());
    EXPECT_EQ(0u, m_state.TextureBindings[0].GetDepth());
}

} // namespace
