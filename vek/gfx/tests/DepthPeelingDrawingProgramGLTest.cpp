/*
 * Draws quads at known depths against a previous layer and checks which depth remains in the frame
 * buffer. PrevLayer prepares the layer as a depth texture, and Peel runs the draws and returns the
 * depths that are left. The program has to drop fragments that are not behind the previous layer,
 * and the depth test then keeps the nearest of the rest. A pixel where nothing passes stays at the
 * cleared 1.0.
 */
#include "vek/gfx/DepthPeelingDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/Texture2D.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vek;

// Peels into an 8 x 8 frame buffer whose depth is cleared to 1.0, depth test less, against a previous layer
// held in a depth texture.
class DepthPeelingDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    // A depth texture cleared to i_depth, and within its working size to i_working_depth.
    std::shared_ptr<Texture2D> PrevLayer(SizePixels const& i_working, SizePixels const& i_allocation, float i_depth,
                                         float i_working_depth)
    {
        auto const texture = Texture2D::Create(mp_device, i_working, i_allocation, KnownPixelFormat::Depth24Stencil8);
        GLFunctions const& gl = GetCurrentGLFunctions();
        GLFrameBuffer target;
        // Raw GL calls follow, so the binding goes through the state stack to keep the tracked
        // frame buffer in step with the real one.
        mp_state->FrameBufferBinding.Push(target.GetFramebuffer());
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture->GetName(), 0);
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));
        gl.glClearDepth(i_depth);
        // The scissor test is still off, so this clear covers the whole allocation, including the
        // part outside the working size.
        gl.glClear(GL_DEPTH_BUFFER_BIT);
        // The scissor box limits the second clear to the working size, counted from the lower left
        // corner. It is switched off again below, or later clears and draws would be cut to the
        // same box.
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(0, 0, GLsizei(i_working.GetWidth()), GLsizei(i_working.GetHeight()));
        gl.glClearDepth(i_working_depth);
        gl.glClear(GL_DEPTH_BUFFER_BIT);
        gl.glDisable(GL_SCISSOR_TEST);
        mp_state->FrameBufferBinding.Pop();
        // Has to happen before target goes out of scope, so that the state tracking no longer
        // holds a frame buffer about to be deleted.
        mp_state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
        return texture;
    }

    std::shared_ptr<Texture2D> PrevLayer(float i_depth)
    {
        // Working size and allocation are equal here, so the texture has one depth throughout.
        return PrevLayer(SizePixels(c_size, c_size), SizePixels(c_size, c_size), i_depth, i_depth);
    }

    // The depths left by the draw, bottom row first.
    template <class Draw> std::vector<float> Peel(Draw&& i_draw)
    {
        std::vector<float> depths(c_size * c_size);
        // The depths are read in the second callback, which runs after the draw while its frame
        // buffer can still be read.
        RenderWithDepth(Color(), i_draw, [&] {
            GetCurrentGLFunctions().glReadPixels(0, 0, GLsizei(c_size), GLsizei(c_size), GL_DEPTH_COMPONENT, GL_FLOAT,
                                                 depths.data());
        });
        return depths;
    }

    void ExpectDepth(std::vector<float> const& i_depths, float i_expected)
    {
        for (float const depth : i_depths)
            EXPECT_NEAR(i_expected, depth, 1e-6f);
    }
};

TEST_F(DepthPeelingDrawingProgramGLTest, EachLayerKeepsTheNearestSurfaceBehindThePrevious)
{
    // A z of -0.6 becomes the window depth (-0.6 + 1) / 2 = 0.2.
    auto const program = DepthPeelingDrawingProgram::Create(mp_device);
    // Window depths 0.2, 0.5 and 0.8.
    std::vector<std::shared_ptr<IGeometryBuffer>> const quads = {Quad(-1.0f, -1.0f, 1.0f, 1.0f, -0.6f),
                                                                 Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f),
                                                                 Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.6f)};
    struct Case
    {
        float previous;
        float expected;
    };
    // With a previous depth of 0.2 the first quad is dropped, 0.5 and 0.8 pass, and the depth test
    // keeps 0.5. With 1.0 none of the quads lies behind the layer, so the cleared depth remains.
    for (Case const item : {Case{0.2f, 0.5f}, Case{0.5f, 0.8f}, Case{1.0f, 1.0f}}) {
        auto const previous = PrevLayer(item.previous);
        SCOPED_TRACE(item.previous);
        ExpectDepth(Peel([&] {
                        for (auto const& quad : quads)
                            program->Run(quad, previous);
                    }),
                    item.expected);
        // The overload that takes a matrix must give the same depths when the matrix is a default
        // one.
        ExpectDepth(Peel([&] {
                        for (auto const& quad : quads)
                            program->Run(quad, Matrix<float>(), previous);
                    }),
                    item.expected);
    }
    // The previous layer's own surface does not come through again.
    auto const previous = PrevLayer(0.5f);
    // The quad lies at exactly 0.5, the depth of the layer. Equal depth has to count as not
    // behind, or the same surface would be peeled again and again.
    ExpectDepth(Peel([&] { program->Run(quads[1], previous); }), 1.0f);
}

TEST_F(DepthPeelingDrawingProgramGLTest, LookupStaysWithinTheWorkingSize)
{
    auto const program = DepthPeelingDrawingProgram::Create(mp_device);
    // Only the working part lets fragments through: a lookup that spans the allocation drops the pixels
    // on the right and at the top.
    auto const previous = PrevLayer(SizePixels(100, 50), SizePixels(128, 64), 1.0f, 0.0f);
    // The lookup must be scaled by 100 / 128 = 0.78 across and 50 / 64 = 0.78 up. Unscaled, the
    // centre of column 6 would look at 6.5 / 8 = 0.81, beyond the working part, find 1.0 there and
    // be dropped.
    ExpectDepth(Peel([&] { program->Run(Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f), previous); }), 0.5f);
}

TEST_F(DepthPeelingDrawingProgramGLTest, ClippedRunsPeelOnlyThePositiveSide)
{
    auto const program = DepthPeelingDrawingProgram::Create(mp_device);
    // A previous depth of 0 lets the quad at 0.5 through everywhere, so missing pixels are due to
    // the plane alone.
    auto const previous = PrevLayer(0.0f);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f);
    // Positive where x > 0. Of the 8 columns, number 3 has its centre at x = -0.125 and number 4
    // at 0.125, so no pixel centre falls on the plane itself.
    Plane<float> const rightHalf(1.0f, 0.0f, 0.0f, 0.0f);
    // Both clipping overloads, without and with a matrix, are held to the same result: 0.5 in the
    // right half and the cleared 1.0 in the left.
    for (auto const& depths : {Peel([&] { program->Run(quad, rightHalf, previous); }),
                               Peel([&] { program->Run(quad, rightHalf, Matrix<float>(), previous); })})
        for (unsigned long i = 0; i < c_size * c_size; ++i)
            EXPECT_NEAR(i % c_size >= c_size / 2 ? 0.5f : 1.0f, depths[i], 1e-6f) << i;
}

} // namespace
