/*
 * Checks the step size calculation of the ray caster and, on a fake GL, how its program treats
 * arguments before and during a draw. The program comes from the base fixture's cache and is given
 * tiny textures, as the checks look at exceptions, recorded GL calls and sent geometry, not at
 * pixels. The call list has to be cleared after any texture is created, or the checks for an empty
 * list would see those calls.
 */
#include "vek/gfx/DVRDrawingProgram.h"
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

#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

// The spacing of an axis is its box length divided by its voxel count, and the axis with the
// smallest one sets the step. The third case has spacings 1.0, 0.4 and 0.4: y is kept, the step is
// 0.4 mm with factor 1.0, and 0.4 / 40 = 0.01 in texture coordinates.
TEST(DVRStepSizes, SmallestSpacingAxisWithTiesKeptInAxisOrder)
{
    struct Case
    {
        Vector<float, 3> box;
        SizeVoxels voxels;
        // Multiplies the smallest spacing: 0.2 mm with factor 2.0 gives the 0.4 mm of the last
        // case.
        double factor;
        int axis;
        float millimetres;
        // The step divided by the box length along the chosen axis, which equals factor / voxels:
        // 0.5 / 200 = 0.0025 in the first case.
        float textureCoordinates;
    };
    std::vector<Case> const cases{
        // x and y tie at 0.5 mm: x wins.
        {Vector<float, 3>(100.0f, 80.0f, 50.0f), SizeVoxels(200, 160, 50), 0.5, 0, 0.25f, 0.0025f},
        // x, y and z all tie: x wins.
        {Vector<float, 3>(50.0f, 50.0f, 50.0f), SizeVoxels(100, 100, 50), 0.5, 0, 0.25f, 0.005f},
        // y smallest, z equal to it: y kept.
        {Vector<float, 3>(100.0f, 40.0f, 20.0f), SizeVoxels(100, 100, 50), 1.0, 1, 0.4f, 0.01f},
        {Vector<float, 3>(100.0f, 100.0f, 10.0f), SizeVoxels(100, 100, 50), 2.0, 2, 0.4f, 0.04f},
    };
    for (Case const& c : cases) {
        RayStepSizes const steps = ComputeRayStepSizes(c.box, c.voxels, c.factor);
        EXPECT_EQ(c.axis, steps.axis);
        EXPECT_FLOAT_EQ(c.millimetres, steps.millimetres);
        EXPECT_FLOAT_EQ(c.textureCoordinates, steps.textureCoordinates);
    }
}

// Holds one valid argument of each kind for Run, so a test has to replace just the one it wants
// refused.
class DVRDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    DVRDrawingProgramTest()
        : mp_program(m_cache.GetProgram<DVRDrawingProgram>(0ul)),
          mp_volume(Texture3D::Create(mp_device, VekGfxTests::ConstantVolumeSource(SizeVoxels(4, 4, 4), 0), false)),
          mp_transfer(Texture2D::Create(mp_device, SizePixels(256, 1), SizePixels(256, 1), KnownPixelFormat::RGBA8)),
          mp_depth(Texture2D::Create(mp_device, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::Depth16)),
          m_box(Point<float, 3>(), Vector<float, 3>(10.0f, 10.0f, 10.0f))
    {
        // Creating the textures above makes GL calls; the tests start from an empty list.
        m_gl.ClearCalls();
    }

    std::shared_ptr<DVRDrawingProgram> mp_program;
    std::shared_ptr<Texture3D> mp_volume;
    std::shared_ptr<Texture2D> mp_transfer;
    // Serves as both entry and exit texture.
    std::shared_ptr<Texture2D> mp_depth;
    // A cube with sides of 10, which passes the check for a non-empty box.
    Rect<float, 3> m_box;
    LightingSetupDescription m_lighting;
};

// Each row of the first nine repairs the argument refused in the row before and leaves the later
// ones wrong. The message then proves the order of the checks as well as their presence; moving a
// check makes a row fail.
TEST_F(DVRDrawingProgramTest, RefusalsComeInOrderBeforeAnyGLCall)
{
    EXPECT_EQ("DVR,Lights=0", mp_program->GetSignature());
    EXPECT_EQ("DVR,Lights=12", DVRDrawingProgram::GetProgramSignature(12));
    auto const rgb = Texture2D::Create(mp_device, SizePixels(256, 1), SizePixels(256, 1), KnownPixelFormat::RGB8);
    auto const color = Texture2D::Create(mp_device, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::RGBA8);
    // One extent below zero is enough for the box to be refused.
    Rect<float, 3> const negative(Point<float, 3>(), Vector<float, 3>(10.0f, -1.0f, 10.0f));
    std::shared_ptr<IGeometryBuffer> const geometry = mp_geometry;
    // The two textures just created have added calls that must not count against Run.
    m_gl.ClearCalls();

    struct Case
    {
        std::shared_ptr<IGeometryBuffer> geometry;
        std::shared_ptr<Texture3D> volume;
        std::shared_ptr<Texture2D> transfer;
        std::shared_ptr<ITexture2D> entry;
        std::shared_ptr<ITexture2D> exit;
        Rect<float, 3> box;
        double factor;
        std::string expected;
    };
    // Comparisons with NaN are false, so a check written as factor <= 0 would let it through; the
    // test for > 0 has to be negated instead.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Case> const cases{
        {nullptr, nullptr, nullptr, nullptr, nullptr, negative, 0.0, "ip_full_screen_quad cannot be null"},
        {geometry, nullptr, nullptr, nullptr, nullptr, negative, 0.0, "ip_volume_texture cannot be null"},
        {geometry, mp_volume, nullptr, nullptr, nullptr, negative, 0.0, "ip_transfer_texture cannot be null"},
        {geometry, mp_volume, rgb, nullptr, nullptr, negative, 0.0,
         "The pixel format of ip_transfer_texture should be RGBA8"},
        {geometry, mp_volume, mp_transfer, nullptr, nullptr, negative, 0.0, "ip_entry_texture cannot be null"},
        {geometry, mp_volume, mp_transfer, color, nullptr, negative, 0.0,
         "The pixel format of ip_entry_texture should be DepthRenderable"},
        {geometry, mp_volume, mp_transfer, mp_depth, nullptr, negative, 0.0, "ip_exit_texture cannot be null"},
        {geometry, mp_volume, mp_transfer, mp_depth, color, negative, 0.0,
         "The pixel format of ip_exit_texture should be DepthRenderable"},
        {geometry, mp_volume, mp_transfer, mp_depth, mp_depth, negative, 0.0,
         "The physical bounding box of the volume should be non-empty"},
        {geometry, mp_volume, mp_transfer, mp_depth, mp_depth, m_box, 0.0, "The step size factor should be > 0."},
        {geometry, mp_volume, mp_transfer, mp_depth, mp_depth, m_box, -1.0, "The step size factor should be > 0."},
        {geometry, mp_volume, mp_transfer, mp_depth, mp_depth, m_box, nan, "The step size factor should be > 0."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, MessageOf<std::invalid_argument>([&] {
                      mp_program->Run(c.geometry, c.volume, c.transfer, c.entry, c.exit, Matrix<float>(), c.box, true,
                                      c.factor, m_lighting);
                  }));
    }
    // Checked once after all rows: a refused Run may not have touched GL.
    EXPECT_EQ(Calls(), m_gl.GetCalls());
}

TEST_F(DVRDrawingProgramTest, FlatBoxDrawsNothingAndAFullOneBindsFourUnits)
{
    ContextState const& state = *mp_device->GetContextState();
    // An extent of exactly 0 is not an error, unlike the negative one above: Run returns without
    // an exception, a GL call or any geometry sent.
    Rect<float, 3> const flat(Point<float, 3>(), Vector<float, 3>(10.0f, 0.0f, 10.0f));
    mp_program->Run(mp_geometry, mp_volume, mp_transfer, mp_depth, mp_depth, Matrix<float>(), flat, false, 1.0,
                    m_lighting);
    EXPECT_EQ(Calls(), m_gl.GetCalls());
    EXPECT_TRUE(mp_geometry->sent.empty());

    mp_program->Run(mp_geometry, mp_volume, mp_transfer, mp_depth, mp_depth, Matrix<float>(), m_box, false, 1.0,
                    m_lighting);
    // One draw, with the 3D position as its sole vertex attribute.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(1, VertexAttribute::Position3D), mp_geometry->sent);
    // The volume, transfer, entry and exit textures take one unit each. Their binding stacks must
    // be empty again after Run, so that no texture stays bound for later draws.
    for (std::size_t unit = 0; unit < 4; ++unit)
        EXPECT_EQ(0u, state.TextureBindings[unit].GetDepth());
}

} // namespace
