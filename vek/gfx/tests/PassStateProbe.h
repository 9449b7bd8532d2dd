/*
 * Takes two kinds of snapshot of the rendering state, so that a test can take them before and
 * after a pass and compare them for equality. Trackers writes the device's own bookkeeping as text
 * and makes no GL query. ReadGL asks the current context instead and does not commit, so the
 * caller has to commit pending tracker values before each call. The two overlap but do not cover
 * the same state: the depth write mask appears only in ReadGL, the texture bindings and depth
 * range only in Trackers.
 */
#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/gl/ContextState.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace VekGfxTests {

// What a render pass must hand back as it found it. The trackers (values in force and stack depths, the
// device's frame-buffer and face stacks included) compare at once; the GL state read back compares after a
// commit, since the trackers restore lazily.
class PassStateProbe
{
public:
    // Each tracker becomes name=value/depth, for example depthTest=1/2. The depth reveals a push
    // without its pop even when the pushed value equals the one beneath it.
    static std::string Trackers(vek::Device const& i_device)
    {
        vek::ContextState const& s = *i_device.GetContextState();
        std::ostringstream text;
        // i_format writes into the same stream between the name and the depth; it returns nothing.
        auto const put = [&text](char const* ip_name, auto const& i_tracker, auto const& i_format) {
            text << ip_name << '=';
            i_format(i_tracker.Top());
            text << '/' << i_tracker.GetDepth() << ' ';
        };
        // For values a stream can print directly; flags come out as 0 or 1 and GL constants as
        // decimal numbers.
        auto const plain = [&text](auto const& i_value) { text << i_value; };
        put("vao", s.VertexArrayBinding, plain);
        put("fbo", s.FrameBufferBinding, plain);
        put("rbo", s.RenderBufferBinding, plain);
        // The bindings share one label, so their position in the text is what tells them apart.
        for (auto const& binding : s.TextureBindings)
            put("tex", binding,
                [&text](vek::TextureBindingParameters const& i_b) { text << i_b.target << ':' << i_b.name; });
        put("program", s.Program, plain);
        put("depthTest", s.DepthTest, plain);
        put("depthFunc", s.DepthFunc, plain);
        // A pair has no stream operator, hence the formatter of its own.
        put("depthRange", s.DepthRange, [&text](auto const& i_r) { text << i_r.first << ',' << i_r.second; });
        put("stencilTest", s.StencilTest, plain);
        put("stencilFunc", s.StencilFunction,
            [&text](vek::StencilFunc const& i_f) { text << i_f.function << ',' << i_f.reference << ',' << i_f.mask; });
        put("stencilOp", s.StencilOperation, [&text](vek::StencilOp const& i_o) {
            text << i_o.stencilFail << ',' << i_o.depthFail << ',' << i_o.depthPass;
        });
        put("stencilMask", s.StencilMask, plain);
        put("viewport", s.Viewport,
            [&text](vek::SizePixels const& i_s) { text << i_s.GetWidth() << 'x' << i_s.GetHeight(); });
        put("cull", s.CullFace, plain);
        put("cullMode", s.CullFaceMode, plain);
        put("blend", s.Blend, plain);
        // Colour and alpha factors are printed separately, so a change to just one of them shows.
        put("blendFunc", s.BlendFunction, [&text](vek::BlendFunc const& i_f) {
            text << i_f.sourceColor << ',' << i_f.destinationColor << ',' << i_f.sourceAlpha << ','
                 << i_f.destinationAlpha;
        });
        put("colorMask", s.ColorMask,
            [&text](vek::ColorWriteMask const& i_m) { text << i_m.red << i_m.green << i_m.blue << i_m.alpha; });
        put("scissorTest", s.ScissorTest, plain);
        put("scissor", s.ScissorRect, [&text](vek::RectPixels const& i_r) {
            text << i_r.GetOriginX() << ',' << i_r.GetOriginY() << ',' << i_r.GetWidth() << ',' << i_r.GetHeight();
        });
        // The frame buffer is identified by its address. Such texts can be compared within one
        // run, while the object stays alive, but not with a stored string.
        text << "frameBuffer=" << i_device.FrameBuffers.Top().get() << '/' << i_device.FrameBuffers.GetDepth()
             << " faces=" << i_device.FaceOrientations.Top().GetBits() << '/' << i_device.FaceOrientations.GetDepth();
        return text.str();
    }

    // The pieces of GL state the passes push, read with glGetIntegerv.
    static std::vector<GLint> ReadGL()
    {
        // Needs a current context on the calling thread.
        vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
        std::vector<GLint> values;
        auto const read = [&](GLenum i_name, int i_count) {
            // glGetIntegerv writes as many values as the name has, at most four for the names used
            // here, and i_count says how many to keep. A query that fails leaves the -1 in place.
            GLint buffer[4] = {-1, -1, -1, -1};
            gl.glGetIntegerv(i_name, buffer);
            values.insert(values.end(), buffer, buffer + i_count);
        };
        // The order fixes the index of each value in the result: 21 single values, then four for
        // the colour mask and four for the viewport, 29 in all. The stencil names report the
        // front-face state.
        for (GLenum const name : {GL_DEPTH_TEST,
                                  GL_DEPTH_FUNC,
                                  GL_DEPTH_WRITEMASK,
                                  GL_STENCIL_TEST,
                                  GL_STENCIL_FUNC,
                                  GL_STENCIL_REF,
                                  GL_STENCIL_VALUE_MASK,
                                  GL_STENCIL_FAIL,
                                  GL_STENCIL_PASS_DEPTH_FAIL,
                                  GL_STENCIL_PASS_DEPTH_PASS,
                                  GL_STENCIL_WRITEMASK,
                                  GL_BLEND,
                                  GL_BLEND_SRC_RGB,
                                  GL_BLEND_DST_RGB,
                                  GL_BLEND_SRC_ALPHA,
                                  GL_BLEND_DST_ALPHA,
                                  GL_CULL_FACE,
                                  GL_CULL_FACE_MODE,
                                  GL_DRAW_FRAMEBUFFER_BINDING,
                                  GL_SCISSOR_TEST,
                                  GL_CURRENT_PROGRAM})
            read(name, 1);
        // Four separate flags, red to alpha, each 0 or 1.
        read(GL_COLOR_WRITEMASK, 4);
        read(GL_VIEWPORT, 4);
        return values;
    }
};

} // namespace VekGfxTests
