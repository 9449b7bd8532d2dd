/*
 * Runs the blended raycasting program against a fake GL that records its calls, so no graphics
 * context is needed. One test feeds invalid arguments and expects the right message with no GL
 * call; the other checks a box without volume, the sharing of a texture unit and the clean-up of
 * the bindings. The fixture creates the program and its textures once per test and then clears the
 * recorded calls, so a test sees only the calls it causes itself.
 */
#include "vek/gfx/BlendedDVRDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include "ConstantVolumeSource.h"
#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <VekUtility/SizeVoxels.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

class BlendedDVRDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    BlendedDVRDrawingProgramTest()
        : mp_program(m_cache.GetProgram<BlendedDVRDrawingProgram>(0ul)),
          mp_volume(Texture3D::Create(mp_device, VekGfxTests::ConstantVolumeSource(SizeVoxels(4, 4, 4), 0), false)),
          mp_blend(Texture3D::Create(mp_device, VekGfxTests::ConstantVolumeSource(SizeVoxels(4, 4, 4), 0), false)),
          mp_transfer(Texture2D::Create(mp_device, SizePixels(256, 1), SizePixels(256, 1), KnownPixelFormat::RGBA8)),
          mp_depth(Texture2D::Create(mp_device, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::Depth16)),
          m_box(Point<float, 3>(), Vector<float, 3>(10.0f, 10.0f, 10.0f))
    {
        // Distinct numbers for the two samplers let a test tell their glUniform1i calls apart in
        // the recorded list.
        m_gl.SetUniformLocation("TransferTexture0", 31);
        m_gl.SetUniformLocation("TransferTexture1", 32);
        // Creating the program and the textures may have recorded calls; they must not count in
        // the tests.
        m_gl.ClearCalls();
    }

    std::shared_ptr<BlendedDVRDrawingProgram> mp_program;
    std::shared_ptr<Texture3D> mp_volume;
    std::shared_ptr<Texture3D> mp_blend;
    std::shared_ptr<Texture2D> mp_transfer;
    std::shared_ptr<Texture2D> mp_depth;
    Rect<float, 3> m_box;
    LightingSetupDescription m_lighting;
};

TEST_F(BlendedDVRDrawingProgramTest, RefusalsComeInOrderBeforeAnyGLCall)
{
    EXPECT_EQ("BlendedDVR,Lights=0", mp_program->GetSignature());
    EXPECT_EQ("BlendedDVR,Lights=2", BlendedDVRDrawingProgram::GetProgramSignature(2));
    // A valid texture in the wrong format, to reach the format checks behind the null checks. It
    // is created before ClearCalls, so its own GL calls are not held against Run.
    auto const rgb = Texture2D::Create(mp_device, SizePixels(256, 1), SizePixels(256, 1), KnownPixelFormat::RGB8);
    // A size of -1 in z makes the box empty. A size of 0 is a different case, which Run accepts
    // without drawing.
    Rect<float, 3> const negative(Point<float, 3>(), Vector<float, 3>(10.0f, 10.0f, -1.0f));
    std::shared_ptr<IGeometryBuffer> const geometry = mp_geometry;
    m_gl.ClearCalls();

    struct Case
    {
        std::shared_ptr<IGeometryBuffer> geometry;
        std::shared_ptr<Texture3D> volume;
        std::shared_ptr<Texture2D> transfer0;
        std::shared_ptr<Texture2D> transfer1;
        std::shared_ptr<Texture3D> blend;
        std::shared_ptr<ITexture2D> entry;
        std::shared_ptr<ITexture2D> exit;
        Rect<float, 3> box;
        double factor;
        std::string expected;
    };
    auto const t = mp_transfer;
    auto const d = mp_depth;
    // Each row repairs the argument that the row before it was refused for and leaves the later
    // ones bad. The message therefore proves the order of the checks as well as their presence: in
    // the first row everything is wrong, yet only the quad may be named. Texture t also serves as
    // a depth texture of the wrong format, and the last row has a good box, so that only the
    // factor of 0 is left to refuse.
    std::vector<Case> const cases{
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, negative, 0.0,
         "ip_full_screen_quad cannot be null"},
        {geometry, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, negative, 0.0,
         "ip_volume_texture cannot be null"},
        {geometry, mp_volume, nullptr, nullptr, nullptr, nullptr, nullptr, negative, 0.0,
         "ip_transfer_texture_0 cannot be null"},
        {geometry, mp_volume, rgb, nullptr, nullptr, nullptr, nullptr, negative, 0.0,
         "The pixel format of ip_transfer_texture_0 should be RGBA8"},
        {geometry, mp_volume, t, nullptr, nullptr, nullptr, nullptr, negative, 0.0,
         "ip_transfer_texture_1 cannot be null"},
        {geometry, mp_volume, t, rgb, nullptr, nullptr, nullptr, negative, 0.0,
         "The pixel format of ip_transfer_texture_1 should be RGBA8"},
        {geometry, mp_volume, t, t, nullptr, nullptr, nullptr, negative, 0.0, "ip_blend_volume cannot be null"},
        {geometry, mp_volume, t, t, mp_blend, nullptr, nullptr, negative, 0.0, "ip_entry_texture cannot be null"},
        {geometry, mp_volume, t, t, mp_blend, t, nullptr, negative, 0.0,
         "The pixel format of ip_entry_texture should be DepthRenderable"},
        {geometry, mp_volume, t, t, mp_blend, d, nullptr, negative, 0.0, "ip_exit_texture cannot be null"},
        {geometry, mp_volume, t, t, mp_blend, d, t, negative, 0.0,
         "The pixel format of ip_exit_texture should be DepthRenderable"},
        {geometry, mp_volume, t, t, mp_blend, d, d, negative, 0.0,
         "The physical bounding box of the volume should be non-empty"},
        {geometry, mp_volume, t, t, mp_blend, d, d, m_box, 0.0, "The step size factor should be > 0."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.expected);
        // MessageOf returns the text of the expected exception type, so both the type and the
        // wording are compared.
        EXPECT_EQ(c.expected, MessageOf<std::invalid_argument>([&] {
                      mp_program->Run(c.geometry, c.volume, c.transfer0, c.transfer1, c.blend, c.entry, c.exit,
                                      Matrix<float>(), c.box, true, c.factor, m_lighting);
                  }));
    }
    // Checked once after all the rows: not one of the 13 refusals may have touched GL, so a
    // refused run leaves no half-made state behind.
    EXPECT_EQ(Calls(), m_gl.GetCalls());
}

TEST_F(BlendedDVRDrawingProgramTest, OneTransferTextureGivenTwiceIsReadFromUnitOne)
{
    ContextState const& state = *mp_device->GetContextState();
    // No extent in x, so there is nothing to march through. Unlike the negative box above it is no
    // error: Run returns without a single GL call.
    Rect<float, 3> const flat(Point<float, 3>(), Vector<float, 3>(0.0f, 10.0f, 10.0f));
    mp_program->Run(mp_geometry, mp_volume, mp_transfer, mp_transfer, mp_blend, mp_depth, mp_depth, Matrix<float>(),
                    flat, false, 1.0, m_lighting);
    EXPECT_EQ(Calls(), m_gl.GetCalls());

    mp_program->Run(mp_geometry, mp_volume, mp_transfer, mp_transfer, mp_blend, mp_depth, mp_depth, Matrix<float>(),
                    m_box, false, 1.0, m_lighting);
    Calls transferLoads;
    // Finding the text at position 0 is a prefix test. The comma belongs to the prefix, so that a
    // location such as 310 does not match 31.
    for (std::string const& call : m_gl.GetCallsOf("glUniform1i"))
        if (call.rfind("glUniform1i(31,", 0) == 0 || call.rfind("glUniform1i(32,", 0) == 0)
            transferLoads.push_back(call);
    // Both samplers must be set, and both to unit 1: the same texture is bound once and shared,
    // not given a second unit.
    EXPECT_EQ(
        (Calls{FakeGL::Call("glUniform1i", GLint(31), GLint(1)), FakeGL::Call("glUniform1i", GLint(32), GLint(1))}),
        transferLoads);
    // One entry in total, so the flat run above sent no geometry and the second run sent it once,
    // with positions only.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(1, VertexAttribute::Position3D), mp_geometry->sent);
    // Run takes six textures, so six units cover the case where all of them differ. A depth of 0
    // on each means that no binding is left over after the run.
    for (std::size_t unit = 0; unit < 6; ++unit)
        EXPECT_EQ(0u, state.TextureBindings[unit].GetDepth());
}

} // namespace
