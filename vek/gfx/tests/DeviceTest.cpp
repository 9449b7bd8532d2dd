#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/PixelFormats.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"

#include "testsupport/gl/FakeGL.h"
#include "testsupport/gl/NamedFrameBuffer.h"
#include "vek/gfx/tests/MessageOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TestGL::NamedFrameBuffer;

using VekGfxTests::MessageOf;

using Calls = std::vector<std::string>;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using vek::Matrix;

Matrix<float> FromColumns(std::initializer_list<float> i_values)
{
    return Matrix<float>(std::vector<float>(i_values).data());
}

class DeviceTest : public ::testing::Test
{
protected:
    std::shared_ptr<vek::Device> CreateDevice(vek::GLVersion const& i_version)
    {
        auto context = std::make_unique<FakeDeviceContext>(m_gl, i_version);
        mp_counts = context->GetCounts();
        return vek::Device::Create(std::move(context));
    }

    FakeGL m_gl;
    std::shared_ptr<FakeDeviceContext::Counts> mp_counts;
};

class CreatedDeviceTest : public DeviceTest
{
protected:
    CreatedDeviceTest() : mp_device(CreateDevice(vek::GLVersion(3, 2, false))), m_user(mp_device->GetContext())
    {
        m_gl.ClearCalls();
    }

    std::shared_ptr<vek::Device> mp_device;
    vek::ScopedContextUser m_user;
};

TEST_F(DeviceTest, NullContextIsRefused)
{
    EXPECT_EQ("ip_context cannot be a null pointer",
              MessageOf<std::invalid_argument>([] { vek::Device::Create(nullptr); }));
}

TEST_F(DeviceTest, TooOldVersionIsRefusedAndTheContextReleased)
{
    EXPECT_EQ("Device cannot work with current GL version",
              MessageOf<std::logic_error>([&] { CreateDevice(vek::GLVersion(2, 1, false)); }));
    EXPECT_EQ(1, mp_counts->binds);
    EXPECT_EQ(1, mp_counts->releases);
    EXPECT_EQ(Calls(), m_gl.GetCalls());
}

TEST_F(DeviceTest, CreationReadsTheThreeLimitsAndAssumesTheDriverBug)
{
    m_gl.SetInteger(GL_MAX_TEXTURE_SIZE, 16384);
    m_gl.SetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, 8192);
    m_gl.SetInteger(GL_MAX_3D_TEXTURE_SIZE, 2048);
    auto const device = CreateDevice(vek::GLVersion(2, 0, true));

    int probe = 0;
    EXPECT_EQ((Calls{FakeGL::Call("glGetIntegerv", GL_MAX_TEXTURE_SIZE, &probe),
                     FakeGL::Call("glGetIntegerv", GL_MAX_CUBE_MAP_TEXTURE_SIZE, &probe),
                     FakeGL::Call("glGetIntegerv", GL_MAX_3D_TEXTURE_SIZE, &probe),
                     FakeGL::Call("glScissor", 0, 0, 100, 100)}),
              m_gl.GetCalls());
    EXPECT_EQ(vek::SizePixels(16384, 16384), device->GetMaximum2DTextureSize());
    EXPECT_EQ(vek::SizePixels(8192, 8192), device->GetMaximumCubeMapTextureSize());
    EXPECT_EQ(vek::SizeVoxels(2048, 2048, 2048), device->GetMaximum3DTextureSize());
    EXPECT_TRUE(device->HasBug(vek::KnownDriverBug::AttachedTextureResizeFails));
    EXPECT_EQ((std::vector<unsigned>{GL_DEPTH24_STENCIL8}), device->GetDepthBufferFormats().GetWishlist());
    EXPECT_EQ(1, mp_counts->releases);
    EXPECT_FALSE(device->GetContext().IsCurrent());

    auto context = std::make_unique<FakeDeviceContext>(m_gl, vek::GLVersion(3, 2, false));
    EXPECT_FALSE(vek::Device::Create(std::move(context), {})->HasBug(vek::KnownDriverBug::AttachedTextureResizeFails));
}

// GL's first scissor box is the window's size: the box the state cache starts from must reach GL before a pass
// relies on it, here a pass that scissors to that very box.
TEST_F(DeviceTest, APassScissoringToTheCachesFirstBoxGetsThatBoxInGL)
{
    auto const device = CreateDevice(vek::GLVersion(3, 2, false));
    vek::ScopedContextUser user(device->GetContext());
    auto const state = device->GetContextState();
    state->ScissorRect.Push(state->ScissorRect.GetInitialValue());
    state->ScissorTest.Push(true);
    device->Clear(vek::Color());
    EXPECT_EQ(Calls{FakeGL::Call("glScissor", 0, 0, 100, 100)}, m_gl.GetCallsOf("glScissor"));
    state->ScissorTest.Pop();
    state->ScissorRect.Pop();
}

TEST_F(CreatedDeviceTest, ViewMustBeAffineAndDrivesViewProjectionAndNormals)
{
    Matrix<float> const projection = Matrix<float>::Scale(2.0f, 3.0f, 4.0f);
    Matrix<float> const view = Matrix<float>::Translate(1.0f, 2.0f, 3.0f) * Matrix<float>::Scale(2.0f);
    mp_device->SetProjection(projection);
    mp_device->SetView(view);
    EXPECT_EQ(projection * view, mp_device->GetViewProjection());
    mp_device->SetView(view);
    EXPECT_EQ(projection * view, mp_device->GetViewProjection());

    Matrix<float> const projective = FromColumns({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0});
    EXPECT_EQ("i_view must be affine", MessageOf<std::invalid_argument>([&] { mp_device->SetView(projective); }));
    EXPECT_EQ(view, mp_device->GetView());
    EXPECT_EQ(projection * view, mp_device->GetViewProjection());
    EXPECT_EQ("i_world must be affine", MessageOf<std::invalid_argument>([&] { mp_device->SetWorld(projective); }));
    EXPECT_EQ(Matrix<float>(), mp_device->GetWorld());

    // The inverse transpose of a uniform scale by 2 halves normals; inverted normals negate all three axes.
    Matrix<float> const plainNormals = mp_device->GetViewNormals();
    mp_device->SetInvertedNormals(true);
    Matrix<float> const invertedNormals = mp_device->GetViewNormals();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(0.5f, plainNormals(axis, axis));
        EXPECT_FLOAT_EQ(-0.5f, invertedNormals(axis, axis));
    }
    EXPECT_EQ(Matrix<float>::Scale(-1.0f) * plainNormals, invertedNormals);
    mp_device->SetInvertedNormals(false);
    EXPECT_EQ(plainNormals, mp_device->GetViewNormals());
}

TEST_F(CreatedDeviceTest, EachClearNamesItsBuffersInOneGlClear)
{
    vek::Color const color(0.25f, 0.5f, 0.75f, 1.0f);
    struct Case
    {
        std::function<void(vek::Device&)> clear;
        unsigned mask;
    };
    Case const cases[] = {
        {[&](vek::Device& d) { d.Clear(color); }, 0x4000}, {[](vek::Device& d) { d.Clear(0.5); }, 0x100},
        {[](vek::Device& d) { d.Clear(1); }, 0x400},       {[&](vek::Device& d) { d.Clear(color, 0.5); }, 0x4100},
        {[](vek::Device& d) { d.Clear(0.5, 1); }, 0x500},  {[&](vek::Device& d) { d.Clear(color, 0.5, 1); }, 0x4500},
    };
    for (Case const& c : cases) {
        c.clear(*mp_device);
        Calls const calls = m_gl.TakeCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(FakeGL::Call("glClear", c.mask), calls.back());
        EXPECT_EQ(1u, std::count_if(calls.begin(), calls.end(),
                                    [](std::string const& call) { return call.rfind("glClear(", 0) == 0; }));
    }
}

TEST_F(CreatedDeviceTest, RepeatedClearSetsNoValueAgainButANaNColourAlways)
{
    vek::Color const color(1.0f, 0.0f, 0.0f, 1.0f);
    mp_device->Clear(color, 0.5, 3);
    EXPECT_EQ((Calls{FakeGL::Call("glClearColor", 1.0f, 0.0f, 0.0f, 1.0f), FakeGL::Call("glClearDepth", 0.5),
                     FakeGL::Call("glClearStencil", 3), FakeGL::Call("glClear", 0x4500)}),
              m_gl.TakeCalls());
    mp_device->Clear(color, 0.5, 3);
    EXPECT_EQ(Calls{FakeGL::Call("glClear", 0x4500)}, m_gl.TakeCalls());

    vek::Color const undefined(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 2; ++i) {
        mp_device->Clear(undefined);
        EXPECT_EQ(1u, m_gl.CountCalls("glClearColor"));
        m_gl.ClearCalls();
    }
}

TEST_F(CreatedDeviceTest, ClearCommitsOnlyWhatClearingDependsOn)
{
    auto const state = mp_device->GetContextState();
    state->DepthTest.Push(true);
    state->ScissorTest.Push(true);
    state->ScissorTest.Pop();
    state->DepthTest.Pop();
    m_gl.ClearCalls();

    mp_device->Clear(0.5);
    EXPECT_EQ((Calls{FakeGL::Call("glDisable", GL_SCISSOR_TEST), FakeGL::Call("glClearDepth", 0.5),
                     FakeGL::Call("glClear", 0x100)}),
              m_gl.TakeCalls());
}

TEST_F(CreatedDeviceTest, StencilClearRestoresAPoppedStencilMaskFirst)
{
    auto const state = mp_device->GetContextState();
    state->StencilMask.Push(0);
    state->StencilMask.Pop();
    m_gl.ClearCalls();

    mp_device->Clear(vek::Color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Calls{FakeGL::Call("glClear", 0x4000)}, m_gl.TakeCalls());
    mp_device->Clear(1);
    EXPECT_EQ(
        (Calls{FakeGL::Call("glStencilMask", 0xFF), FakeGL::Call("glClearStencil", 1), FakeGL::Call("glClear", 0x400)}),
        m_gl.TakeCalls());
}

TEST_F(CreatedDeviceTest, NullFrameBufferBindsTheDefaultOneAndItsPopWaitsForTheNextCommit)
{
    mp_device->FrameBuffers.Push(std::make_shared<NamedFrameBuffer>(5, vek::SizePixels(64, 32)));
    EXPECT_EQ((Calls{FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 5), FakeGL::Call("glViewport", 0, 0, 64, 32)}),
              m_gl.TakeCalls());

    mp_device->FrameBuffers.Push(nullptr);
    EXPECT_EQ((Calls{FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 0), FakeGL::Call("glViewport", 0, 0, 1, 1)}),
              m_gl.TakeCalls());

    mp_device->FrameBuffers.Pop();
    EXPECT_EQ(Calls(), m_gl.TakeCalls());
    mp_device->GetContextState()->Commit();
    EXPECT_EQ((Calls{FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 5), FakeGL::Call("glViewport", 0, 0, 64, 32)}),
              m_gl.TakeCalls());
    mp_device->FrameBuffers.Pop();
}

TEST_F(CreatedDeviceTest, FaceOrientationsCullTheFacesNotDrawn)
{
    using vek::FaceOrientation;
    auto const state = mp_device->GetContextState();
    struct Case
    {
        vek::Flags<FaceOrientation> faces;
        Calls calls;
        std::size_t modeDepth;
    };
    Case const cases[] = {
        {vek::Flags<FaceOrientation>(),
         {FakeGL::Call("glEnable", GL_CULL_FACE), FakeGL::Call("glCullFace", GL_FRONT_AND_BACK)},
         1},
        {FaceOrientation::Back, {FakeGL::Call("glEnable", GL_CULL_FACE), FakeGL::Call("glCullFace", GL_FRONT)}, 1},
        {FaceOrientation::Front, {FakeGL::Call("glEnable", GL_CULL_FACE)}, 1},
        {FaceOrientation::Front | FaceOrientation::Back, {}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.faces.GetBits());
        mp_device->FaceOrientations.Push(c.faces);
        EXPECT_EQ(c.calls, m_gl.TakeCalls());
        EXPECT_EQ(c.modeDepth, state->CullFaceMode.GetDepth());
        mp_device->FaceOrientations.Pop();
        EXPECT_EQ(Calls(), m_gl.TakeCalls());
        EXPECT_EQ(0u, state->CullFaceMode.GetDepth());
        state->Commit();
        m_gl.ClearCalls();
    }
}

} // namespace
